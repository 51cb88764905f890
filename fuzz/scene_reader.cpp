// libFuzzer target for the scene and template reader (built and run by tools/fuzz, not by tools/test).
//
// Each input is read twice: as a scene file, and as a template file that a scene uses. Either way it
// must build, or be rejected with one log line naming the file while leaving no object behind; anything
// else (a crash, a sanitizer report, a half-built scene, a silent rejection) stops the run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/io/paths.h"

namespace fs = std::filesystem;

namespace {

struct Harness {
  std::string shipped;  // a copy of the shipped-files folder whose templates/ also holds the input
  std::unique_ptr<ng::Engine> engine;
};

// The shipped files, linked into a scratch folder beside a writable templates/ folder.
std::string makeShippedCopy() {
  std::string real = ng::paths::shippedFilesPath();
  fs::path dir = fs::path(ng::paths::temporaryPath()) / ("nitroghost-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "templates");
  for (auto& e : fs::directory_iterator(real)) {
    if (e.path().filename() == "templates") {
      for (auto& t : fs::directory_iterator(e.path())) fs::create_symlink(t.path(), dir / "templates" / t.path().filename());
    } else {
      fs::create_symlink(e.path(), dir / e.path().filename());
    }
  }
  return dir.string();
}

Harness& harness() {
  static Harness* h = [] {
    auto* made = new Harness();
    made->shipped = makeShippedCopy();
    ng::paths::setShippedFilesPath(made->shipped);
    ng::logging::setQuiet(true);
    ng::EngineOptions o;
    o.headless = true;
    o.fixedFrame = true;
    o.openPrefs = false;
    made->engine = std::make_unique<ng::Engine>(o);
    return made;
  }();
  return *h;
}

[[noreturn]] void finding(const char* what, const ng::LogCapture& logs) {
  std::fprintf(stderr, "scene reader fuzz: %s\n", what);
  for (auto& l : logs.lines()) std::fprintf(stderr, "  log: %s\n", l.c_str());
  std::abort();
}

// Builds, or is rejected cleanly; what was built is destroyed again.
void readOnce(Harness& h, bool ok, const std::vector<ng::SceneObject*>& roots, size_t before, const ng::LogCapture& logs,
              const char* file) {
  if (ok) {
    for (auto* r : roots)
      if (r) ng::destroyImmediate(r);
  } else {
    if (logs.count(file) != 1) finding("a rejection did not give exactly one line naming the file", logs);
    if (h.engine->objectCount() != before) finding("a rejected file left objects behind", logs);
  }
  h.engine->step();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Harness& h = harness();
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    ng::LogCapture logs;
    size_t before = h.engine->objectCount();
    std::vector<ng::SceneObject*> roots;
    bool ok = h.engine->buildFromJson(text, "fuzz.json", &roots);
    readOnce(h, ok, roots, before, logs, "fuzz.json");
  }
  {
    // Each input is a template file of its own name, so the shipped assets it uses stay cached between
    // inputs; the cache is emptied now and then to bound memory.
    static unsigned long serial = 0;
    if (++serial % 256 == 0) ng::Assets::clearCache();
    const std::string name = "templates/Fuzz" + std::to_string(serial % 256) + ".json";
    {
      // A plain write: the atomic, flushed write of files::writeText costs a disk sync per input.
      std::ofstream out(h.shipped + "/" + name, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out) std::abort();
    }
    ng::LogCapture logs;
    size_t before = h.engine->objectCount();
    std::vector<ng::SceneObject*> roots;
    bool ok = h.engine->buildFromJson(R"({"objects": [{"name": "Host", "template": ")" + name + R"("}]})", "host.json",
                                      &roots);
    readOnce(h, ok, roots, before, logs, "host.json");
  }
  return 0;
}
