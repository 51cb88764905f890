/*
 * Registers the component and exposes its single field by name.
 */
#include "flow/ConstantVariables.h"

#include "platform/core/registry.h"

NG_COMPONENT(ConstantVariables) { t.field("allLevelsUnlocked", &ConstantVariables::allLevelsUnlocked); }
