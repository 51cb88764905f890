/*
 * Turns table entries into concrete store keys, checks the type of each read and write, and finds
 * the entry that a key text belongs to. The shortcuts of an entry build a PrefKey through key0,
 * while numbered entries start from at(n). The PrefKey then compares the type it is used as with
 * the entry's type before it calls ng::Prefs. On a mismatch a read gives back the default and a
 * write is dropped, both after a log line.
 */
#include "flow/PrefsTable.h"

#include <cctype>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace {

// all() and find() see just what is listed here. An entry declared in the header but left out
// still reads and writes, yet find() returns nullptr for its keys.
constexpr const PrefEntry* kEntries[] = {
    &PrefsTable::targetLevelIndex, &PrefsTable::currentLevelNumber, &PrefsTable::isLevelComplete,
    &PrefsTable::isLevelFailed, &PrefsTable::home, &PrefsTable::calledByPs, &PrefsTable::help,
    &PrefsTable::PlayerName, &PrefsTable::runningScore, &PrefsTable::bestScore, &PrefsTable::BestScore,
    &PrefsTable::money, &PrefsTable::levelCompleteBonus, &PrefsTable::levelFailedBonus, &PrefsTable::MilesCount,
    &PrefsTable::AchievementCount, &PrefsTable::PlayerBestTime_, &PrefsTable::level, &PrefsTable::flag11,
    &PrefsTable::levelUnlockStatus, &PrefsTable::GotStars_, &PrefsTable::firstTime,
    // Riders, bikes, days and rewards
    &PrefsTable::selectedPlayer, &PrefsTable::PlayerStats_, &PrefsTable::consecutiveDay,
    &PrefsTable::receivedRewardDayNum, &PrefsTable::PreviousDateTime, &PrefsTable::BikeStatus_,
    &PrefsTable::FistTimeFlagFobBike, &PrefsTable::countUnLockBikes, &PrefsTable::Jump_X_times,
    &PrefsTable::Die_X_Times, &PrefsTable::Five_Levels_Passed, &PrefsTable::Hit_Obstacles_X_Times,
    &PrefsTable::Hit_Opponents_X_Times, &PrefsTable::Perfect_Levels_X_Times, &PrefsTable::Reach_X3_Speed_X_Times,
    &PrefsTable::Reach_X5_Speed_X_Times, &PrefsTable::Reach_X7_Speed_X_Times, &PrefsTable::Earn_Money_X_Times,
    &PrefsTable::EndlessHighestScore, &PrefsTable::UnlockAlertCounter,
    // Opponents, sound, language and tuning
    &PrefsTable::Level_ChallengeWith, &PrefsTable::SelectedOpponentNameIndexes, &PrefsTable::FirstOppMissed,
    &PrefsTable::MusicPreference, &PrefsTable::SoundPreference, &PrefsTable::SOUND, &PrefsTable::selectedLanguage,
    &PrefsTable::firstTimeFlagLang, &PrefsTable::offYear, &PrefsTable::offMonth, &PrefsTable::offDay,
    &PrefsTable::offHour, &PrefsTable::offMinute, &PrefsTable::offSecond, &PrefsTable::accelVal,
    &PrefsTable::flag,
};

const char* typeName(PrefType t) {
  switch (t) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::String: return "string";
  }
  return "?";
}

// A read or write with the wrong type would go to the store under another type and never meet the
// entry's real value, so it is reported where it happens.
bool typeMatches(const PrefKey& k, PrefType used) {
  // The reference to the entry inside the key supplies the declared type, so the key text need not
  // be looked up again.
  if (k.entry.type == used) return true;
  ng::logf("PrefsTable: \"{}\" is saved as {}, used as {}", k.key, typeName(k.entry.type), typeName(used));
  return false;
}

}  // namespace

std::span<const PrefEntry* const> PrefsTable::all() { return kEntries; }

const PrefEntry* PrefsTable::find(std::string_view key) {
  // Whole keys are compared first, so an exact unnumbered key wins over a numbered entry that
  // would also fit.
  for (const PrefEntry* e : all())
    if (!e->numbered && e->key == key) return e;
  for (const PrefEntry* e : all()) {
    if (!e->numbered || !key.starts_with(e->key) || !key.ends_with(e->keySuffix)) continue;
    // At least one character must remain between prefix and suffix. This rejects the bare "level",
    // and it keeps the unsigned subtraction below from wrapping when prefix and suffix overlap in
    // a short key.
    if (key.size() <= e->key.size() + e->keySuffix.size()) continue;
    // For "Level_12ChallengeWith" this is 21 - 6 - 13 = 2 characters from position 6, which gives
    // "12".
    std::string_view number = key.substr(e->key.size(), key.size() - e->key.size() - e->keySuffix.size());
    // at() can produce a minus sign from a negative number, so one is accepted. A lone "-" leaves
    // nothing and is refused by the empty check.
    if (number.front() == '-') number.remove_prefix(1);
    bool digits = !number.empty();
    // The cast matters because isdigit is undefined for negative char values other than EOF.
    for (char c : number) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) return e;
  }
  return nullptr;
}

// ---- Keys

PrefKey PrefEntry::key0() const {
  // The mismatch is only logged; the key returned for a numbered entry is its bare text, without a
  // number.
  if (numbered) ng::logf("PrefsTable: \"{}\" needs a number (at(n))", key);
  return PrefKey{*this, std::string(key)};
}

PrefKey PrefEntry::at(int n) const {
  if (!numbered) ng::logf("PrefsTable: \"{}\" takes no number (at({}))", key, n);
  std::string k(key);
  k += std::to_string(n);
  k += keySuffix;
  // The key refers to this entry and does not copy it, so the entry must outlive the key. The
  // static table entries do.
  return PrefKey{*this, std::move(k)};
}

// Asks about the key text alone, without a type check.
bool PrefEntry::has() const { return ng::Prefs::hasKey(key0().key); }

int PrefKey::getInt() const { return getInt(entry.intDefault); }
// On a type mismatch the store is not asked and the caller gets def, just as if nothing were
// saved.
int PrefKey::getInt(int def) const { return typeMatches(*this, PrefType::Int) ? ng::Prefs::getInt(key, def) : def; }
float PrefKey::getFloat() const { return getFloat(entry.floatDefault); }
float PrefKey::getFloat(float def) const {
  return typeMatches(*this, PrefType::Float) ? ng::Prefs::getFloat(key, def) : def;
}
std::string PrefKey::getString() const { return getString(std::string(entry.stringDefault)); }
std::string PrefKey::getString(const std::string& def) const {
  return typeMatches(*this, PrefType::String) ? ng::Prefs::getString(key, def) : def;
}
void PrefKey::setInt(int value) const {
  if (typeMatches(*this, PrefType::Int)) ng::Prefs::setInt(key, value);
}
void PrefKey::setFloat(float value) const {
  if (typeMatches(*this, PrefType::Float)) ng::Prefs::setFloat(key, value);
}
void PrefKey::setString(const std::string& value) const {
  if (typeMatches(*this, PrefType::String)) ng::Prefs::setString(key, value);
}
