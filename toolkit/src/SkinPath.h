// Skin image names as the program writes them ("keyboard\\kb.png", "icon//x.png")
// turned into file paths under the skin folder.
#pragma once

#include <korinui/MImage.h>
#include <korinui/Types.h>

#include <memory>

namespace korinui {

// `name` with '\' and doubled '/' made single '/' separators.
CString NormaliseSkinName(const CString& name);
// The skin folder followed by the normalised `name`.
CString SkinImagePath(const CString& name);
// The double-size copy of a picture file: "a/b.png" -> "a/b@2x.png".
CString DoubleSizePath(const CString& path);
// The skin picture `name` for the window's scale: above 1 its double-size copy
// when the skin has one (filtered down for a fractional scale), else the plain one.
std::shared_ptr<MImage> LoadSkinImage(const CString& name);
// The same for an animation strip (GIF); `frames` receives its frame count.
std::shared_ptr<MImage> LoadSkinAnimation(const CString& name, int* frames);

}  // namespace korinui
