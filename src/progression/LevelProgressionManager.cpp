#include "progression/LevelProgressionManager.h"

#include "platform/core/registry.h"

NG_COMPONENT(LevelProgressionManager) {}
