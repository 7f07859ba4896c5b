// The fixed leading bytes that tell the keyboard which command a report holds.
// Every builder and reader of a report takes them from here, so a signature
// is written once.
#pragma once

#include <array>
#include <cstdint>

namespace signature {

using Four = std::array<uint8_t, 4>;

// First family: every command is a feature report with this id.
inline constexpr uint8_t kFeatureReportId = 0x07;
// First family: SetLightMode begins 07 FF FF.
inline constexpr uint8_t kLightMode = 0xFF;
// First family: user-light begin, key and end share this signature; byte 5
// tells them apart (00 begin, FE end, otherwise the key code).
inline constexpr Four kUserLight = {0x12, 0x34, 0x56, 0x78};
inline constexpr uint8_t kUserLightBeginByte = 0x00;
inline constexpr uint8_t kUserLightEndByte = 0xFE;
inline constexpr Four kMusicLevel = {0x23, 0x45, 0x67, 0x89};
inline constexpr Four kMacroBegin = {0x01, 0x23, 0x45, 0x67};
inline constexpr Four kMacroEnd = {0xAB, 0xCD, 0xEF, 0x00};
inline constexpr Four kKeyMapBegin = {0x76, 0x54, 0x32, 0x10};
inline constexpr Four kKeyMapEnd = {0xFE, 0xDC, 0xBA, 0x00};
// Sub-frame markers of the long transfers (07 88 macro data, 07 99 key map).
inline constexpr uint8_t kMacroDataMarker = 0x88;
inline constexpr uint8_t kKeyMapDataMarker = 0x99;
// Factory reset of the first family: 07 F0 AA.
inline constexpr uint8_t kResetCommand = 0xF0;
inline constexpr uint8_t kResetArgument = 0xAA;
// Firmware version request: 07 02.
inline constexpr uint8_t kFirmwareRequest = 0x02;

// Second family: every output report starts with this magic; a light mode
// follows it with AA, a reset request with six AA and then six 00.
inline constexpr Four kSecondFamilyMagic = {0xBB, 0xAA, 0x99, 0x88};
inline constexpr uint8_t kSecondFamilyLightMode = 0xAA;
inline constexpr uint8_t kSecondFamilyResetRequest = 0xAA;

}  // namespace signature
