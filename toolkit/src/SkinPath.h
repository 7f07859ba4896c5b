// Skin image names as the program writes them ("keyboard\\kb.png", "icon//x.png")
// turned into file paths under the skin folder.
#pragma once

#include <korinui/Types.h>

namespace korinui {

// `name` with '\' and doubled '/' made single '/' separators.
CString NormaliseSkinName(const CString& name);
// The skin folder followed by the normalised `name`.
CString SkinImagePath(const CString& name);

}  // namespace korinui
