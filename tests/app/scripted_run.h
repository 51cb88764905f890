#pragma once
// The game executable run headless on a data folder of its own. Afterwards a test reads what the run
// left behind: its exit code, the scene dump, the analytics event ids, the log, and the saved settings
// (opened for the life of the run object).
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ngtest {

// Waits for a child and gives its exit code, or minus the signal that ended it.
inline int exitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

struct ScriptedRun {
  TempDir dir;
  int exitCode = -1;
  nlohmann::json dump;
  std::vector<std::string> analyticsIds;
  std::string log;

  ScriptedRun() = default;
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;
  ~ScriptedRun() { ng::Prefs::close(); }

  // Runs the game with `args`, this run's data folder, scene dump and log added.
  void run(std::vector<std::string> args) {
    for (const std::string& a : {std::string("--data-dir"), dir.path(), std::string("--dump-scene"),
                                 dir.file("dump.json"), std::string("--log"), dir.file("game.log")})
      args.push_back(a);
    exitCode = exitStatus(spawnProgram(NG_GAME_BINARY, args));
    if (auto text = ng::files::readText(dir.file("dump.json"))) dump = nlohmann::json::parse(*text);
    if (auto text = ng::files::readText(dir.file("analytics.jsonl"))) {
      size_t at = 0;
      while (at < text->size()) {
        size_t end = text->find('\n', at);
        if (end == std::string::npos) end = text->size();
        if (end > at) analyticsIds.push_back(nlohmann::json::parse(text->substr(at, end - at)).at("id"));
        at = end + 1;
      }
    }
    log = ng::files::readText(dir.file("game.log")).value_or("");
    ng::Prefs::open(dir.file("prefs.db"));
  }

  // The dumped object at `path`, or null.
  const nlohmann::json* find(const std::string& path) const {
    if (!dump.contains("objects")) return nullptr;
    for (const auto& o : dump.at("objects"))
      if (o.at("path") == path) return &o;
    return nullptr;
  }
  // The same as a value: a null one when the object is not there.
  const nlohmann::json& object(const std::string& path) const {
    static const nlohmann::json none;
    const nlohmann::json* o = find(path);
    return o ? *o : none;
  }
  bool anyNamed(const std::string& name) const {
    if (!dump.contains("objects")) return false;
    for (const auto& o : dump.at("objects"))
      if (o.at("name") == name) return true;
    return false;
  }
  bool activeAt(const std::string& path) const {
    const nlohmann::json* o = find(path);
    return o && o->at("activeInHierarchy").get<bool>();
  }
};

}  // namespace ngtest
