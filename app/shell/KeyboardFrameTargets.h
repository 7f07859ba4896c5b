// Adapters that let the device description readers fill the frame's controls:
// the device selector and the caption, version and copyright texts. Each
// skips a null control.
// User-interface thread, as the readers are run there.
#pragma once

#include "app/data/DescriptionTargets.h"

class CDeviceCtrl;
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
