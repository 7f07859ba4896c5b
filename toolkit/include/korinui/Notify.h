// Notification codes a control sends its parent (OnBaseMessage / the window's
// OnMessage `code`). One list for every control and every page, so a handler
// never compares against a bare number.
#pragma once

#include "base/Types.h"

namespace korinui {

enum Notify : UINT {
  kNotifyPress = 1,          // left press (lists: on a row)
  kNotifyClick = 2,          // click or selection
  kNotifyDoubleClick = 3,
  kNotifyRightClickItem = 5, // right click on an item
  kNotifyCheckByKey = 7,     // checked from the keyboard
  kNotifyPosition = 8,       // slider position
  kNotifyKey = 14,           // key press
  kNotifyRubberBand = 24,    // frame selection finished
  kNotifyColour = 27,
  kNotifySpin = 28,
  kNotifyEditClosed = 29,    // in-place edit closed
  kNotifyEditOpened = 30,    // in-place edit opened
};

}  // namespace korinui
