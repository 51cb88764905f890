#include "progression/ScrollLevel.h"

#include "platform/core/registry.h"

NG_COMPONENT(ScrollLevel) {}
