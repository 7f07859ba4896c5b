#include "app/features/NameRules.h"

#include <array>
#include <cwctype>

namespace {

// Fifteen short insults, romanised and Chinese. Short but not so short that
// ordinary names ("usb", "sbc") would be caught.
constexpr std::array<const wchar_t*, 15> kBanned = {
    L"fuck", L"shit", L"cnm", L"nmsl", L"tmd", L"nmb", L"wcnm", L"\u64CD\u4F60", L"\u50BB\u903C",
    L"\u5988\u7684", L"\u8349\u6CE5\u9A6C", L"\u4ED6\u5988", L"\u72D7\u65E5", L"\u8D31\u4EBA", L"\u5A4A\u5B50"};

}  // namespace

bool ContainsBannedWord(const std::wstring& name) {
  std::wstring lower = name;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  for (const wchar_t* word : kBanned)
    if (lower.find(word) != std::wstring::npos) return true;
  return false;
}
