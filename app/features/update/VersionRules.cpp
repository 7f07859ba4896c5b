/*
 * Compares published versions with the ones at hand. Software versions are compared as
 * dot-separated decimal parts; firmware numbers are compared through their hexadecimal spelling.
 * Both rest on LeadingNumber's lenient parse.
 */
#include "app/features/update/VersionRules.h"

#include <cstdio>
#include <vector>

namespace {

std::vector<std::string> Parts(const std::string& text) {
  // Starts with one empty part, so "" gives one part and "1..2" gives three, whose empty middle
  // part reads as 0.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '.')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// The number a text begins with: blanks, an optional sign, then digits; no
// digits give 0. Saturates instead of overflowing.
long long LeadingNumber(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = value > 100000000000LL ? value : value * 10 + (text[at] - '0');
  return negative ? -value : value;
}

}  // namespace

int CompareVersions(const std::string& current, const std::string& latest) {
  const std::vector<std::string> c = Parts(current), l = Parts(latest);
  // For example, "1.2" against "1.2.0" gives 2 without comparing any part.
  if (c.size() != l.size()) return 2;
  for (size_t i = 0; i < c.size(); ++i) {
    const long long a = LeadingNumber(c[i]), b = LeadingNumber(l[i]);
    if (a < b) return 1;
    if (a > b) return -1;
  }
  return 0;
}

bool FirmwareIsNewer(int version, const std::string& latest) {
  if (version <= 0) return false;
  char hex[16];
  // The hexadecimal spelling is parsed as decimal: 0x1A becomes "1a", and its leading number is 1.
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(version));
  return LeadingNumber(hex) < LeadingNumber(latest);
}
