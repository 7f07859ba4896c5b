#include "SkinPath.h"

#include <korinui/PaintManager.h>

namespace korinui {

CString NormaliseSkinName(const CString& name) {
  CString out;
  out.reserve(name.size());
  for (wchar_t c : name) {
    if (c == L'\\') c = L'/';
    if (c == L'/' && !out.empty() && out.back() == L'/') continue;
    out.push_back(c);
  }
  return out;
}

CString SkinImagePath(const CString& name) {
  CString folder = PaintManager::GetSkinFolder();
  CString rel = NormaliseSkinName(name);
  if (!folder.empty() && folder.back() == L'/' && !rel.empty() && rel.front() == L'/') rel.erase(0, 1);
  return folder + rel;
}

}  // namespace korinui
