/*
 * Exercises XmlDocument end to end: loading files under each byte-order mark and under declared or
 * guessed charsets, indexing elements with well-formedness notes in GetResult, forward-only
 * navigation with Find, Enter and Leave, attribute decoding, and writing elements and attributes
 * back to text and to disk. XmlTempDir gives a test a fresh folder under /tmp that its destructor
 * deletes. Utf16 turns wide text into UTF-16 bytes of either order so tests can write marked files
 * by hand. Tests that depend on charsets set LC_ALL to a UTF-8 locale while they run and unset it
 * afterwards.
 */
#include "app/data/XmlDocument.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "korinui/TextCodec.h"

namespace {

class XmlTempDir {
 public:
  XmlTempDir() {
    // mkdtemp fills in the XXXXXX of this local buffer in place and returns it, so the name is
    // copied into dir_ before tmpl goes out of scope.
    char tmpl[] = "/tmp/xmldoc-test-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  // The single quotes keep the folder path a single shell argument for rm -rf.
  ~XmlTempDir() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  // Path("") gives the folder itself with a trailing slash, which FailedSaveKeepsTheOldFile passes
  // to chmod.
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::wstring WPath(const std::string& name) const { return korinui::Utf8ToWide(Path(name)); }
  // The stream is a temporary opened in binary mode, so the bytes are written untranslated and the
  // file is closed and flushed by the end of the statement.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::string dir_;
};

// WideToUtf16 first makes characters beyond the BMP into surrogate pairs, then each 16-bit unit
// becomes two bytes: 0x4E2D gives 4E 2D big-endian and 2D 4E little-endian. No mark is added;
// callers prepend it.
std::string Utf16(const std::wstring& text, bool bigEndian) {
  std::string out;
  for (char16_t u : korinui::WideToUtf16(text)) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    if (bigEndian) { out += hi; out += lo; } else { out += lo; out += hi; }
  }
  return out;
}

// The text has CRLF line ends and characters that take several bytes in every encoding tested, so
// a decoder that drops or alters anything fails the exact comparison.
const std::wstring kDoc = L"<?xml version=\"1.0\"?>\r\n<r n=\"\u00e9\u4e2d\"><a/></r>\r\n";

TEST(XmlDocumentLoad, MarksAndEncodingsGiveTheSameText) {
  XmlTempDir dir;
  const std::string utf8 = korinui::WideToUtf8(kDoc);
  struct Case { const char* file; std::string bytes; XmlBom bom; };
  const Case cases[] = {
      {"plain.xml", utf8, XmlBom::None},
      {"bom8.xml", "\xEF\xBB\xBF" + utf8, XmlBom::Utf8},
      {"le.xml", "\xFF\xFE" + Utf16(kDoc, false), XmlBom::Utf16Le},
      {"be.xml", "\xFE\xFF" + Utf16(kDoc, true), XmlBom::Utf16Be},
  };
  // Each case writes the same text under a different mark; all must decode to identical text, and
  // GetBom must report the mark that was found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dir.Write(c.file, c.bytes);
    XmlDocument doc;
    EXPECT_TRUE(doc.Load(dir.WPath(c.file)));
    EXPECT_EQ(doc.GetDocumentText(), kDoc);
    EXPECT_EQ(doc.GetBom(), c.bom);
    ASSERT_TRUE(doc.FindElement(L"r"));
    EXPECT_EQ(doc.GetAttribute(L"n"), L"\u00e9\u4e2d");
  }
}

TEST(XmlDocumentLoad, DeclaredAndDetectedEncodings) {
  XmlTempDir dir;
  struct Case { const char* file; std::string bytes; std::wstring value; };
  const Case cases[] = {
      // Declared Latin-1 and GBK.
      {"latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r v=\"caf\xE9\"/>", L"caf\u00e9"},
      {"gb.xml", "<?xml version=\"1.0\" encoding=\"gb2312\"?><r v=\"\xD6\xD0\"/>", L"\u4e2d"},
      // HTML meta form.
      {"meta.xml", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"/>"
                   "</head><body v=\"\x80\"></body></html>", L""},
      // Neither mark nor declaration, not starting with '<', not UTF-8: the legacy charset.
      {"ansi.xml", " <r v=\"caf\xE9\"/>", L"caf\u00e9"},
      // NUL bytes are dropped.
      {"nul.xml", std::string("<r v=\"a\0b\"/>", 12), L"ab"},
      // A UTF-16 declaration on 8-bit bytes is wrong and is not followed.
      {"liar.xml", "<?xml version=\"1.0\" encoding=\"utf-16\"?><r v=\"ok\"/>", L"ok"},
      // Nor under any other name of a charset that does not write ASCII as is.
      {"liar2.xml", "<?xml version=\"1.0\" encoding=\"UTF16\"?><r v=\"ok\"/>", L"ok"},
      {"liar3.xml", "<?xml version=\"1.0\" encoding=\"UCS-2BE\"?><r v=\"ok\"/>", L"ok"},
      {"liar4.xml", "<?xml version=\"1.0\" encoding=\"UTF32\"?><r v=\"ok\"/>", L"ok"},
      {"liar5.xml", "<?xml version=\"1.0\" encoding=\"UCS-4\"?><r v=\"ok\"/>", L"ok"},
      {"liar6.xml", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><r v=\"o+k\"/>", L"o+k"},
  };
  // Every case, including the ansi one whose bytes follow no mark or declaration, is expected to
  // decode as listed while this locale is set.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dir.Write(c.file, c.bytes);
    XmlDocument doc;
    EXPECT_TRUE(doc.Load(dir.WPath(c.file))) << korinui::WideToUtf8(doc.GetResult());
    // The meta case has no r element and its table value is unused. Its check walks into html to
    // body and expects the windows-1252 byte to come out as the euro sign.
    if (std::string(c.file) == "meta.xml") {
      ASSERT_TRUE(doc.FindElement(L"html"));
      ASSERT_TRUE(doc.EnterElement());
      ASSERT_TRUE(doc.FindElement(L"body"));
      EXPECT_EQ(doc.GetAttribute(L"v"), L"\u20ac");
      continue;
    }
    ASSERT_TRUE(doc.FindElement(L"r"));
    EXPECT_EQ(doc.GetAttribute(L"v"), c.value);
  }
  unsetenv("LC_ALL");
}

// A failed load still leaves a usable object: searches fail, attributes read as empty, and
// GetResult holds a note containing file_error.
TEST(XmlDocumentLoad, MissingFileGivesAnEmptyDocument) {
  XmlDocument doc;
  EXPECT_FALSE(doc.Load(L"/nonexistent/folder/none.xml"));
  EXPECT_FALSE(doc.FindElement(L"r"));
  EXPECT_EQ(doc.GetAttribute(L"x"), L"");
  EXPECT_NE(doc.GetResult().find(L"file_error"), std::wstring::npos);
}

// Each case either indexes cleanly or returns false with the listed note in GetResult. The second
// case shows that a '>' inside a quoted attribute, an entity value, a comment or a CDATA section
// does not end a tag or start one.
TEST(XmlDocumentIndex, WellFormedness) {
  struct Case { const wchar_t* text; bool ok; const wchar_t* note; };
  const Case cases[] = {
      {L"<r><a/><b x='>'/></r>", true, nullptr},
      {L"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x>\">]><!-- <c> --><r><![CDATA[<d>]]>t</r>", true, nullptr},
      {L"<a/><b/>", false, L"root_has_sibling"},
      {L"", false, L"no_root_element"},
      {L"<r><a></r>", false, L"unended_start_tag"},
      {L"<r>", false, L"unended_start_tag"},
      {L"<r></x></r>", false, L"lone_end_tag"},
      {L"<r><a x='1", false, L"unterminated_tag_syntax"},
      {L"<r><!-- open", false, L"comment_tag_syntax"},
      {L"<r><![CDATA[ open", false, L"cdata_section_syntax"},
      {L"<r>a < b</r>", false, L"tag_name_syntax"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(korinui::WideToUtf8(c.text));
    XmlDocument doc;
    EXPECT_EQ(doc.SetDocumentText(c.text), c.ok);
    if (c.note) {
      EXPECT_NE(doc.GetResult().find(c.note), std::wstring::npos) << korinui::WideToUtf8(doc.GetResult());
    }
  }
}

// With u never closed, indexing still returns false but keeps a tree: a and b are placed beside u
// inside r instead of under it. r sits one level below the top, so one LeaveElement returns to the
// top and a second one fails.
TEST(XmlDocumentIndex, UnendedElementsChildrenBecomeSiblings) {
  XmlDocument doc;
  EXPECT_FALSE(doc.SetDocumentText(L"<r><u><a/><b/></r>"));
  ASSERT_TRUE(doc.FindElement(L"r"));
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_TRUE(doc.FindElement(L"u"));
  EXPECT_TRUE(doc.FindElement(L"a"));  // a follows u at the same level
  EXPECT_TRUE(doc.FindElement(L"b"));
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_FALSE(doc.LeaveElement());
}

// The first two blocks set limits: 100000 nested levels fail with a depth_limit note, and exactly
// kMaxDepth levels must still pass. The third shows that a four-million-character attribute is
// kept whole. The fourth shows that a file cut off inside an attribute value fails to load.
TEST(XmlDocumentIndex, HostileInputIsBounded) {
  {
    std::wstring deep;
    for (int i = 0; i < 100000; ++i) deep += L"<a>";
    for (int i = 0; i < 100000; ++i) deep += L"</a>";
    XmlDocument doc;
    EXPECT_FALSE(doc.SetDocumentText(deep));
    EXPECT_NE(doc.GetResult().find(L"depth_limit"), std::wstring::npos);
  }
  {
    std::wstring deep;
    for (std::size_t i = 0; i < XmlDocument::kMaxDepth; ++i) deep += L"<a>";
    for (std::size_t i = 0; i < XmlDocument::kMaxDepth; ++i) deep += L"</a>";
    XmlDocument doc;
    EXPECT_TRUE(doc.SetDocumentText(deep));
  }
  {
    const std::wstring big(4'000'000, L'x');
    XmlDocument doc;
    EXPECT_TRUE(doc.SetDocumentText(L"<r v=\"" + big + L"\"/>"));
    ASSERT_TRUE(doc.FindElement(L"r"));
    EXPECT_EQ(doc.GetAttribute(L"v").size(), big.size());
  }
  {
    XmlTempDir dir;
    dir.Write("cut.xml", "<?xml version=\"1.0\"?><r><a x=\"\xE4\xB8");
    XmlDocument doc;
    EXPECT_FALSE(doc.Load(dir.WPath("cut.xml")));
  }
}

// FindElement searches only the later siblings at the entered level: it skips x, which is b's
// child, finds c, and cannot go back to b afterwards. The document with no content shows that
// Enter and Leave fail when there is no current element.
TEST(XmlDocumentNavigation, FindWalksForwardOnly) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDocumentText(L"<p><a/><b><x/></b><c/></p>"));
  ASSERT_TRUE(doc.FindElement(L"p"));
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_FALSE(doc.FindElement(L"x"));  // never descends
  EXPECT_TRUE(doc.FindElement(L"c"));
  EXPECT_FALSE(doc.FindElement(L"b"));  // never restarts
  // Leaving and entering again resumes where the search stood.
  ASSERT_TRUE(doc.LeaveElement());
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_FALSE(doc.FindElement(L"c"));
  XmlDocument again;
  ASSERT_TRUE(again.SetDocumentText(L"<p><a/><b><x/></b><c/></p>"));
  again.FindElement(L"p");
  again.EnterElement();
  EXPECT_TRUE(again.FindElement(L"b"));
  EXPECT_TRUE(again.FindElement(L"c"));
  EXPECT_FALSE(again.FindElement(L"C"));  // case-sensitive
  XmlDocument empty;
  EXPECT_FALSE(empty.EnterElement());
  EXPECT_FALSE(empty.LeaveElement());
}

// Values may be single-quoted, double-quoted or unquoted. Entities, decimal and hex references,
// and named references such as Eacute, APOS and nbsp are decoded. A reference stays literal if it
// is unknown, has no semicolon, or names code point zero, a value above 0x10FFFF or a surrogate.
TEST(XmlDocumentAttributes, QuotingAndReferences) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDocumentText(
      L"<r><a x='1' y=\"2\" z=3 /><b v=\"a&lt;b&#65;&#x42;&bogus;\" w=\"&#x1F600;&#0;&#x110000;&#xD800;&amp\" "
      L"e=\"&Eacute;&eacute;&APOS;&nbsp;\"/></r>"));
  ASSERT_TRUE(doc.FindElement(L"r"));
  EXPECT_EQ(doc.GetAttribute(L"x"), L"");  // the root has none
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.GetAttribute(L"x"), L"");  // no current element
  ASSERT_TRUE(doc.FindElement(L"a"));
  EXPECT_EQ(doc.GetAttribute(L"x"), L"1");
  EXPECT_EQ(doc.GetAttribute(L"y"), L"2");
  EXPECT_EQ(doc.GetAttribute(L"z"), L"3");
  // Attribute names match case-sensitively.
  EXPECT_EQ(doc.GetAttribute(L"X"), L"");
  ASSERT_TRUE(doc.FindElement(L"b"));
  EXPECT_EQ(doc.GetAttribute(L"v"), L"a<bAB&bogus;");
  EXPECT_EQ(doc.GetAttribute(L"w"), L"\U0001F600&#0;&#x110000;&#xD800;&amp");
  EXPECT_EQ(doc.GetAttribute(L"e"), L"\u00c9\u00e9'\u00a0");
}

// AddElement adds a new element after the current one at the entered level and makes it current,
// so SetAttribute applies to it. In the output each tag sits on its own CRLF line, an element with
// no children closes with "/>", and <, & and > in values are escaped.
TEST(XmlDocumentWriter, BuildsExactBytes) {
  XmlTempDir dir;
  XmlDocument doc;
  doc.SetDocumentText(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  ASSERT_TRUE(doc.AddElement(L"r"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.AddElement(L"a"));
  ASSERT_TRUE(doc.SetAttribute(L"k", L"<&>"));
  ASSERT_TRUE(doc.AddElement(L"b"));
  ASSERT_TRUE(doc.Save(dir.WPath("out.xml")));
  EXPECT_EQ(dir.Read("out.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n<a k=\"&lt;&amp;&gt;\"/>\r\n<b/>\r\n</r>\r\n");
}

// Builds nested elements by entering the element just added, then parses the generated text with a
// fresh document. Replacing v with a longer value and adding an empty w must rewrite only that
// tag. Quotes in values come out as &apos; and &quot;.
TEST(XmlDocumentWriter, EditsKeepTheIndexConsistent) {
  XmlDocument doc;
  doc.SetDocumentText(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  doc.AddElement(L"root");
  doc.EnterElement();
  doc.AddElement(L"first");
  doc.SetAttribute(L"q", L"'\"x\u4e2d");
  doc.EnterElement();
  doc.AddElement(L"inner");
  doc.SetAttribute(L"n", L"1");
  doc.LeaveElement();
  doc.AddElement(L"second");
  doc.SetAttribute(L"v", L"old");
  doc.SetAttribute(L"v", L"new & longer");
  doc.SetAttribute(L"w", L"");
  // Reading the built text back gives the same tree and values.
  XmlDocument back;
  ASSERT_TRUE(back.SetDocumentText(doc.GetDocumentText())) << korinui::WideToUtf8(doc.GetDocumentText());
  EXPECT_EQ(back.GetDocumentText(),
            L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n<first q=\"&apos;&quot;x\u4e2d\">\r\n"
            L"<inner n=\"1\"/>\r\n</first>\r\n<second v=\"new &amp; longer\" w=\"\"/>\r\n</root>\r\n");
  ASSERT_TRUE(back.FindElement(L"root"));
  back.EnterElement();
  ASSERT_TRUE(back.FindElement(L"first"));
  EXPECT_EQ(back.GetAttribute(L"q"), L"'\"x\u4e2d");
  ASSERT_TRUE(back.FindElement(L"second"));
  EXPECT_EQ(back.GetAttribute(L"v"), L"new & longer");
  // The writer's own index agrees with a fresh one.
  ASSERT_TRUE(doc.LeaveElement());
  ASSERT_TRUE(doc.EnterElement());  // resumes at "second"
  EXPECT_EQ(doc.GetAttribute(L"v"), L"new & longer");
}

// A failed save must leave the target untouched: a missing folder fails, and so does replacing
// keep.xml in a read-only folder, with its old bytes kept. Once permissions are restored, the same
// save succeeds and overwrites the file.
TEST(XmlDocumentWriter, FailedSaveKeepsTheOldFile) {
  XmlTempDir dir;
  dir.Write("keep.xml", "old");
  XmlDocument doc;
  doc.SetDocumentText(L"<r/>");
  EXPECT_FALSE(doc.Save(dir.WPath("missing-folder/x.xml")));
  // The superuser ignores folder permissions, so the read-only check runs only for other users.
  if (::geteuid() != 0) {
    ::chmod(dir.Path("").c_str(), 0500);
    EXPECT_FALSE(doc.Save(dir.WPath("keep.xml")));
    ::chmod(dir.Path("").c_str(), 0700);
    EXPECT_EQ(dir.Read("keep.xml"), "old");
  }
  EXPECT_TRUE(doc.Save(dir.WPath("keep.xml")));
  EXPECT_EQ(dir.Read("keep.xml"), "<r/>");
}

// Each case sets an attribute on a loosely written tag, then parses the result again. The new
// value must read back, a second attribute must keep its old value, and the next element z must
// still be found. The value holds a double quote, so the writer has to escape it.
TEST(XmlDocumentWriter, SettingAnAttributeOnOddlyWrittenTagsKeepsTheDocument) {
  struct Case {
    const wchar_t* text;
    const wchar_t* name;
  };
  const Case cases[] = {
      {L"<r><a c=></a><z/></r>", L"c"},      // an equals sign and no value
      {L"<r><a b=c/><z/></r>", L"b"},        // an unquoted value before "/>"
      {L"<r><a b=c /><z/></r>", L"b"},
      {L"<r><a b='x\"y' d/><z/></r>", L"d"}, // a bare name after a quoted quote
      {L"<r><a b='x\"y' d/><z/></r>", L"b"},
      {L"<r><a/><z/></r>", L"new"},
      // Quotes inside an unquoted value, or stray, pair as the tag scanner pairs them.
      {L"<r><a b=x\"y z\"w d='1'/><z/></r>", L"b"},
      {L"<r><a \"q b=1\" b=2 d/><z/></r>", L"b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(korinui::WideToUtf8(c.text) + " " + korinui::WideToUtf8(c.name));
    XmlDocument doc;
    doc.SetDocumentText(c.text);
    ASSERT_TRUE(doc.FindElement(L"r") && doc.EnterElement() && doc.FindElement(L"a"));
    // The second attribute compared is d when b is being set, and b otherwise; where the tag lacks
    // it, both reads are empty.
    const std::wstring others = doc.GetAttribute(std::wstring(c.name) == L"b" ? L"d" : L"b");
    ASSERT_TRUE(doc.SetAttribute(c.name, L"v\"1"));
    XmlDocument back;
    EXPECT_TRUE(back.SetDocumentText(doc.GetDocumentText())) << korinui::WideToUtf8(doc.GetDocumentText());
    ASSERT_TRUE(back.FindElement(L"r") && back.EnterElement() && back.FindElement(L"a"));
    EXPECT_EQ(back.GetAttribute(c.name), L"v\"1") << korinui::WideToUtf8(doc.GetDocumentText());
    EXPECT_EQ(back.GetAttribute(std::wstring(c.name) == L"b" ? L"d" : L"b"), others);
    EXPECT_TRUE(back.FindElement(L"z")) << "the next element was swallowed";
  }
}

// For every head here, including the UTF-16, UTF-32 and UTF-7 spellings that load ignores on 8-bit
// bytes, saving and loading again must return the text unchanged. The writer and the reader
// therefore have to agree on which declarations they follow.
TEST(XmlDocumentWriter, WhatIsSavedReadsBackAsTheSameText) {
  XmlTempDir dir;
  setenv("LC_ALL", "en_US.UTF-8", 1);
  const std::wstring body = L"<r v=\"caf\u00e9 \u20ac\"/>";
  const std::wstring heads[] = {
      L"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>",
      L"<?xml version=\"1.0\" encoding=\"utf-16\"?>",
      L"<?xml version=\"1.0\" encoding=\"UTF16\"?>",
      L"<?xml version=\"1.0\" encoding=\"UTF-32\"?>",
      L"<?xml version=\"1.0\" encoding=\"UTF-7\"?>",
  };
  std::vector<std::wstring> documents;
  for (const std::wstring& head : heads) documents.push_back(head + body);
  documents.push_back(L"<html><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"/>" + body +
                      L"</html>");
  for (const std::wstring& text : documents) {
    SCOPED_TRACE(korinui::WideToUtf8(text));
    XmlDocument built;
    built.SetDocumentText(text);
    ASSERT_TRUE(built.Save(dir.WPath("saved.xml")));
    XmlDocument again;
    ASSERT_TRUE(again.Load(dir.WPath("saved.xml")));
    EXPECT_EQ(again.GetDocumentText(), text);
  }
  // A file with a mark whose declaration names what load then ignored.
  dir.Write("marked.xml", "\xFF\xFE" + Utf16(heads[3] + body, false));
  // The file is read through its UTF-16LE mark although it declares UTF-32, and its save must
  // still load back to the same text.
  XmlDocument marked;
  ASSERT_TRUE(marked.Load(dir.WPath("marked.xml")));
  ASSERT_TRUE(marked.Save(dir.WPath("marked2.xml")));
  XmlDocument again;
  ASSERT_TRUE(again.Load(dir.WPath("marked2.xml")));
  EXPECT_EQ(again.GetDocumentText(), heads[3] + body);
  unsetenv("LC_ALL");
}

// Declared Latin-1 cannot hold the CJK character, so it is written as '?', while é becomes its
// single Latin-1 byte.
TEST(XmlDocumentWriter, SavesInTheDeclaredEncodingWithTheLoadedMark) {
  XmlTempDir dir;
  XmlDocument doc;
  doc.SetDocumentText(L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r v=\"\u00e9\u4e2d\"/>");
  ASSERT_TRUE(doc.Save(dir.WPath("l1.xml")));
  EXPECT_EQ(dir.Read("l1.xml"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r v=\"\xE9?\"/>");
  dir.Write("le.xml", "\xFF\xFE" + Utf16(L"<r/>", false));
  XmlDocument le;
  ASSERT_TRUE(le.Load(dir.WPath("le.xml")));
  ASSERT_TRUE(le.Save(dir.WPath("le2.xml")));  // no declaration: UTF-8, with the UTF-8 mark
  EXPECT_EQ(dir.Read("le2.xml"), "\xEF\xBB\xBF<r/>");
}

}  // namespace
