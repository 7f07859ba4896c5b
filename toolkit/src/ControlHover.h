// The hover flag of a control with a single face (edit box, combo box): set while the
// pointer is over the enabled control; a change repaints it.
#pragma once

#include <korinui/MControl.h>

inline LRESULT FollowHover(MControl& control, BOOL& hover, BOOL enabled, CPoint pt) {
  BOOL inside = enabled && control.GetRect().PtInRect(pt);
  if (inside != hover) {
    hover = inside;
    control.UpdateControl(0);
  }
  return inside;
}
