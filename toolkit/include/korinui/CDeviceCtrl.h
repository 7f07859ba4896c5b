// The device selector: the supported keyboard models with their connection state.
// Rows of 43 pixels are stacked from the control's top, connected entries first, then
// the ones shown as present but unavailable; entries with state 0 have no row. Each
// row draws its strip frame (0 connected, 1 unavailable; with a 4-frame strip also 2
// connected under the pointer and 3 the current entry) and the entry's name beside the
// status dot, unavailable names in grey. A press on a row makes that entry the current
// one and sends notification 1 with the entry's index (its position in AddDevice order).
//
// Threads: the entries are guarded by a lock; AddDevice, SetDeviceState, ClearList and
// the getters may be called from any thread (presence changes come from the worker),
// drawing and mouse input run on the UI thread.
#pragma once

#include <korinui/MControlFont.h>

#include <mutex>
#include <vector>

class CDeviceCtrl : public MControlFont {
 public:
  struct DeviceEntry {
    CString name;
    int id1 = 0, id2 = 0;  // SetDeviceState finds the entry by both
    int type = 0;          // what GetCurDeviceType returns for it
    int state = 0;         // 1 connected, 2 present but unavailable, 0 not shown
    bool flag = false;     // added as present (initial state 2)
    CRect rect;            // its row; empty while it has none
  };

  CDeviceCtrl(MObject* parent, UINT id, CRect rect, BOOL visible = 1, BOOL enabled = 1);
  ~CDeviceCtrl() override;

  // Appends an entry (state 2 when `flag`, else 0). No repaint.
  void AddDevice(CString name, int id1, int id2, int type, bool flag);
  // Sets the state of the first entry with both ids; a nonzero state also makes it the
  // current entry. Then recounts the connected entries and repaints (also when no entry
  // matched).
  void SetDeviceState(int id1, int id2, int state);
  // The current entry's type; 0 when there is no current entry or nothing is connected.
  int GetCurDeviceType();
  int GetConnectCount();
  // Removes every entry; no entry is current or under the pointer afterwards.
  void ClearList();

  int GetDeviceCount();
  int GetCurIndex();    // -1 for none
  int GetHoverIndex();  // -1 for none
  // A copy of entry `index`; false when there is none.
  bool GetDevice(int index, DeviceEntry* out);

  static constexpr int kRowHeight = 43;
  // Width of the status dot at the left of each row; the name starts after it.
  static constexpr int kDotWidth = 40;

  void DrawControl(HDC& hdc, CRect clip) override;
  void SetControlRect(CRect rect) override;
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonUp(UINT flags, CPoint pt) override;

 private:
  // Recomputes the connected count and the row rectangles; call under lock_.
  void LayoutLocked();
  // Entry whose row holds `pt`; -1 for none. Call under lock_.
  int RowAtLocked(CPoint pt) const;

  std::mutex lock_;
  std::vector<DeviceEntry> entries_;
  int hover_ = -1;
  int current_ = -1;
  int connected_ = 0;
};
