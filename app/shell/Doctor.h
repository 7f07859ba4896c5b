// Why a configured keyboard that is there cannot be used: the word the device
// page shows in place of "not connected", and the fuller diagnosis of
// `keystrel --doctor`, one fact per line.
#pragma once

#include <string>

#include "app/data/DeviceDescription.h"

class DeviceManager;

// The device page's text for the first configured keyboard the last opening
// found but could not open (why, and what to do); empty when there is none.
// Any thread; it opens the node once more to learn why.
std::wstring DeviceAccessProblem(DeviceManager& devices, const ModelList& models);

// Prints the diagnosis on standard output; returns 0 when every configured
// keyboard found opens (and one was found), 1 otherwise.
int RunDoctor(bool simulate);
