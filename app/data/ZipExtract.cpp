/*
 * Extracts a zip archive into a folder. ArchiveFile gives bounded positional reads, ReadDirectory
 * turns the end record and central directory into Entry values, and ExtractZip walks those entries
 * in directory order. For each entry, ExtractZip cleans the name, refuses links, checks the local
 * header with LocalData and skips entries whose data spans overlap. It then creates parent folders
 * with MakeFolders, confirms with Inside that they resolve under the root, and writes through
 * WriteData into a newly created file. A running total of written sizes limits what later entries
 * may use, and a file whose size or CRC check fails is unlinked again.
 */
#include "app/data/ZipExtract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/UniqueFd.h"

namespace {

// Little-endian signatures of the three zip records read here: end of central directory, central
// directory header and local file header.
constexpr uint32_t kEndSignature = 0x06054b50, kCentralSignature = 0x02014b50, kLocalSignature = 0x04034b50;
// Fixed-part sizes of those records, before their variable-length name, extra and comment fields.
constexpr size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30;
// A comment of up to this many bytes may follow the end record, so the search for that record
// covers at most kEndSize + kMaxComment bytes at the tail.
constexpr size_t kMaxComment = 0xFFFF;
constexpr size_t kBlock = 16384;
constexpr uint16_t kStored = 0, kDeflated = 8;
// With this flag bit set, the local header's CRC and sizes may be zero, so LocalData compares them
// only when the bit is clear.
constexpr uint16_t kDataDescriptor = 1u << 3;
constexpr uint16_t kTimeExtra = 0x5455;  // "UT"
constexpr int kUnixHost = 3;

// Zip fields are little-endian: bytes 0x34 0x12 give 0x1234.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }

// Reads at absolute offsets of the archive, refusing anything past its end.
class ArchiveFile {
 public:
  // size_ stays 0 unless open and fstat succeed on a regular file, so every nonempty Read of a
  // missing file, folder or device fails.
  explicit ArchiveFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_.valid() && ::fstat(fd_.get(), &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
  }
  uint64_t Size() const { return size_; }
  bool Read(uint64_t offset, void* out, size_t count) const {
    // Written as count > size_ - offset so the test cannot overflow; with size 100 and offset 90,
    // at most 10 bytes pass.
    if (offset > size_ || count > size_ - offset) return false;
    auto* bytes = static_cast<unsigned char*>(out);
    while (count > 0) {
      // pread does not move the file offset; the loop retries on EINTR, continues after short
      // reads and fails on an error or an unexpected end.
      const ssize_t n = ::pread(fd_.get(), bytes, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      offset += static_cast<uint64_t>(n);
      count -= static_cast<size_t>(n);
    }
    return true;
  }

 private:
  platform::UniqueFd fd_;
  uint64_t size_ = 0;
};

// Fields copied from one central directory header: packed is the compressed size, size the
// extracted size, and external holds the Unix st_mode in its high 16 bits when host is 3.
struct Entry {
  int host = 0;  // system that made the entry (3: Unix, whose mode bits are meaningful)
  uint16_t flags = 0, method = 0, time = 0, date = 0;
  uint32_t crc = 0, packed = 0, size = 0, external = 0, localOffset = 0;
  std::string name, extra;
};

// The central directory's entries; nullopt when the archive is not a zip
// archive this reader understands (no end record, multi-disk, zip64, cut short).
std::optional<std::vector<Entry>> ReadDirectory(const ArchiveFile& file, uint32_t maxEntries) {
  const uint64_t size = file.Size();
  if (size < kEndSize) return std::nullopt;
  // A 1000-byte file is read whole; a 1 MB file has only its last 65557 bytes read.
  const uint64_t tail = std::min<uint64_t>(size, kEndSize + kMaxComment);
  std::vector<unsigned char> buf(static_cast<size_t>(tail));
  if (!file.Read(size - tail, buf.data(), buf.size())) return std::nullopt;
  std::optional<size_t> end;
  // Starts at the last position where a whole 22-byte record fits and moves backwards, so the
  // signature nearest the end wins.
  for (size_t at = buf.size() - kEndSize + 1; at-- > 0;)
    if (U32(&buf[at]) == kEndSignature) {
      end = at;
      break;
    }
  if (!end) return std::nullopt;
  const unsigned char* e = &buf[*end];
  // End record fields: this disk's number, the disk where the directory starts, entries on this
  // disk and total entries.
  const uint16_t disk = U16(e + 4), cdDisk = U16(e + 6), here = U16(e + 8), count = U16(e + 10);
  const uint32_t cdSize = U32(e + 12), cdOffset = U32(e + 16);
  // Only single-disk archives pass, and maxEntries caps the count before any per-entry work.
  if (disk != 0 || cdDisk != 0 || here != count || count > maxEntries) return std::nullopt;
  if (cdOffset == 0xFFFFFFFFu || count == 0xFFFF) return std::nullopt;  // zip64
  // The directory must lie inside the file before anything is allocated for it.
  if (cdOffset > size || cdSize > size - cdOffset) return std::nullopt;
  // Already bounded by the file size, so a forged cdSize cannot cause a larger allocation.
  std::vector<unsigned char> cd(cdSize);
  if (!file.Read(cdOffset, cd.data(), cd.size())) return std::nullopt;
  std::vector<Entry> entries;
  size_t at = 0;
  for (uint16_t i = 0; i < count; ++i) {
    // Any header that is cut short or has the wrong signature rejects the whole archive, never a
    // partial list.
    if (cd.size() - at < kCentralSize || U32(&cd[at]) != kCentralSignature) return std::nullopt;
    const unsigned char* c = &cd[at];
    Entry entry;
    // Byte 5 is the high byte of "version made by", which names the host system.
    entry.host = c[5];
    entry.flags = U16(c + 8);
    entry.method = U16(c + 10);
    entry.time = U16(c + 12);
    entry.date = U16(c + 14);
    entry.crc = U32(c + 16);
    entry.packed = U32(c + 20);
    entry.size = U32(c + 24);
    const size_t nameLength = U16(c + 28), extraLength = U16(c + 30), commentLength = U16(c + 32);
    entry.external = U32(c + 38);
    entry.localOffset = U32(c + 42);
    // Name, extra and comment must fit in what remains; three 16-bit lengths cannot overflow
    // size_t.
    if (cd.size() - at - kCentralSize < nameLength + extraLength + commentLength) return std::nullopt;
    entry.name.assign(reinterpret_cast<const char*>(c + kCentralSize), nameLength);
    entry.extra.assign(reinterpret_cast<const char*>(c + kCentralSize + nameLength), extraLength);
    entries.push_back(std::move(entry));
    // The comment is skipped, not stored.
    at += kCentralSize + nameLength + extraLength + commentLength;
  }
  return entries;
}

// substr clamps, so a string shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Makes `folder` and its missing parents below `root` (which exists); false
// when a part exists and is not a real folder (a link, a file).
bool MakeFolders(const std::string& root, const std::string& relative) {
  // Empty parts from doubled or trailing slashes are skipped, so "a//b/" makes root/a and
  // root/a/b, and an empty relative path returns true at once. lstat makes a symbolic link part
  // fail instead of being followed.
  std::string path = root;
  size_t from = 0;
  while (from < relative.size()) {
    size_t slash = relative.find('/', from);
    if (slash == std::string::npos) slash = relative.size();
    if (slash > from) {
      path += "/" + relative.substr(from, slash - from);
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) return false;
      } else if (::mkdir(path.c_str(), 0755) != 0) {
        return false;
      }
    }
    from = slash + 1;
  }
  return true;
}

// Whether `path`, resolved, is the resolved `root` or lies inside it.
bool Inside(const std::string& root, const std::string& path) {
  // realpath fails on missing paths, which gives false; the added "/" keeps "/x/rootz" from
  // counting as inside "/x/root".
  char* r = ::realpath(root.c_str(), nullptr);
  char* p = ::realpath(path.c_str(), nullptr);
  const bool inside = r && p && (std::string_view(p) == r || StartsWith(p, std::string(r) + "/"));
  std::free(r);
  std::free(p);
  return inside;
}

// The entry's time: the DOS date and time as local time, or the "UT" field's
// modification time when it has one.
std::time_t EntryTime(const Entry& entry) {
  // The extra field is a run of id (2 bytes), length (2 bytes) and data. In the "UT" field, bit 0
  // of the flag byte means a 32-bit modification time follows, hence length >= 5.
  for (size_t at = 0; at + 4 <= entry.extra.size();) {
    const auto* x = reinterpret_cast<const unsigned char*>(entry.extra.data() + at);
    const size_t length = U16(x + 2);
    if (U16(x) == kTimeExtra && length >= 5 && at + 4 + length <= entry.extra.size() && (x[4] & 1))
      return static_cast<std::time_t>(static_cast<int32_t>(U32(x + 5)));
    at += 4 + length;
  }
  // DOS dates hold years since 1980 in bits 9-15, month 1-12 in bits 5-8 and day in bits 0-4;
  // tm_year counts from 1900, hence +80. DOS times hold hours, minutes and seconds / 2. tm_isdst
  // -1 lets mktime decide daylight saving.
  std::tm tm{};
  tm.tm_year = ((entry.date >> 9) & 0x7F) + 80;
  tm.tm_mon = ((entry.date >> 5) & 0x0F) - 1;
  tm.tm_mday = entry.date & 0x1F;
  tm.tm_hour = (entry.time >> 11) & 0x1F;
  tm.tm_min = (entry.time >> 5) & 0x3F;
  tm.tm_sec = (entry.time & 0x1F) * 2;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Retries on EINTR, continues after short writes, and fails on an error or a zero-byte write.
bool WriteAll(int fd, const unsigned char* data, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Copies or inflates the entry's data into `fd`, at most `room` bytes; true
// when it ends where the directory says, with the directory's CRC.
bool WriteData(const ArchiveFile& file, uint64_t offset, const Entry& entry, int fd, uint64_t room) {
  // An entry whose declared size exceeds the allowance is refused before anything is read.
  if (entry.size > room) return false;
  std::vector<unsigned char> in(kBlock), out(kBlock);
  uLong crc = crc32(0, nullptr, 0);
  uint64_t left = entry.packed, written = 0;
  if (entry.method == kStored) {
    // Stored data is copied unchanged, so its packed and extracted sizes must match.
    if (entry.packed != entry.size) return false;
    while (left > 0) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(left, kBlock));
      if (!file.Read(offset, in.data(), n) || !WriteAll(fd, in.data(), n)) return false;
      crc = crc32(crc, in.data(), static_cast<uInt>(n));
      offset += n;
      left -= n;
      written += n;
    }
    return crc == entry.crc;
  }
  z_stream z{};
  // Negative window bits select raw deflate without a zlib header, the form zip entries use.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  int status = Z_OK;
  bool ok = true;
  while (ok && status != Z_STREAM_END) {
    if (z.avail_in == 0) {
      // Input used up before Z_STREAM_END leaves status unfinished, so the final check fails.
      if (left == 0) break;  // cut short
      const size_t n = static_cast<size_t>(std::min<uint64_t>(left, kBlock));
      if (!file.Read(offset, in.data(), n)) break;
      offset += n;
      left -= n;
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(n);
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    const size_t produced = out.size() - z.avail_out;
    // The size check runs before WriteAll, so the file never gets more than entry.size bytes; with
    // size 100 and a first block of 16384 bytes, nothing is written.
    written += produced;
    // More than the directory promised (a bomb): stop at once.
    if (written > entry.size) break;
    crc = crc32(crc, out.data(), static_cast<uInt>(produced));
    ok = WriteAll(fd, out.data(), produced);
  }
  inflateEnd(&z);
  // Success needs all four: every write done, a finished stream, the exact size and the matching
  // CRC.
  return ok && status == Z_STREAM_END && written == entry.size && crc == entry.crc;
}

// The local header agrees with the directory; the entry's data offset.
std::optional<uint64_t> LocalData(const ArchiveFile& file, const Entry& entry) {
  unsigned char h[kLocalSize];
  // Local header fields: method at 8, CRC at 14, sizes at 18 and 22, name and extra lengths at 26
  // and 28.
  if (!file.Read(entry.localOffset, h, sizeof h) || U32(h) != kLocalSignature) return std::nullopt;
  const uint16_t nameLength = U16(h + 26), extraLength = U16(h + 28);
  if (U16(h + 8) != entry.method || nameLength != entry.name.size()) return std::nullopt;
  if (!(entry.flags & kDataDescriptor) &&
      (U32(h + 14) != entry.crc || U32(h + 18) != entry.packed || U32(h + 22) != entry.size))
    return std::nullopt;
  // The local extra length can differ from the central one, so the data offset uses the local
  // lengths.
  const uint64_t data = uint64_t{entry.localOffset} + kLocalSize + nameLength + extraLength;
  // The packed data must end inside the file, tested without overflow.
  if (data > file.Size() || entry.packed > file.Size() - data) return std::nullopt;
  return data;
}

bool IsLink(const Entry& entry) { return entry.host == kUnixHost && S_ISLNK(entry.external >> 16); }

mode_t FileMode(const Entry& entry) {
  // Permission bits only (never set-id bits); other systems' entries get 0644.
  return entry.host == kUnixHost && (entry.external >> 16) != 0 ? ((entry.external >> 16) & 0777) | 0600 : 0644;
}

}  // namespace

// Rules repeat until none applies. For example, "C:\x\..\a/b" loses "C:", then the leading
// backslash, then everything through "\..\", which leaves "a/b".
std::string CleanZipEntryName(const std::string& raw) {
  std::string name = raw;
  for (bool changed = true; changed;) {
    changed = false;
    // Any character followed by ':' counts as a drive prefix.
    if (name.size() >= 2 && name[1] == ':') {
      name.erase(0, 2);
      changed = true;
    } else if (!name.empty() && (name[0] == '\\' || name[0] == '/')) {
      name.erase(0, 1);
      changed = true;
    } else {
      size_t cut = std::string::npos;
      for (const char* part : {"\\..\\", "\\../", "/../", "/..\\"}) cut = std::min(cut, name.find(part));
      if (cut != std::string::npos) {
        name.erase(0, cut + 4);
        changed = true;
      }
    }
  }
  // Backslashes are refused even when they are not part of a ".." pattern, because they are never
  // treated as separators.
  if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return {};
  size_t from = 0;
  bool any = false;
  // The <= bound also checks the part after the last slash, so "a/.." is refused. "any" needs a
  // part other than "" or ".", so "./" gives an empty name.
  while (from <= name.size()) {
    size_t slash = name.find('/', from);
    if (slash == std::string::npos) slash = name.size();
    const std::string_view part(name.data() + from, slash - from);
    if (part == "..") return {};
    if (!part.empty() && part != ".") any = true;
    from = slash + 1;
  }
  return any ? name : std::string();
}

bool ExtractZip(const std::string& archive, const std::string& folder, const ZipLimits& limits, ZipOutcome* outcome) {
  ZipOutcome local;
  // The outcome pointer is optional; counts go to a local object when it is null.
  ZipOutcome& result = outcome ? *outcome : local;
  result = {};
  const ArchiveFile file(archive);
  const std::optional<std::vector<Entry>> entries = ReadDirectory(file, limits.maxEntries);
  if (!entries) return false;
  // Only one trailing slash is stripped; "/" stays as it is.
  const std::string root = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;

  // Entries whose data overlaps another's are left out (one compressed block
  // named many times makes a small archive extract huge).
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  // Each span runs from the local header to 30 + packed bytes past it. Overlap is strict
  // intersection, so touching spans pass, while two entries at the same offset are both skipped.
  for (const Entry& e : *entries) spans.emplace_back(e.localOffset, uint64_t{e.localOffset} + kLocalSize + e.packed);
  auto overlaps = [&](size_t i) {
    for (size_t j = 0; j < spans.size(); ++j)
      if (j != i && spans[i].first < spans[j].second && spans[j].first < spans[i].second) return true;
    return false;
  };

  uint64_t total = 0;
  for (size_t i = 0; i < entries->size(); ++i) {
    const Entry& entry = (*entries)[i];
    const std::string name = CleanZipEntryName(entry.name);
    if (name.empty() || IsLink(entry)) {
      ++result.skipped;
      continue;
    }
    const bool isFolder = name.back() == '/';
    // Searching from size - 2 skips a folder's own trailing slash: "a/b/" gives parent "a", and
    // "f.txt" gives an empty parent.
    const size_t slash = name.rfind('/', isFolder ? name.size() - 2 : std::string::npos);
    const std::string parent = slash == std::string::npos ? std::string() : name.substr(0, slash);
    if (isFolder) {
      // Inside runs after MakeFolders because the folder must exist before realpath can resolve
      // it.
      const bool made = MakeFolders(root, name) && Inside(root, root + "/" + name);
      ++(made ? result.written : result.skipped);
      continue;
    }
    const std::optional<uint64_t> data = LocalData(file, entry);
    const bool known = entry.method == kStored || entry.method == kDeflated;
    // The remaining total is clamped at zero before the per-entry cap applies; with the default
    // limits and 900 MiB already written, room is 124 MiB.
    const uint64_t room = std::min(limits.maxEntryBytes, limits.maxTotalBytes - std::min(total, limits.maxTotalBytes));
    if (!data || !known || overlaps(i) || entry.size > room || !MakeFolders(root, parent) ||
        !Inside(root, root + "/" + parent)) {
      ++result.skipped;
      continue;
    }
    const std::string path = root + "/" + name;
    // A link planted in place of the file is removed, never followed.
    ::unlink(path.c_str());
    // O_EXCL and O_NOFOLLOW make the open fail if anything reappeared at the path after the
    // unlink; the mode is still reduced by the umask.
    platform::UniqueFd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode(entry)));
    if (!out.valid()) {
      ++result.skipped;
      continue;
    }
    const bool written = WriteData(file, *data, entry, out.get(), room);
    // Close is checked too, so a late write error also removes the file.
    const bool good = out.Close() && written;
    if (!good) {
      ::unlink(path.c_str());
      ++result.skipped;
      continue;
    }
    // The declared size counts, because WriteData confirmed that exactly that many bytes were
    // written.
    total += entry.size;
    const std::time_t when = EntryTime(entry);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    ++result.written;
  }
  // True even when every entry was skipped.
  return true;
}
