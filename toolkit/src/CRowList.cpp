/*
 * Serves as the shared base of the row lists. It owns a RowScroller that gives row rectangles, hit
 * rows, the visible range and wheel scrolling, and an InPlaceRowEdit for the edited row. It tracks
 * the selected (cursel_) and hovered (hover_) rows, and draws the visible rows by calling the
 * subclass's DrawRow while holding rowsLock_. Row storage, EditorRect and CommitEdit come from the
 * subclass. Any change in row count goes through RowsChanged, which resizes the scroller, moves
 * the editor and repaints. An open edit ends on hide, disable, wheel scroll, a scrollbar position
 * change, or focus loss while the pointer is elsewhere.
 */
#include <korinui/CRowList.h>
#include <korinui/Notify.h>
#include <korinui/PaintManager.h>

#include "InPlaceRowEdit.h"
#include "RowScroller.h"

#include <algorithm>

CRowList::CRowList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MPanel(parent, id, rect, visible, enabled),
      rows_(std::make_unique<RowScroller>(*this)),
      edit_(std::make_unique<InPlaceRowEdit>()) {
  // Ended edits reach the subclass's CommitEdit; the lambda holds this, so the destructor
  // dismisses the editor first.
  edit_->SetCommit([this](int index, const CString& text) { CommitEdit(index, text); });
}

// Dismiss drops any open edit without a report, so no commit can reach a list being destroyed.
CRowList::~CRowList() { edit_->Dismiss(); }

int CRowList::GetItemCount() {
  std::lock_guard<std::recursive_mutex> guard(rowsLock_);
  return RowCount();
}

BOOL CRowList::DeleteItem(int index) {
  {
    std::lock_guard<std::recursive_mutex> guard(rowsLock_);
    if (!ValidRow(index)) return 0;
    EraseRow(index);
    // Deleting any row clears selection and hover; the edit drops if its row went, or shifts up if
    // an earlier row went.
    hover_ = cursel_ = -1;
    edit_->OnRowRemoved(index);
  }
  RowsChanged(false);
  return 1;
}

void CRowList::DeleteAllItems() {
  // The edit is dropped before the rows go, so no commit arrives for a row that no longer exists.
  edit_->Dismiss();
  {
    std::lock_guard<std::recursive_mutex> guard(rowsLock_);
    ClearRows();
    hover_ = cursel_ = -1;
  }
  RowsChanged(false);
}

BOOL CRowList::SwapItem(int a, int b) {
  {
    std::lock_guard<std::recursive_mutex> guard(rowsLock_);
    // Swapping a row with itself, or with an index out of range, does nothing and returns 0.
    if (a == b || !ValidRow(a) || !ValidRow(b)) return 0;
    SwapRows(a, b);
  }
  UpdateControl(1);
  return 1;
}

void CRowList::RowsChanged(bool toEnd) {
  // GetItemCount takes rowsLock_ itself; the recursive mutex allows calling this while already
  // holding it.
  rows_->SetRowCount(GetItemCount(), toEnd);
  PlaceEditor();
  UpdateControl(1);
}

void CRowList::SetCurSel(int index) {
  // -1 clears the selection; any other invalid index, or the current one, is ignored.
  if ((index != -1 && !ValidRow(index)) || index == cursel_) return;
  cursel_ = index;
  UpdateControl(1);
}

void CRowList::SetItemHeight(int height) {
  // Zero or negative heights are ignored.
  if (height <= 0) return;
  rows_->SetRowHeight(height);
  RowsChanged(false);
}

int CRowList::GetScrollPosition() { return GetScrollVertical()->GetPosition(); }

void CRowList::SetScrollPosition(int position) {
  GetScrollVertical()->SetPosition(position);
  // The open editor follows its row to the new scroll position.
  PlaceEditor();
  UpdateControl(1);
}

int CRowList::GetItemHeight() const { return rows_->GetRowHeight(); }

void CRowList::EnableShowEdit(int enable) {
  editEnabled_ = enable;
  if (!enable) edit_->Close();
}

void CRowList::HideEdit() { edit_->Close(); }
int CRowList::GetEditIndex() const { return edit_->Index(); }
TextEditor& CRowList::GetEditor() { return edit_->Editor(); }

bool CRowList::OpenEditor(int index, const CString& text) {
  // Losing the focus ends the edit, so the list holds it while the edit is open. It
  // takes it first: the focus leaving an ancestor passes through this list too.
  if (manager_) manager_->SetFocusControl(this);
  // On failure the list has already taken the focus, but no repaint or notification follows.
  if (!edit_->Open(manager_, index, EditorRect(index), text)) return false;
  UpdateControl(1);
  SendMessageW(korinui::kNotifyEditOpened, 0, index);
  return true;
}

void CRowList::PlaceEditor() {
  if (edit_->IsOpen()) edit_->Editor().SetRect(EditorRect(edit_->Index()));
}

void CRowList::DrawControl(HDC& hdc, CRect) {
  if (!hdc) return;
  hdc->Save();
  // Clipping keeps partly visible rows from painting outside the control.
  hdc->ClipRect(GetRect());
  TextFormat format = GetGDIFont();
  format.vAlign = 4;
  int editing = edit_->Index();
  {
    std::lock_guard<std::recursive_mutex> guard(rowsLock_);
    // Never past the last row; with no rows it is -1 and nothing is drawn.
    int last = std::min(rows_->LastVisible(), RowCount() - 1);
    // The edited row is flagged so the subclass leaves its text to the editor.
    for (int i = rows_->FirstVisible(); i <= last; ++i) DrawRow(*hdc, i, rows_->RowRect(i), format, i == editing);
  }
  hdc->Restore();
}

LRESULT CRowList::SetControlFocus(int focus) {
  // pointerInside_ comes from the last mouse move or press, and decides whether losing the focus
  // ends the edit.
  if (!focus) edit_->OnFocusLost(pointerInside_);
  return MPanel::SetControlFocus(focus);
}

void CRowList::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  rows_->Reapply();  // the panel measured its (row-less) children: the rows set the height
  PlaceEditor();
}

void CRowList::SetControlVisible(int visible) {
  if (!visible) edit_->Close();
  MPanel::SetControlVisible(visible);
}

void CRowList::SetControlEnabled(int enabled) {
  if (!enabled) edit_->Close();
  MPanel::SetControlEnabled(enabled);
}

LRESULT CRowList::OnControlMouseMove(UINT, CPoint pt) {
  pointerInside_ = GetRect().PtInRect(pt);
  // A disabled list hovers no row.
  int row = enabled_ ? rows_->RowAt(pt) : -1;
  if (row != hover_) {
    hover_ = row;
    UpdateControl(1);
  }
  return pointerInside_;
}

LRESULT CRowList::OnControlScroll(int, UINT direction, CPoint) {
  if (!enabled_) return 0;
  // When the wheel moved nothing, the edit stays open and the event is not consumed.
  if (!rows_->Wheel(direction)) return 0;
  edit_->Close();  // the edited row moved away from under its editor
  return 1;
}

LRESULT CRowList::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // Dragging the list's scroll bar ends the edit; every message is then passed on to the parent.
  if (id == vbar_->GetControlID() && code == korinui::kNotifyPosition) edit_->Close();
  return parent_ ? parent_->OnBaseMessage(id, code, wParam, lParam) : 0;
}
