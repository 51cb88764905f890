#include "content/SetHandler.h"

#include "platform/core/registry.h"

NG_COMPONENT(SetHandler) { t.op("ChangeToLast", &SetHandler::ChangeToLast); }
