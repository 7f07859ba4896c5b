/*
 * Shows a list of recorded steps, each with a text, a key type, a data value and a delay, and an
 * in-place editor on the delay column. Steps live in items_ as owned pointers guarded by
 * rowsLock_. Every change to the row count goes through RowsChanged after the lock is released. A
 * press in the delay column of the selected row under the pointer opens the editor with the
 * current delay. Committing parses the digits back and notifies the parent only when the value
 * changed. DrawRow outlines selected and hovered rows, dims rows from dimmedFrom_ on, and leaves
 * the delay blank while it is being edited.
 */
#include "ControlRegistrar.h"
#include <korinui/CRecordList.h>
#include <korinui/Notify.h>
#include <korinui/Manager.h>
#include <korinui/TextEditor.h>

#include "InPlaceRowEdit.h"
#include "RowScroller.h"

#include <cwchar>
#include <string>

namespace {

// With five decimal digits the largest delay is 99999, well inside an int.
constexpr int kDelayDigits = 5;
constexpr const wchar_t* kEmptyDelay = L"10";  // what a cleared field stands for

// Only types 2 and 3 have a label; any other type shows an empty column.
const wchar_t* TypeText(int type) {
  switch (type) {
    case 2: return L"Key Down";
    case 3: return L"Key Up";
    default: return L"";
  }
}

}  // namespace

CRecordList::CRecordList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : CRowListOf(parent, id, rect, visible, enabled), selectionColor_(Manager::GetSelectColor()) {
  // The delay editor is enabled by default; EnableShowEdit can turn it off.
  editEnabled_ = 1;
  TextEditor& editor = edit_->Editor();
  editor.SetLimit(kDelayDigits);
  editor.SetDigitsOnly(true);
}

CRecordList::~CRecordList() { edit_->Dismiss(); }

// ---- steps ----

int CRecordList::AddString(const CString& text, int type, int data, int delay) {
  int count;
  {
    std::lock_guard<std::recursive_mutex> guard(rowsLock_);
    auto item = std::make_unique<RecordItem>();
    item->text = text;
    item->type = type;
    item->data = data;
    item->delay = delay;
    items_.push_back(std::move(item));
    count = static_cast<int>(items_.size());
  }
  // Called after the lock is released, with true for toEnd.
  RowsChanged(true);
  // The index of the appended row: the fourth step added returns 3.
  return count - 1;
}

// Only the last step's delay changes; false on an empty list, and true with no repaint when the
// value is already equal.
bool CRecordList::UpdateDelayTime(int delay) {
  {
    std::lock_guard<std::recursive_mutex> guard(rowsLock_);
    if (items_.empty()) return false;
    if (items_.back()->delay == delay) return true;
    items_.back()->delay = delay;
  }
  UpdateControl(1);
  return true;
}

// The pointers belong to items_ and stay valid only while those rows stay in the list.
std::vector<RecordItem*> CRecordList::GetRecordItems() {
  std::lock_guard<std::recursive_mutex> guard(rowsLock_);
  std::vector<RecordItem*> list;
  list.reserve(items_.size());
  for (auto& item : items_) list.push_back(item.get());
  return list;
}

void CRecordList::SetRowColors(ARGB selection, ARGB hover, ARGB text, ARGB highlight) {
  selectionColor_ = selection;
  hoverColor_ = hover;
  textBrush_ = text;
  highlightBrush_ = highlight;
  UpdateControl(1);
}

// ---- delay editor ----

CRect CRecordList::EditorRect(int index) const {
  CRect row = rows_->RowRect(index);
  if (row.IsRectEmpty()) return row;
  // The delay column, shrunk 2 pixels at top and bottom and cut at the row's right edge; an empty
  // row rect is returned as is.
  int right = row.left + kDelayX + kDelayWidth;
  return CRect(row.left + kDelayX, row.top + 2, right < row.right ? right : row.right, row.bottom - 2);
}

BOOL CRecordList::ShowEdit() {
  int index = cursel_;
  // The editor opens only on the selected row while the pointer is over that same row.
  if (!editEnabled_ || !enabled_ || !ValidRow(index) || hover_ != index) return 0;
  int delay;
  {
    std::lock_guard<std::recursive_mutex> guard(rowsLock_);
    delay = items_[index]->delay;
  }
  TextEditor& editor = edit_->Editor();
  editor.SetFont(GetGDIFont().family, fontSize_, fontStyle_);
  editor.SetTextColor(highlightBrush_);
  // The editor starts with the stored delay as decimal text, e.g. 250 becomes "250".
  return OpenEditor(index, std::to_wstring(delay)) ? 1 : 0;
}

void CRecordList::CommitEdit(int index, const CString& text) {
  // Digits only and at most five of them, so the value always fits.
  int delay = static_cast<int>(std::wcstol((text.empty() ? kEmptyDelay : text.c_str()), nullptr, 10));
  bool changed = false;
  {
    std::lock_guard<std::recursive_mutex> guard(rowsLock_);
    if (ValidRow(index) && items_[index]->delay != delay) {
      items_[index]->delay = delay;
      changed = true;
    }
  }
  UpdateControl(1);
  // The parent hears of the edit only when the delay really changed, and after the lock is
  // released.
  if (changed) SendMessageW(korinui::kNotifyEditClosed, 0, index);
}

// ---- mouse ----

LRESULT CRecordList::OnControlLButtonDown(UINT, CPoint pt) {
  if (!enabled_ || !GetRect().PtInRect(pt)) return 0;
  pointerInside_ = true;
  // With no row under the point this is negative, and the press then clears both selection and
  // hover.
  int row = rows_->RowAt(pt);
  // The edit ends first, so its report still finds the edited step selected.
  edit_->CloseUnlessRow(row);
  bool changed = row != cursel_;
  hover_ = row;
  cursel_ = row;
  int x = pt.x - GetRect().left;
  // x is measured from the control's left edge, so only a press inside the delay column of a real
  // row tries to open the editor.
  if (row >= 0 && x >= kDelayX && x < kDelayX + kDelayWidth) ShowEdit();
  // The press is reported even when no row was hit, with the negative row index cast to WPARAM.
  SendMessageW(korinui::kNotifyPress, static_cast<WPARAM>(cursel_), 0);
  if (changed) UpdateControl(1);
  return 1;
}

LRESULT CRecordList::OnControlRButtonUp(UINT, CPoint pt) {
  if (!enabled_ || !GetRect().PtInRect(pt)) return 0;
  // A right click reports the row under the pointer but leaves the selection and hover as they
  // are.
  SendMessageW(korinui::kNotifyRightClickItem, static_cast<WPARAM>(rows_->RowAt(pt)), 0);
  return 1;
}

// ---- drawing ----

void CRecordList::SetDimmedFrom(int index, ARGB colour) {
  dimmedFrom_ = index;
  dimBrush_ = colour;
  UpdateControl(1);
}

void CRecordList::DrawRow(Painter& g, int index, CRect row, TextFormat format, bool editing) {
  // Each drawn step records the rectangle it was last painted in.
  RecordItem& item = *items_[index];
  item.rect = row;
  // With dimmedFrom_ = 3, rows 3 and later use dimBrush_; a negative value dims nothing, and
  // selection or hover overrides the dimming.
  ARGB text = dimmedFrom_ >= 0 && index >= dimmedFrom_ ? dimBrush_ : textBrush_;
  if (index == cursel_ || index == hover_) {
    // A pen outline of (width - 2, height - 1) from the row's top left.
    g.DrawRect(CRect(row.left, row.top, row.right - 1, row.bottom), index == cursel_ ? selectionColor_ : hoverColor_,
               1.0f);
    text = highlightBrush_;
  }
  format.hAlign = 1;
  auto column = [&](int x, int width) { return CRect(row.left + x, row.top, row.left + x + width, row.bottom); };
  g.DrawText(item.text, column(kTextX, kTextWidth), format, text);
  g.DrawText(TypeText(item.type), column(kTypeX, kTypeWidth), format, text);
  // While its delay is being edited, the row leaves that column to the editor.
  if (!editing) g.DrawText(std::to_wstring(item.delay), column(kDelayX, kDelayWidth), format, text);
}

const ControlRegistrar g_registrar(L"CRecordList", ConstructControl<CRecordList>);
