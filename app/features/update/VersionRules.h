// When a published version counts as newer than the one at hand.
#pragma once

#include <string>

// Current `current` against latest `latest`, both parts separated by ".":
// 2 when they have different numbers of parts; otherwise, part by part as
// decimal numbers (leading digits after optional blanks and a sign; no digits
// is 0), 1 at the first part where current is smaller, -1 where it is larger,
// 0 when all are equal. An update is offered for 1 and 2.
int CompareVersions(const std::string& current, const std::string& latest);

// The keyboard's firmware `version` written in hexadecimal digits and read
// back as a decimal number (0x0103 is 103) against the decimal number the
// published `latest` text begins with. False for a version of 0 or less.
bool FirmwareIsNewer(int version, const std::string& latest);
