/*
 * Converts between an application-link column and its list of names. Clean removes ';', control
 * characters and outer spaces from one name. SplitAppLinks cuts the column at ';' and keeps the
 * non-empty cleaned pieces. JoinAppLinks cleans each name, drops empty names and repeats (using
 * SameAppName), and joins what is left with ';'.
 */
#include "app/data/AppLinks.h"

#include <cwctype>

namespace {

std::wstring Clean(const std::wstring& name) {
  std::wstring out;
  for (wchar_t c : name)
    if (c != L';' && !std::iswcntrl(static_cast<wint_t>(c))) out.push_back(c);
  const size_t first = out.find_first_not_of(L' ');
  if (first == std::wstring::npos) return L"";
  // The length runs from the first to the last non-space character: for L"  ab  " first is 2 and
  // last is 3, which gives "ab".
  return out.substr(first, out.find_last_not_of(L' ') - first + 1);
}

}  // namespace

std::vector<std::wstring> SplitAppLinks(const std::wstring& column) {
  std::vector<std::wstring> names;
  size_t start = 0;
  // The "<=" lets a trailing ';' produce one more, empty piece, which Clean turns into nothing and
  // which is then skipped.
  while (start <= column.size()) {
    const size_t end = column.find(L';', start);
    const std::wstring name = Clean(column.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (!name.empty()) names.push_back(name);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return names;
}

bool SameAppName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return true;
}

std::wstring JoinAppLinks(const std::vector<std::wstring>& names) {
  std::vector<std::wstring> kept;
  for (const std::wstring& raw : names) {
    const std::wstring name = Clean(raw);
    // An empty cleaned name starts out as seen, so it is never kept; names "A", "a", "b" give the
    // column "A;b".
    bool seen = name.empty();
    for (const std::wstring& k : kept) seen |= SameAppName(k, name);
    if (!seen) kept.push_back(name);
  }
  std::wstring column;
  for (const std::wstring& k : kept) column += (column.empty() ? L"" : L";") + k;
  return column;
}
