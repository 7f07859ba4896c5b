// Private fonts and family lookup through fontconfig. UI thread, or any thread
// holding the caller's font-cache lock.
#pragma once

#include <string>

namespace korinui::fonts {

// Adds a font file to the process's fonts; false when the file is missing or holds
// no font. The first family name in the file is stored in *family when given.
bool AddFontFile(const std::wstring& path, std::wstring* family);
// The first family name of the font fontconfig lists for `family` (for an
// installed "Open Sans Semibold", "Open Sans": what AddFontFile gives for its
// file, so text looks the same whether the font came with the program or from
// the system); empty when no font has that name.
std::wstring FirstFamilyOf(const std::wstring& family);

}  // namespace korinui::fonts
