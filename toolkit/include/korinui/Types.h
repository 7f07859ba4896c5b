// The toolkit's basic value types (wide strings, pixel geometry, colour words)
// are the ones every layer below the program shares.
#pragma once

#include "base/Types.h"
