// Small components for scripted runs of the game executable (smoke runs and process-level tests).
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs.h"

namespace ng {

// Writes one saved setting on its first frame and says in the log once that frame has been committed.
class DevPrefsWriter : public Component {
 public:
  std::string key = "dev.value";
  int value = 1;
  void onFirstFrame() override {
    Prefs::setInt(key, value);
    logf("DevPrefsWriter: set {} = {}", key, value);
  }
  void onFrame() override {
    if (reported_ || !started()) return;
    if (++frames_ >= 2) {
      reported_ = true;
      logf("DevPrefsWriter: committed {}", key);
    }
  }

 private:
  int frames_ = 0;
  bool reported_ = false;
};

NG_COMPONENT(DevPrefsWriter) {
  t.field("key", &DevPrefsWriter::key);
  t.field("value", &DevPrefsWriter::value);
}

}  // namespace ng
