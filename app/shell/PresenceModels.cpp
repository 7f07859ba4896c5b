/*
 * Copies each description model into a presence model, in order, with false and -1 in its last two
 * fields.
 */
#include "app/shell/PresenceModels.h"

std::vector<PresenceModel> ToPresenceModels(const ModelList& models) {
  std::vector<PresenceModel> out;
  out.reserve(models.size());
  for (const auto& m : models) out.push_back({m.name, m.type, m.vid, m.pid, m.id_pattern, false, -1});
  return out;
}
