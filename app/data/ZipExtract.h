// Extracting a downloaded update archive (zip: stored and deflated entries)
// into one folder, and nowhere else: entry names are cleaned, names that would
// still leave the folder are skipped, symbolic links are refused, entries whose
// data overlaps another's are skipped, sizes are capped, and an entry whose
// data does not match its CRC or size is removed again.
#pragma once

#include <cstdint>
#include <string>

struct ZipLimits {
  uint64_t maxEntryBytes = 512ull << 20;  // one entry's extracted size
  uint64_t maxTotalBytes = 1ull << 30;    // all entries together
  uint32_t maxEntries = 10000;
};

struct ZipOutcome {
  int written = 0;  // files and folders made
  int skipped = 0;  // entries left out or removed again
};

// False only when `archive` cannot be read as a zip archive; true otherwise,
// whatever happened to single entries. `folder` must exist.
bool ExtractZip(const std::string& archive, const std::string& folder, const ZipLimits& limits = {},
                ZipOutcome* outcome = nullptr);

// An entry name made safe: drive prefixes, leading separators and everything
// up to a ".." path part dropped as long as any applies; then empty when what
// is left could still leave the folder (a ".." part, a leading '/', a NUL or a
// backslash) or names nothing.
std::string CleanZipEntryName(const std::string& raw);
