// A page's on-screen keyboard filled from the current model's layout file.
// User-interface thread (the control belongs to the window).
#pragma once

#include "app/data/DescriptionTargets.h"
#include "app/features/KeyboardSnapshot.h"

class KeyboardCtrl;

// The layout readers' view of one KeyboardCtrl.
class PageKeyboardTarget final : public OnScreenKeyboard {
 public:
  explicit PageKeyboardTarget(KeyboardCtrl& keyboard) : keyboard_(keyboard) {}
  void ClearItem() override;
  void SetRect(const CRect& rect) override;
  void SetKeyboardImage(const std::wstring& relativePath) override;
  void SetWidthAndHeight(int width, int height) override;
  void AddKeyItem(const std::wstring& name, const std::wstring& desc, int code, const CRect& rect,
                  const std::wstring& iconPath) override;
  void SetLightModeColor(int mode, COLORREF color) override;

 private:
  KeyboardCtrl& keyboard_;
};

// Which page keyboard a page owns (its bit of the layout's page mask).
enum class PageKeyboardKind { Keys, Lighting, Settings };

// Empties and refills `keyboard` from the keyboard's layout file when the
// model's page mask enables that page; returns whether keys were found.
bool FillPageKeyboard(KeyboardCtrl& keyboard, PageKeyboardKind kind, const KeyboardSnapshot& current);
