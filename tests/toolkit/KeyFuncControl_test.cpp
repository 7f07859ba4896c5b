/*
 * Tests a picker of key functions, laid out as a row of 17 icon items above 103 keyboard keys.
 * Each item holds a rect, three data values, a label or icon path, and a loaded icon. InitItemInfo
 * fills the catalogue; checking, hover and presses then work by item index, and GetCurItemData
 * returns the item of the last completed press. Bare-control tests use a TestParent for notes,
 * while KeyFuncWindow puts the picker on a live page to check tooltips, wheel handling and
 * drawing. The last test loads the icons from two skin folders.
 */
#include "ControlTestKit.h"
#include "PageFixture.h"

#include <korinui/KeyFuncControl.h>

#include <gtest/gtest.h>

#include <set>

namespace {

// 919 wide and 249 high; the item rects checked below reach at most 903 across and 236 down.
constexpr CRect kPicker(20, 20, 939, 269);

CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// The index of the first item with `data`, -1 when none.
int IndexOf(KeyFuncControl& k, int data) {
  // Scans in order and stops at the first match.
  for (int i = 0; i < k.GetItemCount(); ++i)
    if (k.GetItem(i).data == data) return i;
  return -1;
}

TEST(KeyFuncCatalogue, IconRowThenTheKeyboardAtTheirPlaces) {
  KeyFuncControl k(nullptr, 66, kPicker);
  k.InitItemInfo();
  // The 17 icon items come first, followed by 103 keys.
  ASSERT_EQ(k.GetItemCount(), 17 + 103);
  for (int i = 0; i < 17; ++i) {
    // Icons sit 48 pixels apart, each 43 wide and 28 high, in the top row at y 0, so item 1 spans
    // 48 to 91.
    EXPECT_EQ(k.GetItem(i).rect, CRect(48 * i, 0, 48 * i + 43, 28)) << i;
    EXPECT_FALSE(k.GetItem(i).iconPath.empty());
    EXPECT_TRUE(k.GetItem(i).desc.empty());
  }
  EXPECT_EQ(k.GetItem(0).iconPath, L"icon//icon_pc.png");
  EXPECT_EQ(k.GetItem(0).data, 0xF9);
  EXPECT_EQ(k.GetItem(16).iconPath, L"icon//icon_web_search.png");
  EXPECT_EQ(k.GetItem(16).data, 0xF7);

  struct Key {
    const wchar_t* label;
    int data;
    CRect rect;
  };
  const Key keys[] = {
      {L"Esc", 0x29, {0, 38, 36, 66}},          {L"Pause", 0x48, {694, 38, 730, 66}},
      {L"Backspace", 0x2A, {507, 76, 595, 104}}, {L"-", 0x2D, {429, 76, 465, 104}},
      {L"-", 0x56, {867, 76, 903, 104}},        {L"\\", 0x31, {546, 109, 595, 137}},
      {L"+", 0x57, {867, 109, 903, 170}},       {L"Enter", 0x28, {517, 142, 595, 170}},
      {L"Enter", 0x58, {867, 175, 903, 236}},   {L"R_Shift", 0xE5, {494, 175, 595, 203}},
      {L"Space", 0x2C, {159, 208, 432, 236}},   {L".", 0x63, {789, 208, 864, 236}},
  };
  // Labels such as "-" and "Enter" repeat, so keys are looked up by data, which tells the
  // duplicates apart.
  for (const Key& key : keys) {
    int i = IndexOf(k, key.data);
    // The key must be at index 17 or later, among the keyboard items after the icons.
    ASSERT_GE(i, 17) << key.data;
    EXPECT_EQ(k.GetItem(i).desc, key.label);
    EXPECT_EQ(k.GetItem(i).rect, key.rect) << key.data;
  }
  // Every item has its own code (the duplicate labels differ by data), and all second
  // and third values are 0.
  std::set<int> codes;
  for (int i = 0; i < k.GetItemCount(); ++i) {
    KeyFuncControl::Item item = k.GetItem(i);
    codes.insert(item.data);
    EXPECT_EQ(item.data2, 0);
    EXPECT_EQ(item.data3, 0);
    EXPECT_LE(item.rect.right, 903);
    EXPECT_LE(item.rect.bottom, 236);
  }
  // 120 distinct codes for 120 items means no two items share data.
  EXPECT_EQ(codes.size(), 120u);
}

TEST(KeyFuncCatalogue, CheckMarkFollowsAllThreeValues) {
  KeyFuncControl k(nullptr, 66, kPicker);
  k.InitItemInfo();
  k.SetItemCheckByItemData(0x2C, 0, 0);
  // The check lands on the item whose data, second and third values all match.
  EXPECT_EQ(k.GetCheckedIndex(), IndexOf(k, 0x2C));
  k.SetItemCheckByItemData(0x2C, 1, 0);  // a second value no item has
  // A second value that matches no item clears the check to -1.
  EXPECT_EQ(k.GetCheckedIndex(), -1);
  k.SetItemCheckByItemData(0xEE, 0, 0);
  // Item 4, an icon item, holds data 0xEE.
  EXPECT_EQ(k.GetCheckedIndex(), 4);
  k.SetItemCheckByItemData(0, 0, 0);
  EXPECT_EQ(k.GetCheckedIndex(), -1);
  // SetItemDesc finds the item by its data and replaces its label.
  k.SetItemDesc(0xEE, L"Play/Pause");
  EXPECT_EQ(k.GetItem(4).desc, L"Play/Pause");
  k.ClearItems();
  EXPECT_EQ(k.GetItemCount(), 0);
}

TEST(KeyFuncPress, ItemPressReportsAndGivesItsData) {
  TestParent parent;
  KeyFuncControl k(&parent, 66, kPicker);
  k.InitItemInfo();
  int unused = 7, data = -5, data2 = -5, data3 = -5;
  CString desc = L"untouched";
  EXPECT_FALSE(k.GetCurItemData(unused, data, data2, data3, desc));  // nothing pressed yet
  // A failed call leaves the outputs unchanged.
  EXPECT_EQ(data, -5);

  int enter = IndexOf(k, 0x58);
  CPoint at = Centre(k.GetItemRect(enter));
  k.OnLButtonDown(MK_LBUTTON, at);  // no move before: the press finds its item itself
  k.OnLButtonUp(0, at);
  ASSERT_EQ(parent.notes.size(), 2u);
  // The press reports code 1 and the release code 2, each with the item index in wParam.
  EXPECT_EQ(parent.notes[0], (TestParent::Note{66, 1, static_cast<WPARAM>(enter), 0}));
  EXPECT_EQ(parent.notes[1], (TestParent::Note{66, 2, static_cast<WPARAM>(enter), 0}));
  ASSERT_TRUE(k.GetCurItemData(unused, data, data2, data3, desc));
  // The first output keeps the value it was given, while the data and label come from the pressed
  // item.
  EXPECT_EQ(unused, 7);
  EXPECT_EQ(data, 0x58);
  EXPECT_EQ(desc, L"Enter");

  // A press in the gap between Esc and F1 hits nothing: -1, and no current item.
  parent.notes.clear();
  // The point is 50 pixels right and 50 down from the picker's corner, where no item lies; the
  // release sends no code 2.
  CPoint gap(kPicker.left + 50, kPicker.top + 50);
  k.OnLButtonDown(MK_LBUTTON, gap);
  k.OnLButtonUp(0, gap);
  ASSERT_EQ(parent.notes.size(), 1u);
  EXPECT_EQ(parent.notes[0], (TestParent::Note{66, 1, static_cast<WPARAM>(-1), 0}));
  data = -5;
  EXPECT_FALSE(k.GetCurItemData(unused, data, data2, data3, desc));
  // The empty press clears the current item, so the earlier Enter press is no longer returned.
  EXPECT_EQ(data, -5);
}

TEST(KeyFuncPress, ReleaseElsewhereOrDisabledCompletesNothing) {
  TestParent parent;
  KeyFuncControl k(&parent, 66, kPicker);
  k.InitItemInfo();
  k.OnLButtonDown(MK_LBUTTON, Centre(k.GetItemRect(IndexOf(k, 0x29))));
  k.OnLButtonUp(0, Centre(k.GetItemRect(IndexOf(k, 0x3A))));  // released over F1
  ASSERT_EQ(parent.notes.size(), 1u);
  // Only the press's code 1 is sent, since the release came over a different item.
  EXPECT_EQ(parent.notes[0].code, 1u);

  parent.notes.clear();
  k.SetEnabled(0);
  k.OnLButtonDown(MK_LBUTTON, Centre(k.GetItemRect(0)));
  // A disabled picker reports nothing for a press.
  EXPECT_TRUE(parent.notes.empty());
}

TEST(KeyFuncHover, FollowsThePointerAndLeavesOutside) {
  TestParent parent;
  KeyFuncControl k(&parent, 66, kPicker);
  k.InitItemInfo();
  int f5 = IndexOf(k, 0x3E);
  k.OnMouseMove(0, Centre(k.GetItemRect(f5)));
  EXPECT_EQ(k.GetHoverIndex(), f5);
  k.OnMouseMove(0, CPoint(kPicker.left + 50, kPicker.top + 50));  // gap
  // Over the gap, the hover index drops to -1.
  EXPECT_EQ(k.GetHoverIndex(), -1);
  k.OnMouseMove(0, Centre(k.GetItemRect(f5)));
  k.OnMouseMove(0, CPoint(5, 5));  // outside the control
  // Leaving the control also clears the hover.
  EXPECT_EQ(k.GetHoverIndex(), -1);
}

class KeyFuncWindow : public PageWindow {
 protected:
  void SetUp() override {
    PageWindow::SetUp();
    picker = Create<KeyFuncControl>(L"KeyFuncControl", 66, kPicker);
    ASSERT_NE(picker, nullptr);  // the page's factory knows the class
    picker->SetTextColor(0xFFDCDCDC);
    picker->SetFontWidth(10);
    picker->InitItemInfo();
  }
  KeyFuncControl* picker = nullptr;
};

TEST_F(KeyFuncWindow, IconItemShowsItsDescriptionAsTooltip) {
  picker->SetItemDesc(0xF9, L"My computer");
  PaintManager& pm = dlg.GetPaintManager();
  CPoint icon = Centre(picker->GetItemRect(0));
  Move(icon);
  Move(CPoint(icon.x + 1, icon.y));  // the second move over the same item shows it
  EXPECT_EQ(pm.GetTooltipText(), L"My computer");
  // The tooltip is tied to the picker's id, 66.
  EXPECT_EQ(pm.GetTooltipCtrlID(), 66u);
  Move(Centre(picker->GetItemRect(IndexOf(*picker, 0x29))));  // keys have no tooltip
  Move(Centre(picker->GetItemRect(IndexOf(*picker, 0x29))));
  // Hovering a key leaves no tooltip from the picker.
  EXPECT_NE(pm.GetTooltipCtrlID(), 66u);
  EXPECT_TRUE(pm.GetTooltipText().empty());
}

TEST_F(KeyFuncWindow, WheelOverThePickerDoesNotScrollThePage) {
  // A page shorter than the picker would scroll on the wheel.
  page->SetRect(CRect(0, 0, kWidth, 150));
  // The page is now 150 high, shorter than the picker, so its scroll bar shows.
  page->UpdateVirtualSize();
  ASSERT_TRUE(page->GetScrollVertical()->IsVisible());
  // The wheel over the picker leaves the page at position 0, while the picker's own OnScroll
  // returns 1.
  Wheel(Centre(picker->GetItemRect(0)), -3);
  EXPECT_EQ(page->GetScrollVertical()->GetPosition(), 0);
  EXPECT_EQ(picker->OnScroll(1, 1, Centre(picker->GetItemRect(0))), 1);
}

TEST_F(KeyFuncWindow, CheckedHoveredAndPlainItemsDraw) {
  int space = IndexOf(*picker, 0x2C), esc = IndexOf(*picker, 0x29), f1 = IndexOf(*picker, 0x3A);
  // Checks Space and hovers Esc, leaving F1 plain for comparison.
  picker->SetItemCheckByItemData(0x2C, 0, 0);
  Move(Centre(picker->GetItemRect(esc)));
  auto p = Paint();
  ASSERT_NE(p, nullptr);
  const ARGB select = Manager::GetSelectColor();
  CRect s = picker->GetItemRect(space), e = picker->GetItemRect(esc), f = picker->GetItemRect(f1);
  EXPECT_EQ(p->GetPixel(s.left + 3, s.top + 3), select);   // checked: select fill
  EXPECT_EQ(p->GetPixel(f.left + 3, f.top + 3), 0xFF515151u);  // plain fill
  EXPECT_EQ(p->GetPixel(f.left, f.top + 5), 0xFFB4B4B4u);   // frame
  EXPECT_EQ(p->GetPixel(e.left + 1, e.top + 5), select);    // hover: second outline
  // The same offset on plain F1 shows the fill, so the outline there appears only with hover.
  EXPECT_EQ(p->GetPixel(f.left + 1, f.top + 5), 0xFF515151u);
}

TEST(KeyFuncIcons, ShippedIconsLoadAndMissingOnesLeaveTheLabel) {
  // Loads from the shipped resources folder, where the icon files are.
  SkinManager skin(std::string(KEYSTREL_SOURCE_DIR) + "/resources/");
  KeyFuncControl k(nullptr, 66, kPicker);
  k.SetManager(&skin.pm);
  k.InitItemInfo();
  // Each of the 17 icon items gets an icon.
  for (int i = 0; i < 17; ++i) EXPECT_NE(k.GetItem(i).icon, nullptr) << i;

  SkinManager fixture;  // a skin without the icons
  KeyFuncControl bare(nullptr, 66, kPicker);
  bare.SetManager(&fixture.pm);
  bare.InitItemInfo();
  // On the fixture skin the first icon item's icon stays null.
  EXPECT_EQ(bare.GetItem(0).icon, nullptr);
}

}  // namespace
