// The steps of a macro as a three-column list: the key's name, "Key Down" or
// "Key Up", and the delay after the step in milliseconds, which the user can edit in
// place (a press in the delay column opens a digits-only editor of five characters;
// an empty field counts as 10).
//
// Notifications to the parent (wParam, lParam): 1 left press inside the list
// (selection after the press or -1, 0); 5 right release inside the list (row under the
// pointer or -1, 0); 29 a delay edit ended with a changed value (0, index; the step
// already holds the new delay). An edit ends before a press elsewhere changes the
// selection. Notifications of the inner scroll bar are passed on unchanged.
//
// Created from the class name "CRecordList" inside a panel. Window thread only; the
// step lock keeps drawing and list changes apart.
#pragma once

#include <korinui/CRowList.h>

#include <memory>
#include <vector>

// One macro step, owned by the list.
struct RecordItem {
  CString text;   // the key's name
  int type = 0;   // 2 key down, 3 key up
  int data = 0;   // the owner's value (not shown)
  int delay = 0;  // ms after this step
  CRect rect;     // where the row was last drawn (window coordinates)
};

class CRecordList : public CRowListOf<std::unique_ptr<RecordItem>> {
 public:
  // Columns, from the row's left: name, direction, delay.
  static constexpr int kTextX = 0, kTextWidth = 160;
  static constexpr int kTypeX = 180, kTypeWidth = 100;
  static constexpr int kDelayX = 300, kDelayWidth = 120;

  CRecordList(MObject* parent, UINT id, CRect rect, BOOL visible = 1, BOOL enabled = 1);
  ~CRecordList() override;

  // Appends a step, shows the end of the list; returns the new count - 1.
  int AddString(const CString& text, int type, int data, int delay);
  // Sets the delay of the last step (not of the selected one); false on an empty list.
  bool UpdateDelayTime(int delay);
  // The steps in order; the list keeps owning them.
  std::vector<RecordItem*> GetRecordItems();

  // Opens the delay editor over the selected row while the pointer is over it (needs
  // editing allowed, on by default, and the list enabled); 30.
  BOOL ShowEdit();

  // Row colours: outlines of the selected and hovered rows, text of other rows and of
  // those two.
  void SetRowColors(ARGB selection, ARGB hover, ARGB text, ARGB highlight);
  // Rows from `index` on (-1: none) draw their text in `colour` unless selected or
  // hovered: steps the owner marks as left out.
  void SetDimmedFrom(int index, ARGB colour);

  LRESULT OnControlLButtonDown(UINT flags, CPoint pt) override;
  LRESULT OnControlRButtonUp(UINT flags, CPoint pt) override;

 protected:
  void DrawRow(Painter& g, int index, CRect row, TextFormat format, bool editing) override;
  CRect EditorRect(int index) const override;
  void CommitEdit(int index, const CString& text) override;

 private:
  ARGB selectionColor_;
  ARGB hoverColor_ = 0xFF8C8C8C;
  ARGB textBrush_ = 0xFFC8C8C8;
  ARGB highlightBrush_ = 0xFFFFFFFF;
  int dimmedFrom_ = -1;
  ARGB dimBrush_ = 0xFF6E6E6E;
};
