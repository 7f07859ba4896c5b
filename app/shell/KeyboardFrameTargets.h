// Adapters that let the device description readers fill the frame's controls:
// the device selector, the caption, version and copyright texts, and the
// on-screen keyboards of the pages. Each skips a null control.
// User-interface thread, as the readers are run there.
#pragma once

#include "app/data/DescriptionTargets.h"

class CDeviceCtrl;
class KeyboardCtrl;
class MText;

class FrameSelectorTarget final : public DeviceSelector {
 public:
  explicit FrameSelectorTarget(CDeviceCtrl*& selector) : selector_(selector) {}
  void AddDevice(const std::wstring& name, int vid, int pid, int type, bool present) override;

 private:
  CDeviceCtrl*& selector_;
};

class FrameTextTarget final : public FrameTexts {
 public:
  FrameTextTarget(MText*& caption, MText*& version, MText*& copyright)
      : caption_(caption), version_(version), copyright_(copyright) {}
  void SetCaptionText(const std::wstring& text) override;
  void SetVersionText(const std::wstring& text) override;
  void SetCopyrightText(const std::wstring& text) override;

 private:
  MText*& caption_;
  MText*& version_;
  MText*& copyright_;
};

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
