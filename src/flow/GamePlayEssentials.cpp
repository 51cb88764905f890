/*
 * Each component loads its own scene as it wakes, additively, so the level that holds it stays
 * loaded.
 */
#include "flow/GamePlayEssentials.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"

NG_COMPONENT(GamePlayEssentials) {}
NG_COMPONENT(GamePlayEssentials1) {}

void GamePlayEssentials::onWake() { ng::engine().loadScene("GameplayEssentials", ng::LoadMode::Additive); }
void GamePlayEssentials1::onWake() { ng::engine().loadScene("GameplayEssentials1", ng::LoadMode::Additive); }
