#pragma once
// The leaderboard side of the game services: signs the player in (on a phone only) and posts the best
// score. The first one to wake becomes `instance`; later copies stay but do not replace it.
#include <string>

#include "platform/core/object.h"

class LocalGCManager : public ng::Component {
 public:
  static inline ng::Handle<LocalGCManager> instance;
  static inline std::string LEADERBOARD_ID;
  static inline bool IsAuthenticated = false;

  std::string leaderBoardId = "id";
  // The leaderboard's scores as last loaded after the sign-in.
  std::vector<long long> m_Leaderboard;

  static void ReportScore(long long score, const std::string& leaderboardID);

  void onWake() override;
  void onFirstFrame() override;
};

// The achievement side: signs in as well and reports progress (nothing in play reaches the report).
class Achievement : public ng::Component {
 public:
  static inline ng::Handle<Achievement> instance;
  static inline bool IsAuthenticated = false;

  std::vector<std::string> acheivementsID;
  std::vector<std::string> achievements;

  void ReportProgress(const std::string& id, long long progress);

  void onWake() override;
  void onFirstFrame() override;
};

// Fetches the probe page once when it starts and logs what came back; nothing uses the result.
class CheckInternet : public ng::Component {
 public:
  bool internet = false;
  std::string url = "https://www.google.com/";
  // The text the probe page declares about itself.
  std::string marker = "schema.org/WebPage";
  // The result of the last fetch, computed and otherwise dropped.
  bool lastResult = false;
  bool answered = false;

  // The first 80 bytes of a successful answer, NUL-padded; empty for anything else.
  static std::string pageText(bool okStatus, const std::string& body);
  static bool resultOf(const std::string& pageText, const std::string& marker);

  void onFirstFrame() override;
};
