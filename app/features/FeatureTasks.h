// The worker's task ids. The numbers are the controller's protocol with the
// pages (they appear in tests and logs), so they are fixed here once.
#pragma once

namespace task {
inline constexpr int kReopenOnArrival = 2;
inline constexpr int kReopenOnRemoval = 3;
inline constexpr int kSelectDevice = 4;
inline constexpr int kLoadDevice = 5;     // every feature's KeyboardLoaded
inline constexpr int kUploadKeys = 6;
inline constexpr int kSendLighting = 7;
inline constexpr int kFactoryReset = 10;
inline constexpr int kSoftwareCheck = 11;
inline constexpr int kFirmwareCheck = 12;
inline constexpr int kSoftwareDownload = 13;
inline constexpr int kFirmwareDownload = 14;
inline constexpr int kRunCommands = 15;   // command line actions handed to the window
}  // namespace task
