/*
 * Registers roadToStart as the component's one field; the static flag is not registered.
 */
#include "flow/GameplayOn.h"

#include "platform/core/registry.h"

NG_COMPONENT(GameplayOn) { t.field("roadToStart", &GameplayOn::roadToStart); }
