/*
 * Translates keys between KeyCode, their names and SDL key codes. Letters, digits and function
 * keys are converted by offset arithmetic, and the remaining keys by a search of one table that
 * serves every direction. The arithmetic relies on each of those ranges staying unbroken and in
 * order in KeyCode.
 */
#include "platform/input/key_code.h"

#include <cctype>

namespace ng {

namespace {
struct KeyInfo {
  KeyCode code;
  const char* name;
  SDL_Keycode sdl;
};

// A new key outside the letter, digit and function ranges needs a row here; without one it has no
// name and its SDL events map to None.
const KeyInfo kKeys[] = {
    {KeyCode::Up, "Up", SDLK_UP},
    {KeyCode::Down, "Down", SDLK_DOWN},
    {KeyCode::Left, "Left", SDLK_LEFT},
    {KeyCode::Right, "Right", SDLK_RIGHT},
    {KeyCode::Space, "Space", SDLK_SPACE},
    {KeyCode::Return, "Return", SDLK_RETURN},
    {KeyCode::Escape, "Escape", SDLK_ESCAPE},
    {KeyCode::Backspace, "Backspace", SDLK_BACKSPACE},
    {KeyCode::Tab, "Tab", SDLK_TAB},
    {KeyCode::Delete, "Delete", SDLK_DELETE},
    {KeyCode::LeftShift, "LeftShift", SDLK_LSHIFT},
    {KeyCode::RightShift, "RightShift", SDLK_RSHIFT},
    {KeyCode::LeftControl, "LeftControl", SDLK_LCTRL},
    {KeyCode::RightControl, "RightControl", SDLK_RCTRL},
    {KeyCode::LeftAlt, "LeftAlt", SDLK_LALT},
    {KeyCode::RightAlt, "RightAlt", SDLK_RALT},
};

// These three lists are indexed by distance from A, Alpha0 and F1, so their order must match the
// enum.
const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const kFunctions[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
}  // namespace

// Only single letters ignore case: "c" is 2 past 'A' and gives KeyCode::C, but "up" gives None.
KeyCode keyFromName(const std::string& name) {
  if (name.size() == 1) {
    // The unsigned char cast matters because toupper is undefined for negative values, which
    // non-ASCII bytes can be.
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(int(KeyCode::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(int(KeyCode::Alpha0) + (c - '0'));
  }
  for (const KeyInfo& k : kKeys)
    if (name == k.name) return k.code;
  // Whole names are compared, so "F10" cannot match "F1", and "F13" falls through to None.
  for (int i = 0; i < 12; ++i)
    if (name == kFunctions[i]) return static_cast<KeyCode>(int(KeyCode::F1) + i);
  return KeyCode::None;
}

// Returns static text that the caller must not free. Codes without a name, including Count, give
// "None".
const char* keyName(KeyCode k) {
  int i = static_cast<int>(k);
  if (k >= KeyCode::A && k <= KeyCode::Z) return kLetters[i - int(KeyCode::A)];
  if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) return kDigits[i - int(KeyCode::Alpha0)];
  if (k >= KeyCode::F1 && k <= KeyCode::F12) return kFunctions[i - int(KeyCode::F1)];
  for (const KeyInfo& info : kKeys)
    if (info.code == k) return info.name;
  return "None";
}

// SDL letter codes are the lowercase characters, with or without Shift, so one range covers both
// cases.
KeyCode keyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(int(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(int(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(int(KeyCode::F1) + (k - SDLK_F1));
  for (const KeyInfo& info : kKeys)
    if (info.sdl == k) return info.code;
  // Unmapped keys end up as None, which InputState::setKey ignores.
  return KeyCode::None;
}

// The reverse of keyFromSdl, using the same ranges and table; None gives SDLK_UNKNOWN.
SDL_Keycode sdlFromKey(KeyCode k) {
  if (k >= KeyCode::A && k <= KeyCode::Z) return SDLK_a + (int(k) - int(KeyCode::A));
  if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) return SDLK_0 + (int(k) - int(KeyCode::Alpha0));
  if (k >= KeyCode::F1 && k <= KeyCode::F12) return SDLK_F1 + (int(k) - int(KeyCode::F1));
  for (const KeyInfo& info : kKeys)
    if (info.code == k) return info.sdl;
  return SDLK_UNKNOWN;
}

}  // namespace ng
