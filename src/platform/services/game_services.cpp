/*
 * Answers sign-in, score and achievement requests from a local JSON file. Requests with a callback
 * are wrapped in closures and queued by later(); endFrame() runs those that are due. Sign-in state
 * is therefore tested when a closure runs, so a score queued right after authenticate() already
 * sees its result. The file is read once, on first need, and the whole of it is rewritten after
 * each accepted report.
 */
#include "platform/services/game_services.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"

namespace ng {

namespace {
bool g_signedOutDefault = false;

// The lambda reads the switch when an engine's service is built, not at registration, so a value
// set after static initialisation still counts.
[[maybe_unused]] const bool kFactory = systems::registerFactory(
    "game-services",
    [](Engine&, const EngineOptions&) { return std::unique_ptr<System>(new GameServices(g_signedOutDefault)); },
    510);

std::string today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // UTC, to match the literal Z in the format. With a four-digit year the text is 20 characters,
  // so it fits the buffer.
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}
}  // namespace

GameServices::GameServices(bool signedOut) : signedOut_(signedOut) {
  // The stand-in's one player: a fixed local identity, nothing taken from the machine.
  user_ = {"Local Player", "local-player", false};
}
GameServices::~GameServices() = default;

GameServices* GameServices::current() {
  Engine* e = currentEngine();
  return e ? e->system<GameServices>() : nullptr;
}
void GameServices::setSignedOutByDefault(bool signedOut) { g_signedOutDefault = signedOut; }
bool GameServices::signedOutByDefault() { return g_signedOutDefault; }

std::string GameServices::filePath() const { return paths::persistentDataPath() + "/game-services.json"; }

// The closures posted here capture this. The queue is a member, so requests still waiting when the
// service goes away are dropped with it and their callbacks never run.
void GameServices::later(std::function<void()> fn) { queue_.post(std::move(fn)); }

void GameServices::endFrame() {
  queue_.runDue();
}

void GameServices::loadFile() {
  if (loaded_) return;
  // Set before the read, so a missing or damaged file also counts as loaded. Reading again later
  // would replace the records in memory with older ones.
  loaded_ = true;
  const std::string path = filePath();
  auto text = files::readText(path);
  if (!text) return;
  try {
    const nlohmann::json j = nlohmann::json::parse(*text);
    // Both lists are filled aside and moved in together. A missing section or a value of the wrong
    // type throws, and then nothing half-read reaches the members.
    std::vector<std::pair<std::string, long long>> scores;
    std::vector<AchievementRecord> achievements;
    for (const auto& [id, v] : j.at("leaderboards").items()) scores.emplace_back(id, v.at("best").get<long long>());
    for (const auto& [id, v] : j.at("achievements").items())
      achievements.push_back({id, v.at("percent").get<double>(), v.at("completed").get<bool>(),
                              v.at("lastReported").get<std::string>()});
    scores_ = std::move(scores);
    achievements_ = std::move(achievements);
  } catch (const nlohmann::json::exception& e) {
    // The next saveFile() writes to the same path, so the damaged text is moved away to keep it.
    // An older copy is cleared first because std::rename onto an existing file is
    // implementation-defined.
    const std::string aside = path + ".damaged";
    files::remove(aside);
    const bool moved = std::rename(path.c_str(), aside.c_str()) == 0;
    logf("GameServices: {} is damaged ({}); {} and starting without stored scores", path, e.what(),
         moved ? "moved it to " + aside : std::string("could not move it aside"));
    scores_.clear();
    achievements_.clear();
  }
}

void GameServices::saveFile() const {
  // Both sections are created even when empty, because loadFile() takes a file without either of
  // them as damaged.
  nlohmann::json j = {{"leaderboards", nlohmann::json::object()}, {"achievements", nlohmann::json::object()}};
  for (const auto& [id, best] : scores_) j["leaderboards"][id] = {{"best", best}};
  for (const auto& a : achievements_)
    j["achievements"][a.id] = {{"percent", a.percentCompleted}, {"completed", a.completed},
                               {"lastReported", a.lastReportedDate}};
  if (!files::writeText(filePath(), j.dump(1))) logf("GameServices: cannot write {}", filePath());
}

void GameServices::authenticate(std::function<void(bool)> done) {
  later([this, done = std::move(done)] {
    // The sign-in state changes only here, so a report queued before authenticate() is still
    // refused.
    authenticated_ = !signedOut_;
    if (done) done(authenticated_);
  });
}

void GameServices::reportScore(const std::string& leaderboardId, long long score, std::function<void(bool)> done) {
  later([this, leaderboardId, score, done = std::move(done)] {
    if (!authenticated_) {
      if (done) done(false);
      return;
    }
    // Must come before the change: saveFile() writes out just what is in memory, so stored entries
    // not yet read would be lost.
    loadFile();
    auto it = std::find_if(scores_.begin(), scores_.end(), [&](auto& s) { return s.first == leaderboardId; });
    // A first score is stored as it is, even below zero. After that the best only rises: with 900
    // stored, 750 leaves 900 and 1200 replaces it.
    if (it == scores_.end()) scores_.emplace_back(leaderboardId, score);
    else it->second = std::max(it->second, score);
    saveFile();
    if (done) done(true);
  });
}

void GameServices::loadScores(const std::string& leaderboardId,
                              std::function<void(const std::vector<long long>&)> done) {
  later([this, leaderboardId, done = std::move(done)] {
    std::vector<long long> out;
    if (authenticated_) {
      loadFile();
      for (const auto& [id, best] : scores_)
        if (id == leaderboardId) out.push_back(best);
    }
    if (done) done(out);
  });
}

void GameServices::reportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) {
  later([this, achievementId, percent, done = std::move(done)] {
    if (!authenticated_) {
      if (done) done(false);
      return;
    }
    loadFile();
    auto it = std::find_if(achievements_.begin(), achievements_.end(), [&](auto& a) { return a.id == achievementId; });
    if (it == achievements_.end()) {
      achievements_.push_back({achievementId, 0.0, false, ""});
      // push_back may move the elements, so the iterator is taken afresh.
      it = achievements_.end() - 1;
    }
    // Progress never goes down and stays within 0 to 100: with 40 stored, a report of 25 leaves
    // 40, and 130 gives 100 and marks it completed. The date below is renewed even when the
    // percentage stays the same.
    it->percentCompleted = std::clamp(std::max(it->percentCompleted, percent), 0.0, 100.0);
    it->completed = it->percentCompleted >= 100.0;
    it->lastReportedDate = today();
    saveFile();
    if (done) done(true);
  });
}

void GameServices::loadAchievements(std::function<void(const std::vector<AchievementRecord>&)> done) {
  later([this, done = std::move(done)] {
    std::vector<AchievementRecord> out;
    if (authenticated_) {
      loadFile();
      out = achievements_;
    }
    if (done) done(out);
  });
}

long long GameServices::storedScore(const std::string& leaderboardId) const {
  // Reading the file on first use changes members, hence the cast. Unlike loadScores(), this
  // answers at once and needs no sign-in, but a score reported in this frame is not in it yet.
  const_cast<GameServices*>(this)->loadFile();
  for (const auto& [id, best] : scores_)
    if (id == leaderboardId) return best;
  return -1;
}

}  // namespace ng
