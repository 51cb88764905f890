/*
 * Registers the type without fields or operations; it has no behaviour.
 */
#include "flow/GameTypeManager.h"

#include "platform/core/registry.h"

NG_COMPONENT(GameTypeManager) {}
