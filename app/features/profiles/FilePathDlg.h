// The file dialog of last resort: where the desktop offers no file chooser
// (no portal on the session bus), a small dialog with one path field, so
// profile files can still be exported and imported. User-interface thread.
#pragma once

#include <string>

#include "korinui/MDialog.h"

class MEdit;

class FilePathDlg final : public MDialog {
 public:
  static constexpr int kWidth = 500, kHeight = 200;
  static constexpr UINT kTitleBand = 30, kTitle = 31, kClose = 32, kBody = 33, kLabel = 34, kPath = 35, kOk = 36,
                        kCancel = 37;

  // `titleText` names the operation (a language text); `path` prefills the field.
  FilePathDlg(int titleText, std::wstring path);
  bool CreateFor(MWindow* owner);

  void InitUI(CRect client) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM w, LPARAM l) override;

  // The field's text after OK.
  const std::wstring& Path() const { return path_; }
  MEdit* PathField() const { return field_; }

 private:
  int titleText_;
  std::wstring path_;
  MEdit* field_ = nullptr;
};
