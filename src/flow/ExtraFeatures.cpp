/*
 * On its first frame, writes 1 into the stored entries of levels 1 to 40 or bikes 1 to 10,
 * depending on which switches are on.
 */
#include "flow/ExtraFeatures.h"

#include "flow/PrefsTable.h"
#include "platform/core/registry.h"

NG_COMPONENT(ExtraFeatures) {
  t.field("MAX_LEVEL", &ExtraFeatures::MAX_LEVEL);
  t.field("MAX_PLAYERS", &ExtraFeatures::MAX_PLAYERS);
  t.field("unlockAllLevels", &ExtraFeatures::unlockAllLevels);
  t.field("unlockVehicles", &ExtraFeatures::unlockVehicles);
  t.field("deleteAllPrefs", &ExtraFeatures::deleteAllPrefs);
}

void ExtraFeatures::onFirstFrame() {
  // Replaces any value set on these fields earlier. The loops below have their own literal bounds
  // and do not follow them.
  MAX_LEVEL = 40;
  MAX_PLAYERS = 10;
  if (unlockAllLevels)
    for (int n = 1; n <= 40; ++n) PrefsTable::level.at(n).setInt(1);
  if (unlockVehicles)
    for (int n = 1; n <= 10; ++n) PrefsTable::BikeStatus_.at(n).setInt(1);
}
