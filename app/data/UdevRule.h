// The udev rule that lets the user at the seat open our keyboards' hidraw
// nodes without root, built from the configured models so it never drifts
// from them. It grants nothing else: a program that could open every hidraw
// node could talk to the user's security keys.
#pragma once

#include <string>

#include "app/data/DeviceDescription.h"

// Installed under this name: udev applies uaccess tags in 73-seat-late, and a
// rule sorting after it would silently grant nothing.
inline constexpr const char* kUdevRuleFileName = "70-keystrel.rules";

// One rule per model and transport: by the USB parent's vendor and product
// ids, and for Bluetooth (no USB parent) by the HID device's bus-qualified
// kernel name. Acts on every event but removal, since a rule limited to "add"
// loses the access when a driver re-binds.
std::string BuildUdevRules(const ModelList& models);
