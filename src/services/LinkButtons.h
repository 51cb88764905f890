#pragma once
// Components that bind the toolkit button of their own object: two open a web page, two only log.
#include <string>

#include "platform/core/object.h"

class MoreApps : public ng::Component {
 public:
  std::string url;
  void onWake() override;
  void OnButtonClick();
};

class LikeGame : public ng::Component {
 public:
  std::string link;
  void onWake() override;
  void OnButtonClick();
};

class ShareGame : public ng::Component {
 public:
  std::string url;
  std::string GameName = "Wavolt - Free";
  void onWake() override;
  void OnButtonClick();
};

class ShowLeaderBoard : public ng::Component {
 public:
  void onWake() override;
  void ShowLeaderBoardInfo();
};
