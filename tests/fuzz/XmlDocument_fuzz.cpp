// libFuzzer target: any bytes as an XML file (a description, a layout, an
// imported profile): loaded through the encoding detection and the indexer,
// every element and attribute walked, one attribute set and the text read
// back. Nothing may crash or hang; the edited text must index again.
#include <cstdint>
#include <cstdlib>

#include "FuzzFile.h"
#include "app/data/XmlDocument.h"
#include "base/TextCodec.h"

namespace {

// The element names the program's files use; the walk follows them down.
constexpr const wchar_t* kNames[] = {L"config", L"device.info", L"keyboard", L"software", L"Keyboard",
                                     L"KeyItems", L"key", L"light", L"info", L"profile", L"a"};

void Walk(XmlDocument& doc, int depth) {
  for (const wchar_t* name : kNames) {
    while (doc.FindElement(name)) {
      (void)doc.GetAttribute(L"name");
      (void)doc.GetAttribute(L"value");
      if (depth < 16 && doc.EnterElement()) {
        Walk(doc, depth + 1);
        doc.LeaveElement();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XmlDocument doc;
  if (!doc.Load(base::Utf8ToWide(fuzzfile::Write(data, size, ".xml")))) return 0;
  Walk(doc, 0);
  // An attribute set on a well-formed document leaves one that indexes again.
  XmlDocument edited;
  if (!edited.SetDocumentText(doc.GetDocumentText())) return 0;
  for (const wchar_t* name : kNames) {
    if (!edited.FindElement(name)) continue;
    edited.SetAttribute(L"name", L"v\"'<&>");
    XmlDocument back;
    if (!back.SetDocumentText(edited.GetDocumentText())) std::abort();
    break;
  }
  return 0;
}
