/*
 * Shows a list of named rows, each with text, an image index and an LPARAM value, and an in-place
 * rename editor. Rows are kept by value in items_ under rowsLock_. Inserting before the selected,
 * hovered or edited row shifts that mark so it stays on its row. A left press selects and reports
 * a press, a left release reports a click, and a right release selects the row under the pointer,
 * even none, and reports it. ShowEdit opens the editor over the selected row's text area.
 * CommitEdit stores a changed name and notifies the parent.
 */
#include "ControlRegistrar.h"
#include <korinui/DListBox.h>
#include <korinui/Notify.h>
#include <korinui/MRender.h>
#include <korinui/Manager.h>
#include <korinui/PaintManager.h>

#include "InPlaceRowEdit.h"
#include "RowScroller.h"

namespace {

constexpr int kTextIndent = 30;      // the row's text starts here; the bullet sits left of it
constexpr int kEditLimit = 10;       // characters a name may have
constexpr int kEditPadding = 4;      // between the editor's edge and its text
constexpr ARGB kEditBack = 0xFF080808;

}  // namespace

DListBox::DListBox(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : CRowListOf(parent, id, rect, visible, enabled),
      // The hover fill is the select colour at less than half strength, so the row
      // under the pointer never looks selected.
      hoverFill_((Manager::GetSelectColor() & 0x00FFFFFFu) | 0x70000000u),
      selectFill_(Manager::GetSelectColor()) {
  // Default colour for row text and for the editor's text.
  textColor_ = 0xFFE6E6E6;
  TextEditor& editor = edit_->Editor();
  editor.SetLimit(kEditLimit);
  editor.SetTextPadding(kEditPadding, kEditPadding);
}

DListBox::~DListBox() { edit_->Dismiss(); }

// ---- rows ----

int DListBox::AddString(const wchar_t* text, int image) { return InsertString(-1, text, image, 0); }

// Appends with the given item data; both AddString forms call InsertString with -1.
int DListBox::AddString(const wchar_t* text, LPARAM data, int image) {
  return InsertString(-1, text, image, data);
}

int DListBox::InsertString(int index, const wchar_t* text, int image, LPARAM data) {
  int count;
  {
    std::lock_guard<std::recursive_mutex> guard(rowsLock_);
    int size = static_cast<int>(items_.size());
    // -1 appends, and 0..size-1 inserts before that row; size itself is rejected, so with 3 rows
    // index 3 returns -1.
    if (index < -1 || index >= size) return -1;
    // A null text is stored as an empty name.
    ListItem item{text ? text : L"", image, data};
    if (index == -1) {
      items_.push_back(std::move(item));
    } else {
      items_.insert(items_.begin() + index, std::move(item));
      // Rows at and after the new one moved down: the marks follow their rows.
      if (cursel_ >= index) ++cursel_;
      // Example: with row 2 selected, inserting at 1 moves the selection to 3.
      if (hover_ >= index) ++hover_;
      edit_->OnRowInserted(index);
    }
    count = static_cast<int>(items_.size());
  }
  // Called after the lock is released, with true for toEnd for both appends and inserts.
  RowsChanged(true);
  return count - 1;
}

BOOL DListBox::SetItemData(int index, LPARAM data) {
  std::lock_guard<std::recursive_mutex> guard(rowsLock_);
  if (!ValidRow(index)) return 0;
  items_[index].data = data;
  return 1;
}

LPARAM DListBox::GetItemData(int index) {
  std::lock_guard<std::recursive_mutex> guard(rowsLock_);
  return ValidRow(index) ? items_[index].data : 0;
}

int DListBox::FindString(const wchar_t* text) {
  if (!text) return -1;
  std::lock_guard<std::recursive_mutex> guard(rowsLock_);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].text == text) return static_cast<int>(i);
  return -1;
}

int DListBox::FindItemData(LPARAM data) {
  std::lock_guard<std::recursive_mutex> guard(rowsLock_);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].data == data) return static_cast<int>(i);
  // Returns the first row carrying this data, or -1 if none does.
  return -1;
}

CString DListBox::GetItemText(int index) {
  std::lock_guard<std::recursive_mutex> guard(rowsLock_);
  // An invalid index gives an empty string.
  return ValidRow(index) ? items_[index].text : CString();
}

BOOL DListBox::ModifyItemString(int index, const wchar_t* text) {
  std::lock_guard<std::recursive_mutex> guard(rowsLock_);
  if (!ValidRow(index)) return 0;
  items_[index].text = text ? text : L"";
  return 1;
}

// An invalid index gives an empty rectangle.
CRect DListBox::GetItemRect(int index) { return ValidRow(index) ? rows_->RowRect(index) : CRect(); }

DListBox::ListItem DListBox::GetItem(int index) {
  std::lock_guard<std::recursive_mutex> guard(rowsLock_);
  // Returns a copy of the row, or a default ListItem for an invalid index.
  return ValidRow(index) ? items_[index] : ListItem{};
}

// ---- selection ----

void DListBox::SetCurData(LPARAM data) {
  // Unknown data leaves the selection unchanged.
  int index = FindItemData(data);
  if (index >= 0) SetCurSel(index);
}

// With nothing selected, GetItemData's invalid-index result of 0 is returned.
LPARAM DListBox::GetCurData() { return GetItemData(cursel_); }

// ---- in-place rename ----

BOOL DListBox::SetEditImage(const wchar_t* path, int frames) {
  if (!path || !manager_) return 0;
  // The image is registered through the manager, so this fails without one.
  ImgResInfo* info = manager_->AddImgResInfo(path, frames);
  if (!info) return 0;
  editImage_ = info->image;
  editFrameWidth_ = info->frameWidth;
  editFrameHeight_ = info->height;
  editFrames_ = info->frames;
  // The skin draws the editor's box; the editor itself only draws text and caret.
  edit_->Editor().SetBackColor(0);
  edit_->Editor().SetFrameColor(0);
  UpdateControl(1);
  return 1;
}

CRect DListBox::EditorRect(int index) const {
  CRect row = rows_->RowRect(index);
  if (row.IsRectEmpty()) return row;
  // The editor starts kEditPadding left of the text indent, so its padded text lines up with the
  // row text at 30. For a row spanning 0..200 it covers 26..196, 3 pixels in from top and bottom.
  return CRect(row.left + kTextIndent - kEditPadding, row.top + 3, row.right - kEditPadding, row.bottom - 3);
}

BOOL DListBox::ShowEdit() {
  int index = cursel_;
  // Opens on the selected row whatever the pointer is over.
  if (!editEnabled_ || !enabled_ || !ValidRow(index)) return 0;
  TextEditor& editor = edit_->Editor();
  editor.SetFont(GetGDIFont().family, fontSize_, fontStyle_);
  editor.SetTextColor(textColor_);
  // Without an edit skin, the editor paints its own dark back.
  if (!editImage_) editor.SetBackColor(kEditBack);
  return OpenEditor(index, GetItemText(index)) ? 1 : 0;
}

void DListBox::CommitEdit(int index, const CString& text) {
  bool changed = false;
  {
    std::lock_guard<std::recursive_mutex> guard(rowsLock_);
    if (ValidRow(index) && items_[index].text != text) {
      items_[index].text = text;
      changed = true;
    }
  }
  UpdateControl(1);
  if (changed) SendMessageW(korinui::kNotifyEditClosed, 0, index);
}

// ---- control overrides ----

LRESULT DListBox::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_ || !GetRect().PtInRect(pt)) return 0;
  pointerInside_ = true;
  int row = rows_->RowAt(pt);
  // The edit ends first, so its report still finds the edited row selected.
  edit_->CloseUnlessRow(row);
  // A press below the last row keeps the selection but still repaints.
  if (row >= 0) {
    cursel_ = row;
    SendMessageW(korinui::kNotifyPress, static_cast<WPARAM>(row), 0);
  }
  UpdateControl(1);
  return 1;
}

LRESULT DListBox::OnControlLButtonUp(UINT, CPoint pt) {
  if (!enabled_) return 0;
  int row = rows_->RowAt(pt);
  // A release over no row is not consumed and changes nothing.
  if (row < 0) return 0;
  cursel_ = row;
  SendMessageW(korinui::kNotifyClick, static_cast<WPARAM>(row), 0);
  return 1;
}

LRESULT DListBox::OnControlRButtonUp(UINT, CPoint pt) {
  if (!enabled_ || !GetRect().PtInRect(pt)) return 0;
  int row = rows_->RowAt(pt);
  edit_->CloseUnlessRow(row);
  bool changed = row != cursel_;
  // A right press on no row clears the selection, and -1 is still reported.
  cursel_ = row;
  SendMessageW(korinui::kNotifyRightClickItem, static_cast<WPARAM>(row), 0);
  if (changed) UpdateControl(1);
  return 1;
}

void DListBox::DrawRow(Painter& g, int index, CRect row, TextFormat format, bool editing) {
  // The selected fill takes precedence over the hover fill on the same row.
  if (index == cursel_) g.FillRect(row, selectFill_);
  else if (index == hover_) g.FillRect(row, hoverFill_);
  if (image_ && frameWidth_ > 0) {
    // The selected row uses the strip's second frame when there is one; other rows use the first.
    int frame = (index == cursel_ && frameCount_ > 1) ? 1 : 0;
    MRender::DrawImageFrame(g, image_.get(), row, frame * frameWidth_, 0, frameWidth_, frameHeight_, 6);
  }
  if (editing) {
    if (editImage_ && editFrameWidth_ > 0) {
      // The edit skin uses its third frame when it has at least three, else its last: 2 frames
      // give index 1, and 1 frame gives index 0.
      int frame = editFrames_ >= 3 ? 2 : editFrames_ - 1;
      MRender::DrawImageFrame(g, editImage_.get(), EditorRect(index), frame * editFrameWidth_, 0, editFrameWidth_,
                              editFrameHeight_, 6);
    }
    return;  // the editor draws the text
  }
  // Names start kTextIndent pixels in, right of the image.
  row.left += kTextIndent;
  format.hAlign = 0;
  g.DrawText(items_[index].text, row, format, textColor_);
}

const ControlRegistrar g_registrar(L"DListBox", ConstructControl<DListBox>);
