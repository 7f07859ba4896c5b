/*
 * Turns skin image names into file paths by normalising the separators and prefixing the skin
 * folder. It loads pictures or GIF strips through one shared fallback. When the window scale is
 * above 1, that fallback first tries the "@2x" file and passes the loader the scale that file was
 * made for.
 */
#include "SkinPath.h"

#include <korinui/PaintManager.h>
#include <korinui/WindowSystem.h>

#include "GifDecoder.h"

namespace korinui {

CString NormaliseSkinName(const CString& name) {
  CString out;
  out.reserve(name.size());
  for (wchar_t c : name) {
    if (c == L'\\') c = L'/';
    // Backslashes are converted first, so mixed runs such as "a\\/b" also collapse to "a/b".
    if (c == L'/' && !out.empty() && out.back() == L'/') continue;
    out.push_back(c);
  }
  return out;
}

CString SkinImagePath(const CString& name) {
  CString folder = PaintManager::GetSkinFolder();
  CString rel = NormaliseSkinName(name);
  // Drops one slash where the folder ends with '/' and the name begins with '/', so the joined
  // path has no doubled separator.
  if (!folder.empty() && folder.back() == L'/' && !rel.empty() && rel.front() == L'/') rel.erase(0, 1);
  return folder + rel;
}

CString DoubleSizePath(const CString& path) {
  const size_t dot = path.rfind(L'.');
  const size_t slash = path.rfind(L'/');
  // A dot that appears only in a folder name is not an extension, so the suffix goes at the end:
  // "v1.2/img" becomes "v1.2/img@2x".
  if (dot == CString::npos || (slash != CString::npos && dot < slash)) return path + L"@2x";
  return path.substr(0, dot) + L"@2x" + path.substr(dot);
}

namespace {
// Tries the double-size copy first when the window scale is above 1.
template <class Load>
std::shared_ptr<MImage> LoadForScale(const CString& name, Load load) {
  const CString path = SkinImagePath(name);
  if (win::Scale() > 1.0)
    if (auto image = load(DoubleSizePath(path), 2.0)) return image;
  return load(path, 1.0);
}
}  // namespace

std::shared_ptr<MImage> LoadSkinImage(const CString& name) {
  return LoadForScale(name, [](const CString& path, double scale) { return MImage::LoadFromFile(path, scale); });
}

std::shared_ptr<MImage> LoadSkinAnimation(const CString& name, int* frames) {
  return LoadForScale(name, [frames](const CString& path, double scale) { return gif::LoadStrip(path, frames, scale); });
}

}  // namespace korinui
