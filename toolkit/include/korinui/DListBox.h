// A vertical list of text rows of one height with per-row data, a selection, a hover
// highlight, a vertical scroll bar and in-place renaming of the selected row.
//
// Notifications to the parent (wParam, lParam): 1 left press on a row (index, 0);
// 2 left release on a row (index, 0); 5 right release inside the list (row under the
// pointer or -1, 0); 30 rename editor opened (0, index); 29 rename ended with a changed
// text (0, index; the row already shows the new text). An edit ends before a press on
// another row changes the selection, so the selection still names the edited row when
// 29 arrives. Notifications of the inner scroll bar are passed on unchanged.
//
// Created from the class name "DListBox" inside a panel. Window thread only; the item
// lock keeps drawing and list changes apart.
#pragma once

#include <korinui/CRowList.h>

#include <vector>

// One row of a DListBox, owned by the list.
struct DListBoxItem {
  CString text;
  int image = -1;  // index into an image list (none here: -1)
  LPARAM data = 0;
};

class DListBox : public CRowListOf<DListBoxItem> {
 public:
  using ListItem = DListBoxItem;

  DListBox(MObject* parent, UINT id, CRect rect, BOOL visible = 1, BOOL enabled = 1);
  ~DListBox() override;

  // Append; return the new count - 1.
  int AddString(const wchar_t* text, int image = -1);
  int AddString(const wchar_t* text, LPARAM data, int image);
  // Inserts before `index` (-1 appends) and shows the end of the list. Returns the new
  // count - 1 (not the position of the new row), -1 for an index outside -1..count-1.
  // The selection, hover and an open edit keep naming the rows they named.
  int InsertString(int index, const wchar_t* text, int image = -1, LPARAM data = 0);

  // Invalid indexes do nothing and give 0, -1, an empty text or an empty rectangle.
  BOOL SetItemData(int index, LPARAM data);
  LPARAM GetItemData(int index);
  int FindString(const wchar_t* text);  // exact match, -1 when none
  int FindItemData(LPARAM data);
  CString GetItemText(int index);
  // Replaces the row's text without repainting.
  BOOL ModifyItemString(int index, const wchar_t* text);
  // The row's rectangle in window coordinates as it is drawn now.
  CRect GetItemRect(int index);
  ListItem GetItem(int index);

  // Selects the first row with `data` (no change when none has it).
  void SetCurData(LPARAM data);
  LPARAM GetCurData();  // 0 when nothing is selected

  // Row background strip (frame 0 normal, 1 selected), drawn as a nine-grid.
  using MPanel::SetImage;
  // The rename editor's box (its third frame, the focused look, or the last one),
  // drawn as a nine-grid behind the editor's text.
  BOOL SetEditImage(const wchar_t* path, int frames);
  // Opens the rename editor over the selected row (needs editing allowed, the list
  // enabled and a selection) with the keyboard, the list holding the focus; 30.
  BOOL ShowEdit();

  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlLButtonUp(UINT flags, CPoint pt) override;
  LRESULT OnControlRButtonUp(UINT flags, CPoint pt) override;

 protected:
  void DrawRow(Painter& g, int index, CRect row, TextFormat format, bool editing) override;
  CRect EditorRect(int index) const override;
  void CommitEdit(int index, const CString& text) override;

 private:
  ARGB hoverFill_;
  ARGB selectFill_;
  std::shared_ptr<MImage> editImage_;
  int editFrameWidth_ = 0, editFrameHeight_ = 0, editFrames_ = 0;
};
