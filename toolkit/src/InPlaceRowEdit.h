// The in-place editor of one row of a list (the rename of DListBox, the delay of
// CRecordList): which row is edited, opening over the row, and the three roads that
// end an edit: Enter or focus loss report the text to the owner, Escape and Dismiss
// drop it. The list decides itself when a press ends the edit (a press on the edited
// row keeps it open), so the editor does not close on outside presses by itself.
// Window thread only.
#pragma once

#include <korinui/TextEditor.h>

#include <functional>

class PaintManager;

class InPlaceRowEdit {
 public:
  // Called with the edited row and the final text when an edit ends without Escape.
  using Commit = std::function<void(int index, const CString& text)>;

  InPlaceRowEdit();
  void SetCommit(Commit commit) { commit_ = std::move(commit); }
  TextEditor& Editor() { return editor_; }

  // Opens over `rect` for row `index` with `text`. An edit of another row ends first
  // and reports. False when the editor cannot open (no window).
  bool Open(PaintManager* manager, int index, CRect rect, const CString& text);
  bool IsOpen() const { return index_ >= 0 && editor_.IsOpen(); }
  int Index() const { return IsOpen() ? index_ : -1; }
  // Ends the edit and reports it; nothing when none is open.
  void Close();
  // Ends the edit without a report.
  void Dismiss();
  // Closes unless `index` is the edited row (a press on the list).
  void CloseUnlessRow(int index);
  // The owner lost the toolkit focus. A press inside the list also takes the focus from
  // it on its way down the tree; that press decides itself, so only a loss while the
  // pointer is elsewhere ends the edit.
  void OnFocusLost(bool pointerInList);

  // Keep the edited row when the owner's rows move: a removed edited row drops the
  // edit; rows inserted or removed before it shift it.
  void OnRowInserted(int index);
  void OnRowRemoved(int index);

 private:
  TextEditor editor_;
  Commit commit_;
  int index_ = -1;
};
