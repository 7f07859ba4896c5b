// The scheme the toolkit's editable lists share (DListBox, CRecordList): rows of one
// height drawn by the list itself, a selection and a hover row, a vertical scroll bar
// whose range is the rows' total height, a wheel step of ten line steps, and one
// in-place editor over a row that ends on Enter, on focus loss or on a press on
// another row (a press on the edited row keeps it open), Escape dropping the edit.
//
// Window thread only. A derived list keeps its rows under the base's row lock and tells
// the base when their number changes (RowsChanged).
#pragma once

#include <korinui/MPanel.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class InPlaceRowEdit;
class RowScroller;
class TextEditor;

class CRowList : public MPanel {
 public:
  CRowList(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
  ~CRowList() override;

  int GetItemCount();
  // Remove rows; the selection and hover are cleared, an edit of a removed row is
  // dropped (rows after it keep theirs). 0 for an invalid index.
  BOOL DeleteItem(int index);
  void DeleteAllItems();
  // Exchanges two valid, different rows.
  BOOL SwapItem(int a, int b);

  // -1 clears the selection; other invalid indexes are ignored. Repaints on a change.
  void SetCurSel(int index);
  int GetCurSel() const { return cursel_; }
  int GetHoverIndex() const { return hover_; }
  void SetItemHeight(int height);
  int GetItemHeight() const;
  // Pixels scrolled out at the top; setting it (0 shows the first rows) lets an
  // owner that fills the list again keep the view (adding rows shows the last ones).
  int GetScrollPosition();
  void SetScrollPosition(int position);

  // Whether the in-place editor may open.
  void EnableShowEdit(int enable);
  int IsShowEditEnabled() const { return editEnabled_; }
  // Ends an open edit as focus loss would (the list reports a changed value).
  void HideEdit();
  int GetEditIndex() const;
  TextEditor& GetEditor();

  // The rows that can be seen, each through DrawRow, clipped to the list.
  void DrawControl(HDC& hdc, CRect clip) override;
  LRESULT SetControlFocus(int focus) override;
  void SetControlRect(CRect rect) override;
  void SetControlVisible(int visible) override;
  void SetControlEnabled(int enabled) override;
  // Follows the pointer: the hover row, and whether the pointer is over the list.
  LRESULT OnControlMouseMove(UINT flags, CPoint pt) override;
  // Ten line steps while the rows do not fit; not handled otherwise.
  LRESULT OnControlScroll(int kind, UINT direction, CPoint pt) override;
  // Inner children's notifications go on to the parent unchanged.
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The derived list's rows; called with rowsLock_ held and valid indexes.
  virtual int RowCount() const = 0;
  virtual void EraseRow(int index) = 0;
  virtual void ClearRows() = 0;
  virtual void SwapRows(int a, int b) = 0;
  // Draws row `index` into `row`; `format` is the list's font, centred vertically.
  // `editing`: the editor is open over this row and draws its own text.
  virtual void DrawRow(Painter& g, int index, CRect row, TextFormat format, bool editing) = 0;
  // The editor's rectangle over row `index` (window coordinates).
  virtual CRect EditorRect(int index) const = 0;
  // An edit of row `index` ended with `text` (not for Escape).
  virtual void CommitEdit(int index, const CString& text) = 0;

  bool ValidRow(int index) { return index >= 0 && index < GetItemCount(); }
  // The row count changed: new scroll range (`toEnd` shows the last rows), repaint.
  void RowsChanged(bool toEnd);
  // Opens the editor over row `index` with `text` and tells the parent (30, lParam =
  // index); false when it cannot open.
  bool OpenEditor(int index, const CString& text);
  // Moves an open editor after rows moved.
  void PlaceEditor();

  std::recursive_mutex rowsLock_;  // guards the derived list's rows against drawing
  std::unique_ptr<RowScroller> rows_;
  std::unique_ptr<InPlaceRowEdit> edit_;
  int hover_ = -1;
  int cursel_ = -1;
  bool pointerInside_ = false;
  int editEnabled_ = 0;
};

// A row list whose rows are the `Row` values of one vector (guarded by rowsLock_).
template <class Row>
class CRowListOf : public CRowList {
 public:
  using CRowList::CRowList;

 protected:
  int RowCount() const override { return static_cast<int>(items_.size()); }
  void EraseRow(int index) override { items_.erase(items_.begin() + index); }
  void ClearRows() override { items_.clear(); }
  void SwapRows(int a, int b) override { std::swap(items_[a], items_[b]); }

  std::vector<Row> items_;
};
