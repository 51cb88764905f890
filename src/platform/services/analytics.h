#pragma once
// Progression analytics: level start, complete and fail events, appended as one JSON line each to
// "analytics.jsonl" in the persistent data folder. A file that cannot be written costs one log line
// and nothing else: play goes on.
#include <string>

namespace ng::Analytics {

enum class Progression { Start, Complete, Fail };

const char* progressionName(Progression p);  // "start", "complete", "fail"
void progressionEvent(Progression status, const std::string& id);
// The file the events go to.
std::string filePath();

}  // namespace ng::Analytics
