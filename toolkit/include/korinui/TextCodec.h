// Text conversions of the toolkit: the shared base ones, under the toolkit's name
// so that code written against the toolkit keeps working.
#pragma once

#include "base/TextCodec.h"

namespace korinui {
using base::IsValidUtf8;
using base::Utf16ToWide;
using base::Utf8ToWide;
using base::WideToUtf16;
using base::WideToUtf8;
}  // namespace korinui
