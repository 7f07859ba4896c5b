#include "InPlaceRowEdit.h"

InPlaceRowEdit::InPlaceRowEdit() {
  editor_.SetCloseOnOutsidePress(false);
  editor_.SetCloseHandler([this](const TextEditor::Result& result) {
    int index = index_;
    index_ = -1;
    if (result.cancelled || index < 0 || !commit_) return;
    // The owner may reopen the editor or go away while it handles the edit.
    Commit commit = commit_;
    commit(index, result.text);
  });
}

bool InPlaceRowEdit::Open(PaintManager* manager, int index, CRect rect, const CString& text) {
  if (index < 0) return false;
  if (IsOpen() && index_ != index) Close();
  if (!editor_.Open(manager, rect, text)) {
    index_ = -1;
    return false;
  }
  index_ = index;
  return true;
}

void InPlaceRowEdit::Close() {
  // The report clears the row (and may open the editor on another one).
  if (editor_.IsOpen()) editor_.Close(false);
  else index_ = -1;
}

void InPlaceRowEdit::Dismiss() {
  editor_.Dismiss();
  index_ = -1;
}

void InPlaceRowEdit::CloseUnlessRow(int index) {
  if (IsOpen() && index != index_) Close();
}

void InPlaceRowEdit::OnFocusLost(bool pointerInList) {
  if (IsOpen() && !pointerInList) Close();
}

void InPlaceRowEdit::OnRowInserted(int index) {
  if (IsOpen() && index <= index_) ++index_;
}

void InPlaceRowEdit::OnRowRemoved(int index) {
  if (!IsOpen()) return;
  if (index == index_) Dismiss();
  else if (index < index_) --index_;
}
