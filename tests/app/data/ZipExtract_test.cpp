// Update archives extracted into their folder and nowhere else: a table of
// archives built here byte by byte (stored, deflated, data descriptors, names
// that try to leave the folder, links, bad CRCs, bombs, overlapping entries,
// archives cut short).
#include "app/data/ZipExtract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/AtomicFile.h"
#include "support/TempFolder.h"

namespace {

// Describes one archive entry. The defaults give a plain stored file, and each other field spoils
// or changes one part of what BuildZip writes.
struct Item {
  std::string name, data;
  bool deflate = false;
  uint32_t unixMode = 0;     // made on Unix with this mode when nonzero
  bool descriptor = false;   // sizes and CRC after the data (bit 3)
  uint32_t crcXor = 0;       // spoils the CRC
  int64_t declaredSize = -1;  // the size the directory states instead of the real one
  // When set, the local header carries the name with "x" appended, while the central directory
  // keeps `name`, so the two headers disagree.
  bool localNameDiffers = false;
  int64_t unixTime = -1;     // a "UT" extra field
  // Must be smaller than this item's own position, since offsets only holds entries already
  // written.
  int sameDataAs = -1;       // the directory points at an earlier entry's local header
};

// Appends the low 16 bits little-endian, the byte order ZIP fields use. Higher bits are dropped,
// e.g. 0x12345 gives 0x45 0x23.
void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, so 0x11223344 becomes 44 33 22 11.
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// Negative window bits make a raw deflate stream without zlib header or trailer, the form a ZIP
// entry of method 8 holds.
std::string Deflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest output these settings can produce, so a single Z_FINISH call
  // completes the stream, and total_out then trims the buffer.
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Appends each entry's local header, name, extra field, data and optional descriptor to `zip`. Its
// central record goes into `central`, which is placed after all local data and followed by the end
// record. offsets keeps every local header position so a later entry can point back at one.
std::string BuildZip(const std::vector<Item>& items) {
  std::string zip, central;
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const std::string packed = it.deflate ? Deflate(it.data) : it.data;
    // The CRC is taken over the uncompressed bytes, then XORed with crcXor. A nonzero crcXor gives
    // a value that every header and the descriptor repeat but the data does not match.
    const uint32_t crc = static_cast<uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(it.data.data()), static_cast<uInt>(it.data.size()))) ^
                         it.crcXor;
    // declaredSize replaces only the uncompressed size, while the compressed size stays real. For
    // example, 4 MiB of zeros deflates to little yet claims 1000 bytes.
    const uint32_t size = it.declaredSize >= 0 ? static_cast<uint32_t>(it.declaredSize) : static_cast<uint32_t>(it.data.size());
    std::string extra;
    // Builds a 5-byte field body: a flag byte of 1 and the 32-bit time, under the field id and its
    // length.
    if (it.unixTime >= 0) {
      Put16(extra, 0x5455);
      Put16(extra, 5);
      extra += '\1';
      Put32(extra, static_cast<uint32_t>(it.unixTime));
    }
    // Bit 3 marks sizes and CRC placed after the data. Method 8 is deflate, and 0 is stored.
    const uint16_t flags = it.descriptor ? 8 : 0, method = it.deflate ? 8 : 0;
    uint32_t offset = static_cast<uint32_t>(zip.size());
    // A reused entry writes no local bytes of its own, so two directory records cover one stretch
    // of data.
    if (it.sameDataAs >= 0) {
      offset = offsets[static_cast<size_t>(it.sameDataAs)];
    } else {
      const std::string localName = it.localNameDiffers ? it.name + "x" : it.name;
      Put32(zip, 0x04034b50);
      Put16(zip, 20);
      Put16(zip, flags);
      Put16(zip, method);
      Put16(zip, 0x6000);  // 12:00
      Put16(zip, 0x5A21);  // 2025-01-01
      // With a descriptor, the local header holds zeros here. The real values follow the data
      // after the descriptor's signature.
      Put32(zip, it.descriptor ? 0 : crc);
      Put32(zip, it.descriptor ? 0 : static_cast<uint32_t>(packed.size()));
      Put32(zip, it.descriptor ? 0 : size);
      Put16(zip, static_cast<uint32_t>(localName.size()));
      Put16(zip, static_cast<uint32_t>(extra.size()));
      zip += localName + extra + packed;
      if (it.descriptor) {
        Put32(zip, 0x08074b50);
        Put32(zip, crc);
        Put32(zip, static_cast<uint32_t>(packed.size()));
        Put32(zip, size);
      }
    }
    offsets.push_back(offset);
    Put32(central, 0x02014b50);
    // An upper byte of 3 marks a Unix-made entry, and only then is the high half of the external
    // attributes read as a mode.
    Put16(central, it.unixMode ? (3u << 8) | 20 : 20);
    Put16(central, 20);
    Put16(central, flags);
    Put16(central, method);
    Put16(central, 0x6000);
    Put16(central, 0x5A21);
    Put32(central, crc);
    Put32(central, static_cast<uint32_t>(packed.size()));
    Put32(central, size);
    Put16(central, static_cast<uint32_t>(it.name.size()));
    Put16(central, static_cast<uint32_t>(extra.size()));
    // Comment length, disk number and internal attributes are all zero.
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    // The Unix mode goes in the high 16 bits, e.g. 0120777 for the symbolic link entry.
    Put32(central, it.unixMode << 16);
    Put32(central, offset);
    central += it.name + extra;
  }
  // The directory starts right after the last local entry, so its offset is the length written so
  // far.
  const uint32_t cdOffset = static_cast<uint32_t>(zip.size());
  zip += central;
  // Writes the 22-byte end record: both disk numbers 0, the entry count twice, the directory size
  // and offset, and an empty archive comment.
  Put32(zip, 0x06054b50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, static_cast<uint32_t>(items.size()));
  Put16(zip, static_cast<uint32_t>(items.size()));
  Put32(zip, static_cast<uint32_t>(central.size()));
  Put32(zip, cdOffset);
  Put16(zip, 0);
  return zip;
}

// Returns a stored entry unless deflate is asked for, with every other field at its default.
Item File(std::string name, std::string data, bool deflate = false) {
  Item item;
  item.name = std::move(name);
  item.data = std::move(data);
  item.deflate = deflate;
  return item;
}

class ZipExtraction : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh box, with the extraction folder inside it, so Outside can see
    // anything written beside the folder.
    dest_ = box_.path() + "/temp";
    std::filesystem::create_directory(dest_);
  }
  // Writes the archive beside the folder and extracts it.
  bool Extract(const std::string& zip, ZipOutcome* outcome = nullptr, const ZipLimits& limits = {}) {
    // The archive sits in the box, outside dest_, and each call overwrites it.
    const std::string archive = box_.path() + "/update.zip";
    std::ofstream(archive, std::ios::binary) << zip;
    return ExtractZip(archive, dest_, limits, outcome);
  }
  std::optional<std::string> Read(const std::string& relative) {
    return platform::ReadWholeFile(dest_ + "/" + relative, 1 << 24);
  }
  // Everything under the box except the archive and the folder: what escaped.
  std::vector<std::string> Outside() {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(box_.path())) {
      const std::string p = e.path().string();
      // rfind with position 0 is a prefix test, so every path under dest_ is left out.
      if (p != box_.path() + "/update.zip" && p.rfind(dest_, 0) != 0) found.push_back(p);
    }
    return found;
  }

  testsupport::TempFolder box_;
  std::string dest_;
};

TEST_F(ZipExtraction, NamesAreCleanedAndWhatCouldLeaveTheFolderIsSkipped) {
  struct Case {
    std::string name;
    std::string landsAt;  // empty: skipped
  };
  // An empty landsAt means the entry is expected to be skipped. Otherwise landsAt is the cleaned
  // path the payload must be read from.
  const Case cases[] = {
      {"Keyboard-Software-1.0.2.exe", "Keyboard-Software-1.0.2.exe"},
      {"docs/readme.txt", "docs/readme.txt"},
      {"../evil.txt", ""},
      {"a/../../evil.txt", ""},
      {"..\\..\\evil.txt", "evil.txt"},
      {"/etc/passwd_copy", "etc/passwd_copy"},
      {"C:/tmp/x.txt", "tmp/x.txt"},
      {"C:\\Windows\\x.exe", ""},
      {"sub/..", ""},
      {std::string("a\0b", 3), ""},
      {"./", ""},
  };
  for (const Case& c : cases) {
    // The folder is emptied before each case, so is_empty and Read see only that case's entry.
    std::filesystem::remove_all(dest_);
    std::filesystem::create_directory(dest_);
    ZipOutcome outcome;
    // A skipped name must not fail the whole extraction, so Extract still has to return true.
    ASSERT_TRUE(Extract(BuildZip({File(c.name, "payload")}), &outcome)) << c.name;
    if (c.landsAt.empty()) {
      EXPECT_EQ(outcome.skipped, 1) << c.name;
      EXPECT_TRUE(std::filesystem::is_empty(dest_)) << c.name;
    } else {
      EXPECT_EQ(Read(c.landsAt), "payload") << c.name;
    }
    EXPECT_TRUE(Outside().empty()) << c.name;
  }
  // A drive prefix is dropped, and a ".." that stays inside the name removes the part before it.
  EXPECT_EQ(CleanZipEntryName("C:/x"), "x");
  EXPECT_EQ(CleanZipEntryName("x/../y"), "y");
}

TEST_F(ZipExtraction, EntriesAreWrittenOrLeftOutAsTheirBytesDeserve) {
  const std::string text(40000, 'k');
  Item stored = File("stored.bin", "0123456789");
  Item deflated = File("deflated.txt", text, true);
  Item described = File("descriptor.txt", text, true);
  described.descriptor = true;
  Item badCrc = File("bad-crc.txt", text, true);
  badCrc.crcXor = 1;
  // 4 << 20 is 4 MiB of zeros, which deflates far below the 1000 bytes the directory claims once
  // inflated.
  Item bomb = File("bomb.bin", std::string(4 << 20, '\0'), true);
  bomb.declaredSize = 1000;  // inflates past what the directory promised
  Item renamed = File("renamed.txt", "x");
  renamed.localNameDiffers = true;
  Item link = File("link", "/etc");
  // 0120777 has the symbolic-link type bits, and the data "/etc" would be the link's target.
  link.unixMode = 0120777;
  Item folder = File("empty-folder/", "");
  Item timed = File("timed.txt", "t");
  timed.unixTime = 1700000000;
  Item script = File("tool.sh", "#!/bin/sh\n");
  script.unixMode = 0104755;  // set-id bits are dropped
  ZipOutcome outcome;
  ASSERT_TRUE(Extract(BuildZip({stored, deflated, described, badCrc, bomb, renamed, link, folder, timed, script}),
                      &outcome));
  EXPECT_EQ(Read("stored.bin"), "0123456789");
  EXPECT_EQ(Read("deflated.txt"), text);
  EXPECT_EQ(Read("descriptor.txt"), text);
  for (const char* gone : {"bad-crc.txt", "bomb.bin", "renamed.txt", "link"})
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dest_ + "/" + gone))) << gone;
  EXPECT_TRUE(std::filesystem::is_directory(dest_ + "/empty-folder"));
  struct stat st {};
  ASSERT_EQ(::stat((dest_ + "/timed.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1700000000);
  ASSERT_EQ(::stat((dest_ + "/tool.sh").c_str(), &st), 0);
  // 07000 masks the set-user-id, set-group-id and sticky bits. The owner-execute bit 0100 must
  // remain.
  EXPECT_EQ(st.st_mode & 07000, 0u);
  EXPECT_NE(st.st_mode & 0100, 0u);
  // Stored, deflated, described, folder, timed and script are written. Bad CRC, bomb, renamed and
  // link are skipped, ten entries in all.
  EXPECT_EQ(outcome.written, 6);
  EXPECT_EQ(outcome.skipped, 4);
}

TEST_F(ZipExtraction, SizeCapsOverlapsAndPlantedLinks) {
  // Over the caps: left out before a byte is written.
  Item big = File("big.bin", std::string(300000, 'b'), true);
  ZipLimits limits;
  // The entry claims 300000 bytes against a cap of 100000.
  limits.maxEntryBytes = 100000;
  ZipOutcome outcome;
  ASSERT_TRUE(Extract(BuildZip({big}), &outcome, limits));
  EXPECT_FALSE(Read("big.bin"));
  limits.maxEntryBytes = 1 << 20;
  // dest_ is not cleared between the two extractions. The first 300000 bytes fit the total of
  // 350000, while the second entry would bring the sum to 600000.
  limits.maxTotalBytes = 350000;
  ASSERT_TRUE(Extract(BuildZip({big, File("second.bin", std::string(300000, 'c'), true)}), &outcome, limits));
  EXPECT_TRUE(Read("big.bin"));
  EXPECT_FALSE(Read("second.bin"));

  // Two names for one piece of data: neither is written.
  Item first = File("one.bin", std::string(100000, 'z'), true);
  // A copy pointed back at entry 0, so both directory records name one local header.
  Item second = first;
  second.name = "two.bin";
  second.sameDataAs = 0;
  ASSERT_TRUE(Extract(BuildZip({first, second}), &outcome));
  EXPECT_FALSE(Read("one.bin"));
  EXPECT_FALSE(Read("two.bin"));

  // A link planted in the folder: a file of its name replaces the link, a
  // file below it is not written through it.
  const std::string outside = box_.path() + "/outside";
  std::filesystem::create_directory(outside);
  // One directory link and one file link inside the folder, both pointing at the box outside it.
  std::filesystem::create_directory_symlink(outside, dest_ + "/planted");
  std::filesystem::create_symlink(outside + "/target.txt", dest_ + "/file-link");
  ASSERT_TRUE(Extract(BuildZip({File("planted/x.txt", "x"), File("file-link", "y")}), &outcome));
  EXPECT_FALSE(std::filesystem::exists(outside + "/x.txt"));
  EXPECT_FALSE(std::filesystem::exists(outside + "/target.txt"));
  // file-link now holds the archive's data, and the link's outside target was never created.
  EXPECT_EQ(Read("file-link"), "y");
}

TEST_F(ZipExtraction, AnArchiveMadeByACommonToolExtracts) {
  ZipOutcome outcome;
  ASSERT_TRUE(ExtractZip(std::string(KEYSTREL_TEST_FIXTURES) + "/update/tool-made.zip", dest_, {}, &outcome));
  // The fixture holds three entries, and all of them must be written.
  EXPECT_EQ(outcome.written, 3);
  EXPECT_EQ(outcome.skipped, 0);
  const auto program = Read("Keyboard-Software-1.0.2");
  ASSERT_TRUE(program);
  EXPECT_EQ(program->substr(0, 10), "#!/bin/sh\n");
  EXPECT_EQ(Read("docs/readme.txt"), "Read me.\n");
  struct stat st {};
  ASSERT_EQ(::stat((dest_ + "/Keyboard-Software-1.0.2").c_str(), &st), 0);
  // The owner-execute bit comes from the mode stored for the program entry.
  EXPECT_NE(st.st_mode & 0100, 0u);
}

TEST_F(ZipExtraction, ArchivesCutShortOrNotZipAtAll) {
  const std::string whole = BuildZip({File("a.txt", std::string(5000, 'a'), true), File("b.txt", "b")});
  EXPECT_FALSE(Extract(""));
  EXPECT_FALSE(Extract("not a zip archive at all, just some text"));
  // Dropping 10 bytes cuts into the 22-byte end record.
  EXPECT_FALSE(Extract(whole.substr(0, whole.size() - 10)));  // the end record cut
  // Keeps only the first 60 bytes and the end record, so the directory offset and size it states
  // no longer match the file.
  EXPECT_FALSE(Extract(whole.substr(0, 60) + whole.substr(whole.size() - 22)));  // the directory gone
  // An end record claiming a directory of 2 GB in a small file: refused
  // before anything is allocated for it (found by fuzzing).
  EXPECT_FALSE(ExtractZip(std::string(KEYSTREL_TEST_FIXTURES) + "/update/oversized-directory.zip", dest_));
  // Failed archives must not leave files beside the folder.
  EXPECT_TRUE(Outside().empty());
}

}  // namespace
