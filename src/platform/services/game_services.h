#pragma once
// The platform's game services, kept locally: sign-in of a fixed local player, achievement progress and
// leaderboard scores, stored in "game-services.json" in the persistent data folder. Every answer comes
// on the main thread one frame after the request. Under the signed-out switch every sign-in is refused.
// Nothing personal is logged.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/next_frame_queue.h"

namespace ng {

struct GameServicesUser {
  std::string userName;
  std::string id;
  bool underage = false;
};

struct AchievementRecord {
  std::string id;
  double percentCompleted = 0.0;
  bool completed = false;
  std::string lastReportedDate;
};

class GameServices final : public System {
 public:
  explicit GameServices(bool signedOut);
  ~GameServices() override;

  // The service of the running engine; nullptr without one.
  static GameServices* current();
  // The switch for engines made from now on (the command line's --signed-out).
  static void setSignedOutByDefault(bool signedOut);
  static bool signedOutByDefault();

  void authenticate(std::function<void(bool)> done);
  bool authenticated() const { return authenticated_; }
  const GameServicesUser& localUser() const { return user_; }

  // Keeps the player's best score on that leaderboard. Refused (false) without a sign-in.
  void reportScore(const std::string& leaderboardId, long long score, std::function<void(bool)> done);
  void loadScores(const std::string& leaderboardId, std::function<void(const std::vector<long long>&)> done);
  void reportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done);
  void loadAchievements(std::function<void(const std::vector<AchievementRecord>&)> done);

  // The stored best of the local player on a leaderboard; -1 when none.
  long long storedScore(const std::string& leaderboardId) const;
  std::string filePath() const;

  void endFrame() override;

 private:
  void later(std::function<void()> fn);
  void loadFile();
  void saveFile() const;
  bool signedOut_;
  bool authenticated_ = false;
  GameServicesUser user_;
  NextFrameQueue queue_;
  std::vector<std::pair<std::string, long long>> scores_;
  std::vector<AchievementRecord> achievements_;
  bool loaded_ = false;
};

}  // namespace ng
