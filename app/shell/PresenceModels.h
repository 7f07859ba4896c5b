// The device description's models as the presence code follows them.
#pragma once

#include <vector>

#include "app/data/DeviceDescription.h"
#include "app/device/DevicePresence.h"

std::vector<PresenceModel> ToPresenceModels(const ModelList& models);
