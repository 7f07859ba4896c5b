/*
 * Tests the device list control. Presence states decide which rows exist and where they sit; the
 * tests also cover the frame each row draws, the current entry and its type, presses on rows, and
 * state changes from another thread. DeviceRig adds three models. The tests drive the control with
 * SetDeviceState(vid, pid, state) and read back row rects, drawn pixels, and the notes and
 * repaints the parent records.
 */
#include "ControlTestKit.h"

#include <korinui/CDeviceCtrl.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

using Note = TestParent::Note;

// Three models as the program adds them: (vid, pid, type). B is added as present.
struct DeviceRig : Rig<CDeviceCtrl> {
  CDeviceCtrl& ctrl = control;
  DeviceRig() : Rig(L"strip4.png", 4, 53, CRect(0, 0, 350, 220)) {
    ctrl.AddDevice(L"Alpha", 0x1A2C, 0x0001, 10, false);
    ctrl.AddDevice(L"Beta", 0x1A2C, 0x0002, 20, true);
    ctrl.AddDevice(L"Gamma", 0x24AE, 0x4076, 200, false);
  }
  // Fails the test if the index has no entry.
  CRect Row(int index) {
    CDeviceCtrl::DeviceEntry e;
    EXPECT_TRUE(ctrl.GetDevice(index, &e));
    return e.rect;
  }
  // The expectations place rows at tops 0, 43 and 86.
  CRect RowAt(int top) { return CRect(0, top, 350, top + CDeviceCtrl::kRowHeight); }
};

// Before any change only the present Beta has a row. After Gamma and Alpha connect, the order is
// Alpha, Gamma, Beta: connected entries in list order, then the unavailable one.
TEST(CDeviceCtrlRows, ConnectedRowsComeFirstThenUnavailableOnes) {
  DeviceRig rig;
  EXPECT_EQ(rig.ctrl.GetConnectCount(), 0);
  EXPECT_EQ(rig.Row(0), CRect());  // state 0: no row
  EXPECT_EQ(rig.Row(1), rig.RowAt(0));
  rig.ctrl.SetDeviceState(0x24AE, 0x4076, 1);
  rig.ctrl.SetDeviceState(0x1A2C, 0x0001, 1);
  EXPECT_EQ(rig.ctrl.GetConnectCount(), 2);
  EXPECT_EQ(rig.Row(0), rig.RowAt(0));
  EXPECT_EQ(rig.Row(2), rig.RowAt(43));
  EXPECT_EQ(rig.Row(1), rig.RowAt(86));
  // Moving the control moves its rows.
  rig.ctrl.SetRect(CRect(10, 100, 360, 320));
  // Beta's row at 86 moves by the new origin: top 100 + 86 = 186, bottom 186 + 43 = 229, and the
  // sides span 10 to 360.
  EXPECT_EQ(rig.Row(1), CRect(10, 186, 360, 229));
}

TEST(CDeviceCtrlRows, RowsDrawTheirStateFrames) {
  DeviceRig rig;
  rig.ctrl.SetDeviceState(0x1A2C, 0x0001, 1);  // Alpha connected and current
  rig.ctrl.SetDeviceState(0x24AE, 0x4076, 1);  // Gamma connected and current now
  rig.ctrl.OnMouseMove(0, CPoint(5, 5));       // over Alpha
  // y = 3, 46 and 89 fall in the first, second and third rows (0, 43 and 86 onward). y = 140 lies
  // below the third row's bottom at 129.
  auto p = DrawAlone(rig.ctrl, 350, 220);
  EXPECT_EQ(p->GetPixel(5, 3), kStripColors[2]);    // connected under the pointer
  EXPECT_EQ(p->GetPixel(5, 46), kStripColors[3]);   // current
  EXPECT_EQ(p->GetPixel(5, 89), kStripColors[1]);   // unavailable
  EXPECT_EQ(p->GetPixel(5, 140), 0u);               // below the last row
  // y = 200 hits no row, so the hover clears and Alpha falls back to the plain connected frame.
  rig.ctrl.OnMouseMove(0, CPoint(5, 200));
  EXPECT_EQ(rig.ctrl.GetHoverIndex(), -1);
  EXPECT_EQ(DrawAlone(rig.ctrl, 350, 220)->GetPixel(5, 3), kStripColors[0]);  // connected
}

TEST(CDeviceCtrlState, CurrentEntryTypeFollowsTheConnectedCount) {
  DeviceRig rig;
  EXPECT_EQ(rig.ctrl.GetCurDeviceType(), 0);  // no current entry
  rig.ctrl.SetDeviceState(0x1A2C, 0x0001, 1);
  rig.ctrl.SetDeviceState(0x24AE, 0x4076, 1);
  // The last entry set connected, Gamma at index 2, is current.
  EXPECT_EQ(rig.ctrl.GetCurIndex(), 2);
  EXPECT_EQ(rig.ctrl.GetCurDeviceType(), 200);
  // The current one goes while another stays: it is still the current entry.
  rig.ctrl.SetDeviceState(0x24AE, 0x4076, 0);
  EXPECT_EQ(rig.ctrl.GetCurIndex(), 2);
  EXPECT_EQ(rig.ctrl.GetCurDeviceType(), 200);
  // None left connected.
  rig.ctrl.SetDeviceState(0x1A2C, 0x0001, 0);
  EXPECT_EQ(rig.ctrl.GetConnectCount(), 0);
  EXPECT_EQ(rig.ctrl.GetCurDeviceType(), 0);
  // Shown as unavailable: current, but not connected.
  rig.ctrl.SetDeviceState(0x1A2C, 0x0001, 2);
  EXPECT_EQ(rig.ctrl.GetCurIndex(), 0);
  EXPECT_EQ(rig.ctrl.GetCurDeviceType(), 0);
}

TEST(CDeviceCtrlState, UnknownIdsOnlyRecountAndRepaint) {
  DeviceRig rig;
  rig.ctrl.SetDeviceState(0x1A2C, 0x0001, 1);
  int before = rig.parent.repaints;
  // Each call with ids that match no entry still repaints once, giving the +2, but changes neither
  // the count nor the current entry.
  rig.ctrl.SetDeviceState(0x1A2C, 0x0002 + 100, 1);
  rig.ctrl.SetDeviceState(0x0002, 0x1A2C, 1);  // ids swapped are another device
  EXPECT_EQ(rig.parent.repaints, before + 2);
  EXPECT_EQ(rig.ctrl.GetConnectCount(), 1);
  EXPECT_EQ(rig.ctrl.GetCurIndex(), 0);
}

TEST(CDeviceCtrlState, AddingRepaintsNothingAndClearingForgetsEverything) {
  DeviceRig rig;
  int before = rig.parent.repaints;
  rig.ctrl.AddDevice(L"Delta", 1, 2, 30, false);
  EXPECT_EQ(rig.parent.repaints, before);
  rig.ctrl.SetDeviceState(1, 2, 1);
  rig.ctrl.ClearList();
  EXPECT_EQ(rig.ctrl.GetDeviceCount(), 0);
  EXPECT_EQ(rig.ctrl.GetConnectCount(), 0);
  EXPECT_EQ(rig.ctrl.GetCurIndex(), -1);
  EXPECT_EQ(rig.ctrl.GetCurDeviceType(), 0);
  // With an empty list a press is not handled and sends nothing.
  EXPECT_EQ(rig.ctrl.OnLButtonDown(MK_LBUTTON, CPoint(5, 5)), 0);
  EXPECT_TRUE(rig.parent.notes.empty());
}

TEST(CDeviceCtrlInput, PressOnARowMakesItCurrentAndSendsItsIndex) {
  DeviceRig rig;
  rig.ctrl.SetDeviceState(0x24AE, 0x4076, 1);
  rig.ctrl.SetDeviceState(0x1A2C, 0x0001, 1);  // rows: Alpha, Gamma, Beta
  // y = 50 lies in the second row, Gamma, list index 2. Only presses send notes, so this release
  // adds none.
  rig.ctrl.OnLButtonDown(MK_LBUTTON, CPoint(100, 50));
  rig.ctrl.OnLButtonUp(0, CPoint(100, 50));
  EXPECT_EQ(rig.ctrl.GetCurIndex(), 2);
  EXPECT_EQ(rig.ctrl.GetCurDeviceType(), 200);
  // Pressing the unavailable Beta row still makes it current and sends its index 1; the press at y
  // = 200 hits no row and sends nothing.
  rig.ctrl.OnLButtonDown(MK_LBUTTON, CPoint(100, 100));  // the unavailable row
  rig.ctrl.OnLButtonDown(MK_LBUTTON, CPoint(100, 200));  // below the rows
  EXPECT_EQ(rig.parent.notes, (std::vector<Note>{{53, 1, 2, 0}, {53, 1, 1, 0}}));
  EXPECT_EQ(rig.ctrl.GetCurIndex(), 1);
}

TEST(CDeviceCtrlThreads, PresenceChangesFromAnotherThreadWhileTheSelectorDraws) {
  DeviceRig rig;
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    // The worker cycles pid 0x0001, 0x0002 and 0x0003, which matches no entry, against states 0
    // and 1. For example, i = 1 sets Beta to 1 and i = 3 sets Alpha to 1, while the main thread
    // draws, hovers and reads the type.
    for (int i = 0; !stop; ++i) rig.ctrl.SetDeviceState(0x1A2C, 0x0001 + i % 3, i % 2);
  });
  Painter p(350, 220);
  HDC hdc = &p;
  for (int i = 0; i < 200; ++i) {
    rig.ctrl.DrawControl(hdc, CRect(0, 0, 350, 220));
    rig.ctrl.OnMouseMove(0, CPoint(5, (i * 7) % 200));
    rig.ctrl.GetCurDeviceType();
  }
  stop = true;
  worker.join();
  // Only three entries exist, so the count can never exceed 3, whatever the interleaving.
  EXPECT_LE(rig.ctrl.GetConnectCount(), 3);
}

}  // namespace
