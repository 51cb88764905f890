#pragma once
// Test components that write every callback they get into one shared journal.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace coretest {

std::vector<std::string>& journal();
void clearJournal();
std::string joined(const std::vector<std::string>& v);

// Records every hook with its object's name, e.g. "A.wake".
class Recorder : public ng::Component {
 public:
  std::string label;
  void onWake() override { note("wake"); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void onFirstFrame() override { note("first"); }
  void onFrame() override { note("frame"); }
  void onPhysicsStep() override { note("step"); }
  void onAfterFrame() override { note("after"); }
  void onDestroy() override { note("destroy"); }
  void note(const std::string& what) { journal().push_back((label.empty() ? name() : label) + "." + what); }
};

// Overrides only the every-frame hook.
class FrameOnly : public ng::Component {
 public:
  int frames = 0;
  void onFrame() override { ++frames; }
};

// A component with fields of every kind, for scene and copy tests.
struct Record {
  int count = 0;
  std::string label;
};
class Fields : public ng::Component {
 public:
  int i = 1;
  float f = 2.5f;
  bool b = false;
  std::string s = "x";
  ng::Vec3 v{1, 2, 3};
  ng::Color c = ng::Color::white();
  ng::Handle<ng::SceneObject> target;
  ng::Handle<Fields> peer;
  std::vector<int> list;
  std::vector<Record> records;
  int calls = 0;
  float lastArg = 0;
  void Ping() { ++calls; journal().push_back(name() + ".Ping"); }
  void Take(float x) { lastArg = x; journal().push_back(name() + ".Take"); }
};

}  // namespace coretest

namespace coretest {
// Runs scripted actions from its hooks, for tests that change the world mid-frame.
class Scripted : public ng::Component {
 public:
  std::function<void(Scripted&)> onFrameDo, onWakeDo, onFirstDo;
  void onWake() override {
    if (onWakeDo) onWakeDo(*this);
  }
  void onFirstFrame() override {
    if (onFirstDo) onFirstDo(*this);
  }
  void onFrame() override {
    if (onFrameDo) onFrameDo(*this);
  }
};
}  // namespace coretest
