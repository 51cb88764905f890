/*
 * Writes each event as one JSON object on a line of its own, opening and closing the file within
 * the call. Between events only the set of paths already reported as unwritable is kept.
 */
#include "platform/services/analytics.h"

#include <fstream>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/paths.h"

namespace ng::Analytics {

const char* progressionName(Progression p) {
  switch (p) {
    case Progression::Start: return "start";
    case Progression::Complete: return "complete";
    case Progression::Fail: return "fail";
  }
  return "start";
}

std::string filePath() { return paths::persistentDataPath() + "/analytics.jsonl"; }

void progressionEvent(Progression status, const std::string& id) {
  const std::string path = filePath();
  nlohmann::json line = {{"event", "progression"}, {"status", progressionName(status)}, {"id", id},
                         {"frame", Time::frameCount()}};
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (out) out << line.dump() << '\n';
  // Pushes the buffered line out so that a failed write shows in the stream state tested next;
  // left to the destructor, the error would go unseen.
  out.flush();
  if (out) return;
  // One line per unwritable file, however many events follow.
  static std::mutex m;
  static std::set<std::string> warned;
  std::lock_guard<std::mutex> lock(m);
  if (warned.insert(path).second) logf("Analytics: cannot append to {}; events are dropped", path);
}

}  // namespace ng::Analytics
