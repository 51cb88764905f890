#pragma once
// The level interface's click, shared by the touch buttons, the level grid and the bike carousel.
namespace clicks {

// ButtonHandler.playButtonSound() when a handler is live; nothing otherwise.
void playButtonSound();

}  // namespace clicks
