#pragma once
// Hides the start hints once the help screen closes and the race begins.
#include <vector>

#include "platform/core/object.h"

class HelpHolder : public ng::Component {
 public:
  std::vector<ng::Handle<ng::SceneObject>> helpObjects;

  void onFirstFrame() override;
  void onDestroy() override;

 private:
  void hideHelp();
  bool subscribed_ = false;
};
