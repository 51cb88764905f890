/*
 * Talks to the platform's game services and probes a web page. LocalGCManager and Achievement each
 * sign in on their first frame, on mobile only, and keep separate static IsAuthenticated flags;
 * their report methods refuse to run until their own flag is set. CheckInternet sends one request,
 * cuts the answer to a fixed length and searches it for a marker. Results arrive in callbacks,
 * which use handles because the component may be gone by then.
 */
#include "services/LocalGCManager.h"

#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/services/game_services.h"
#include "platform/services/http.h"

NG_COMPONENT(LocalGCManager) { t.field("leaderBoardId", &LocalGCManager::leaderBoardId); }
NG_COMPONENT(Achievement) { t.field("acheivementsID", &Achievement::acheivementsID); }
NG_COMPONENT(CheckInternet) {
  t.field("url", &CheckInternet::url);
  t.field("marker", &CheckInternet::marker);
}

namespace {
void logUser(const ng::GameServicesUser& u) {
  ng::log("Username: " + u.userName + "\nUser ID: " + u.id + "\nIsUnderage: " + (u.underage ? "True" : "False"));
}
}  // namespace

// ---------------------------------------------------------------- Leaderboard

void LocalGCManager::onWake() {
  if (!instance) instance = this;
}

void LocalGCManager::onFirstFrame() {
  // Copied before the early returns, so the static id is set even off mobile or when already
  // signed in. The last manager to start decides its value.
  LEADERBOARD_ID = leaderBoardId;
  // The flag is static, so a manager created after a successful sign-in does not sign in again,
  // and its own m_Leaderboard is not filled.
  if (IsAuthenticated || !ng::Platform::isMobile()) return;
  ng::GameServices* gs = ng::GameServices::current();
  if (!gs) return;
  ng::Handle<LocalGCManager> self(this);
  gs->authenticate([self, gs](bool ok) {
    if (!ok) {
      ng::log("Authentication failed");
      return;
    }
    // Set even if the component has gone, since the flag belongs to the class.
    IsAuthenticated = true;
    ng::log("Authentication successful");
    logUser(gs->localUser());
    // Scores are requested only after sign-in succeeds. They are logged in any case but stored
    // only if the manager still exists.
    gs->loadScores(LEADERBOARD_ID, [self](const std::vector<long long>& scores) {
      ng::logf("Received {} scores", scores.size());
      for (long long s : scores) ng::log(std::to_string(s));
      if (LocalGCManager* me = self.get()) me->m_Leaderboard = scores;
    });
  });
}

// Needs an earlier successful sign-in by LocalGCManager; the flag in Achievement does not count. A
// refused score is only logged, not kept for a later try.
void LocalGCManager::ReportScore(long long score, const std::string& leaderboardID) {
  if (!IsAuthenticated) {
    ng::log("Failed: User not authenticated!");
    return;
  }
  ng::logf("Reporting score {} on leaderboard {}", score, leaderboardID);
  ng::GameServices* gs = ng::GameServices::current();
  if (!gs) {
    ng::log("Failed to report score");
    return;
  }
  gs->reportScore(leaderboardID, score,
                  [](bool ok) { ng::log(ok ? "Reported score successfully" : "Failed to report score"); });
}

// ---------------------------------------------------------------- Achievements

void Achievement::onWake() {
  if (!instance) instance = this;
}

void Achievement::onFirstFrame() {
  if (IsAuthenticated || !ng::Platform::isMobile()) return;
  ng::GameServices* gs = ng::GameServices::current();
  if (!gs) return;
  ng::Handle<Achievement> self(this);
  gs->authenticate([self, gs](bool ok) {
    if (!ok) {
      ng::log("Authentication failed");
      return;
    }
    IsAuthenticated = true;
    ng::log("Achievement Authentication successful");
    logUser(gs->localUser());
    Achievement* me = self.get();
    if (!me) return;
    // Cleared first so that the list ends up matching acheivementsID, in the same order, with
    // nothing left from before.
    me->achievements.clear();
    for (const std::string& id : me->acheivementsID) {
      me->achievements.push_back(id);
      gs->loadAchievements([](const std::vector<ng::AchievementRecord>& list) {
        if (list.empty()) {
          ng::log("No achievements returned");
          return;
        }
        std::string line = "My achievements:\n";
        for (const auto& a : list)
          line += "\t" + a.id + " " + std::to_string(a.percentCompleted) + " " + (a.completed ? "True" : "False") +
                  " " + a.lastReportedDate + "\n";
        ng::logf("Got {} achievement instances", list.size());
        ng::log(line);
      });
    }
  });
}

// Checks Achievement's own sign-in flag, so a leaderboard sign-in alone is not enough.
void Achievement::ReportProgress(const std::string& id, long long progress) {
  if (!IsAuthenticated) {
    ng::log("Failed: User not authenticated!");
    return;
  }
  ng::GameServices* gs = ng::GameServices::current();
  if (!gs) {
    ng::log("Failed to report score");
    return;
  }
  gs->reportProgress(id, static_cast<double>(progress),
                     [](bool ok) { ng::log(ok ? "Reported score successfully" : "Failed to report score"); });
}

// ---------------------------------------------------------------- Probe

std::string CheckInternet::pageText(bool okStatus, const std::string& body) {
  if (!okStatus) return {};
  std::string text(80, '\0');
  // Overwrites as many bytes as it inserts, so the length stays 80: a 30-byte body gives those 30
  // bytes and 50 NULs. A successful but empty answer is therefore 80 NULs, not an empty string.
  text.replace(0, std::min<size_t>(80, body.size()), body.substr(0, 80));
  return text;
}

bool CheckInternet::resultOf(const std::string& pageText, const std::string& marker) {
  // An empty marker would be found in any text, so it is ruled out first. The marker must lie
  // wholly within the 80 bytes: an 18-character one has to start at offset 62 or earlier.
  return !pageText.empty() && !marker.empty() && pageText.find(marker) != std::string::npos;
}

void CheckInternet::onFirstFrame() {
  ng::http::Options o;
  o.timeoutMs = 5000;
  // Matches the 80 bytes that pageText keeps.
  o.maxBytes = 80;
  ng::Handle<CheckInternet> self(this);
  const std::string mark = marker;
  ng::http::getAsync(url, o, [self, mark](const ng::http::Response& r) {
    // A status outside 200..298 reads as an empty page, as does any failure.
    const bool ok = r.answered && r.status >= 200 && r.status <= 298;
    const std::string text = pageText(ok, r.body);
    std::string shown;
    // Line breaks and non-ASCII bytes become '?', while NULs are kept so that c_str() below ends
    // the logged text at the padding.
    for (char c : text) shown += (c >= 32 && c < 127) ? c : (c == '\0' ? '\0' : '?');
    ng::log("web " + std::string(shown.c_str()));
    if (CheckInternet* me = self.get()) {
      me->lastResult = resultOf(text, mark);
      me->answered = true;
    }
  });
}
