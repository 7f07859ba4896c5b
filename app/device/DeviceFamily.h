// The two command families of the keyboards. The one place where a model's
// type decides its family.
#pragma once

// Type below 200: feature reports with id 7. 200 and above: output reports
// starting BB AA 99 88. (Type 0, no keyboard, counts as the first family.)
enum class DeviceFamily { First, Second };

inline constexpr int kSecondFamilyType = 200;

constexpr DeviceFamily FamilyOfType(int deviceType) {
  return deviceType < kSecondFamilyType ? DeviceFamily::First : DeviceFamily::Second;
}
