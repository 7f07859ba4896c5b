// Fontconfig private fonts; pango's font map is told when the set changes.
#include "FontRegistry.h"

#include <korinui/TextCodec.h>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <map>
#include <mutex>
#include <string>

namespace korinui::fonts {
namespace {
std::mutex g_fcLock;  // fontconfig's configuration is not re-entrant
// Files already given to fontconfig, with their family (under g_fcLock). Every
// window's start adds the program's fonts: added again, fontconfig kept a new
// copy each time and pango dropped its font caches, so memory grew with every
// dialog opened.
std::map<std::string, std::wstring>& Added() {
  static std::map<std::string, std::wstring> added;
  return added;
}
}  // namespace

bool AddFontFile(const std::wstring& path, std::wstring* family) {
  std::string file = WideToUtf8(path);
  std::lock_guard<std::mutex> guard(g_fcLock);
  if (const auto known = Added().find(file); known != Added().end()) {
    if (family) *family = known->second;
    return true;
  }
  if (!FcInit()) return false;
  FcPattern* pat = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, nullptr);
  if (!pat) return false;
  FcChar8* name = nullptr;
  bool hasFamily = FcPatternGetString(pat, FC_FAMILY, 0, &name) == FcResultMatch && name;
  const std::wstring found = hasFamily ? Utf8ToWide(reinterpret_cast<const char*>(name)) : std::wstring();
  FcPatternDestroy(pat);
  if (!hasFamily) return false;
  if (family) *family = found;
  if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(file.c_str())))
    return false;
  Added()[file] = found;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
  return true;
}

std::wstring FirstFamilyOf(const std::wstring& family) {
  if (family.empty()) return {};
  std::string name = WideToUtf8(family);
  std::lock_guard<std::mutex> guard(g_fcLock);
  if (!FcInit()) return {};
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(FcConfigGetCurrent(), pat, os);
  std::wstring first;
  FcChar8* found = nullptr;
  if (set && set->nfont > 0 && FcPatternGetString(set->fonts[0], FC_FAMILY, 0, &found) == FcResultMatch && found)
    first = Utf8ToWide(reinterpret_cast<const char*>(found));
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return first;
}

}  // namespace korinui::fonts
