/*
 * Registers the component without fields and hands out two setting keys, copied from PrefsTable,
 * as strings.
 */
#include "flow/GlobalValues.h"

#include "flow/PrefsTable.h"
#include "platform/core/registry.h"

NG_COMPONENT(GlobalValues) {}

std::string GlobalValues::TargetLevelIndex() { return std::string(PrefsTable::targetLevelIndex.key); }
std::string GlobalValues::CurrentLevelNumber() { return std::string(PrefsTable::currentLevelNumber.key); }
