/*
 * Holds the journal that the test components write to, and registers those components with their
 * fields and operations so that scenes and delayed calls can reach them by name.
 */
#include "recorder.h"

namespace coretest {
std::vector<std::string>& journal() {
  // Created on the first call and kept until the process ends, so it carries over between tests
  // unless cleared.
  static std::vector<std::string> j;
  return j;
}
void clearJournal() { journal().clear(); }
std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (auto& s : v) out += (out.empty() ? "" : " ") + s;
  return out;
}

NG_STRUCT(Record) {
  s.field("count", &Record::count);
  s.field("label", &Record::label);
}
NG_COMPONENT(Recorder) { t.field("label", &Recorder::label); }
NG_COMPONENT(FrameOnly) {}
NG_COMPONENT(Scripted) {}
// calls and lastArg are not registered; tests read them directly from the object.
NG_COMPONENT(Fields) {
  t.field("i", &Fields::i);
  t.field("f", &Fields::f);
  t.field("b", &Fields::b);
  t.field("s", &Fields::s);
  t.field("v", &Fields::v);
  t.field("c", &Fields::c);
  t.field("target", &Fields::target);
  t.field("peer", &Fields::peer);
  t.field("list", &Fields::list);
  t.field("records", &Fields::records);
  t.op("Ping", &Fields::Ping);
  t.op("Take", &Fields::Take);
}
}  // namespace coretest
