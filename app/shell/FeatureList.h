// The program's features and their pages. FeatureList.cpp is the one place in
// the shell that names a feature: adding one touches its own folder and that list.
#pragma once

#include <memory>
#include <vector>

#include "app/features/Feature.h"
#include "app/features/FeatureContext.h"
#include "app/features/FeaturePage.h"
#include "app/features/commandline/DeviceCommand.h"

struct FeatureSet;

// Creates every feature with its pages, in the order the shell calls them
// (task 5 loads the key and macro pages before the lighting page). The set
// owns them and the platform services they hold. User-interface thread.
std::unique_ptr<FeatureSet> MakeFeatureSet(FeatureContext& context);

struct FeatureSet {
  virtual ~FeatureSet() = default;
  std::vector<std::unique_ptr<Feature>> features;
  std::vector<std::unique_ptr<FeaturePage>> pages;
  // The command line's keyboard actions (one of the features).
  DeviceCommandRunner* commands = nullptr;
};
