/*
 * Registers the runner scene's shared references by name; the static instance is not among them,
 * since onWake sets it at run time.
 */
#include "flow/AllEssentialReferences.h"

#include "platform/core/registry.h"
#include "rider/Touchpad.h"

NG_COMPONENT(AllEssentialReferences) {
  t.field("startPoint", &AllEssentialReferences::startPoint);
  t.field("touchpad", &AllEssentialReferences::touchpad);
  t.field("helpHand", &AllEssentialReferences::helpHand);
  t.field("mainCamera", &AllEssentialReferences::mainCamera);
  t.field("winEffectPrefab", &AllEssentialReferences::winEffectPrefab);
}
