// Starting a program that arrived in a download: never through a shell.
#pragma once

#include <string>

namespace platform {

// Starts `program` (a regular file, not a link) with an argument vector
// holding only its own path and `folder` as its working folder, after making
// it executable for its owner. False when it is missing or did not start.
bool StartProgramIn(const std::string& program, const std::string& folder);

}  // namespace platform
