// The platform's text services for the toolkit's editors: text input with the input
// method (off unless an editor holds the keyboard) and the clipboard. Implemented in
// toolkit/platform. UI thread only.
#pragma once

#include <korinui/WinDefs.h>

#include <string>

namespace korinui::win {

// Switches text input on for `owner` (any unique address, usually the editor), with
// the input method's candidate box placed near `area` (client coordinates of `hwnd`).
// A later call by another owner takes the text input over.
void StartTextInput(const void* owner, HWND hwnd, CRect area);
// Switches text input off, but only when `owner` is the one that switched it on last,
// so a closing editor cannot cut off the one that opened after it.
void StopTextInput(const void* owner);
bool IsTextInputActive();
// The owner of the text input, null when it is off.
const void* TextInputOwner();

// Plain-text clipboard. False when the platform refused (set) or holds no text (get).
bool SetClipboardText(const std::wstring& text);
bool GetClipboardText(std::wstring& text);

// Scripted typing for tests and demos: queued like the platform's text input events.
void InjectText(HWND hwnd, const std::wstring& text);

}  // namespace korinui::win
