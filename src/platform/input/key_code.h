#pragma once
// Keys by the game's own codes, with the names scripts and settings use.
#include <SDL_keycode.h>

#include <string>

namespace ng {

enum class KeyCode {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Up, Down, Left, Right,
  Space, Return, Escape, Backspace, Tab, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// "Up", "Down", "Left", "Right", "Space", "Return", "Escape", "A".."Z" (either case), "0".."9", "F1"..,
// "LeftShift" and so on. KeyCode::None for other names.
KeyCode keyFromName(const std::string& name);
const char* keyName(KeyCode k);
KeyCode keyFromSdl(SDL_Keycode k);
SDL_Keycode sdlFromKey(KeyCode k);

}  // namespace ng
