// What the key-assignment logic shows and reads on the key tab: a narrow view
// of its on-screen keyboard, its key function picker, its message box and its
// key menu. The page implements it over the toolkit; tests in memory. User-
// interface thread only.
#pragma once

#include <optional>
#include <string>

// The picker's clicked item: its code, second and third values and name.
struct PickerItem {
  int code = 0;
  int value2 = 0;
  int value3 = 0;
  std::wstring name;
};

class KeyAssignmentView {
 public:
  virtual ~KeyAssignmentView() = default;
  // Clears the picker mark, every key mark and every key label.
  virtual void ClearMarks() = 0;
  virtual void MarkKey(int keyCode, bool marked) = 0;
  virtual void SetKeyLabel(int keyCode, const std::wstring& label, const std::wstring& description) = 0;
  virtual void ClearKeySelection() = 0;
  virtual void RedrawKeyboard() = 0;
  // The key value of the keyboard's current key (0 before any click, 255 for none assignable).
  virtual int SelectedKeyValue() const = 0;
  // Marks the picker item with these values; (0, 0, 0) clears the mark.
  virtual void MarkPickerItem(int code, int value2, int value3) = 0;
  virtual std::optional<PickerItem> PickerChoice() const = 0;
  // A message box with texts by id; returns when it is closed.
  virtual void ShowMessage(int titleText, int messageText) = 0;
  // The key menu at the pointer (its choice arrives later as OnKeyMenuItem).
  virtual void OpenKeyMenu() = 0;
  // Runs the custom key composer for kind 3 (macro) or 7 (shortcut) modally;
  // true when it closed with OK (it stored the assignment then).
  virtual bool OpenComposer(int kind) = 0;
};
