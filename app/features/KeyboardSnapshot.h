// What a feature knows of the current keyboard: a copy, so any thread may hold
// one without a lock. Type 0 means no keyboard is selected.
#pragma once

#include <string>

#include "app/data/DeviceDescription.h"
#include "app/device/DeviceFamily.h"

struct KeyboardSnapshot {
  int type = 0;          // model type from the description; 0 none
  int modelEntry = -1;   // position in the controller's model list
  int deviceIndex = -1;  // DeviceManager index of its command interface; -1 none
  DeviceFeatures features;  // group 1 of the model's layout file
  std::wstring layoutPath;  // the model's layout file (for its on-screen keyboards)

  DeviceFamily Family() const { return FamilyOfType(type); }
  bool Selected() const { return type != 0; }
};
