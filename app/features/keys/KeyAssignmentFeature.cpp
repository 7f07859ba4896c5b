#include "app/features/keys/KeyAssignmentFeature.h"

#include "app/data/ProfileDatabase.h"

KeyAssignmentFeature::KeyAssignmentFeature(FeatureContext& context, platform::DesktopOpener& opener,
                                           platform::TextPaster& paster)
    : context_(context),
      actions_(context.Profiles()),
      runner_(actions_, opener, paster, [this](int profile) { SwitchKeyProfile(profile); }) {}

void KeyAssignmentFeature::KeyboardSelected(const KeyboardSnapshot&) { fnLayer_ = 0; }

void KeyAssignmentFeature::RunTask(int taskId, const KeyboardSnapshot&, KeyboardProtocol& protocol) {
  if (taskId != task::kUploadKeys) return;
  ProfileKeyTableSource source(context_.Profiles());
  protocol.UploadKeyAssignments(source, keyProfile_, fnLayer_);
}

void KeyAssignmentFeature::KeyAction(int actionId) { runner_.RunKeyAction(actionId); }

void KeyAssignmentFeature::SwitchKeyProfile(int profile) {
  keyProfile_ = profile;
  if (switched_) switched_(profile);
}
