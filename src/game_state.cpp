#include "game_state.hpp"

namespace hunchline {

void PushSetting(PendingReturns& pending, Setting setting) {
  if (pending.settingCount > 0 && pending.settings[0] == setting) return;
  // Either it is new, or it was the outer one and now moves inside the other.
  if (pending.settingCount < pending.settings.size()) ++pending.settingCount;
  pending.settings[1] = pending.settings[0];
  pending.settings[0] = setting;
}

void PopSetting(PendingReturns& pending) {
  pending.settings[0] = pending.settings[1];
  --pending.settingCount;
}

}  // namespace hunchline
