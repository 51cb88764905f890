#include "platform/services/http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/engine.h"

namespace ng::http {

namespace {

struct Sink {
  std::string* body;
  size_t maxBytes;
  bool capped = false;
};

size_t onBytes(char* data, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  const size_t room = sink->maxBytes > sink->body->size() ? sink->maxBytes - sink->body->size() : 0;
  if (n > room) {
    sink->body->append(data, room);
    sink->capped = true;
    // Returning less than given stops the transfer: nothing past the cap is read.
    return room;
  }
  sink->body->append(data, n);
  return n;
}

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

Response get(const std::string& url, const Options& options) {
  globalInit();
  Response r;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    r.error = "the HTTP client could not start";
    return r;
  }
  Sink sink{&r.body, options.maxBytes};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  // No signals: the time-out must not reach for the process's alarm.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.timeoutMs);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.timeoutMs);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBytes);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && sink.capped && status != 0)) {
    r.answered = status != 0;
    r.status = status;
    if (!r.answered) r.error = "no status line";
  } else {
    r.error = curl_easy_strerror(code);
    r.body.clear();
  }
  return r;
}

namespace {

// Finished requests wait here until a frame hands them to their callbacks on the main thread.
class HttpSystem final : public System {
 public:
  ~HttpSystem() override {
    // A request still waiting on the network is not waited for: it owns its slot and finishes on its
    // own, at most its time-out later, and its answer is dropped.
    for (auto& p : pending_) p->worker.detach();
  }
  void start(const std::string& url, const Options& o, std::function<void(const Response&)> done) {
    auto slot = std::make_shared<Pending>();
    slot->done = std::move(done);
    slot->worker = std::thread([s = slot.get(), keep = slot, url, o] {
      Response r = get(url, o);
      std::lock_guard<std::mutex> l(s->m);
      s->response = std::move(r);
      s->finished = true;
    });
    pending_.push_back(std::move(slot));
  }
  void endFrame() override {
    std::vector<std::shared_ptr<Pending>> ready;
    for (auto it = pending_.begin(); it != pending_.end();) {
      bool fin;
      {
        std::lock_guard<std::mutex> l((*it)->m);
        fin = (*it)->finished;
      }
      if (fin) {
        (*it)->worker.join();
        ready.push_back(*it);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& p : ready)
      if (p->done) p->done(p->response);
  }

 private:
  struct Pending {
    std::mutex m;
    bool finished = false;
    Response response;
    std::function<void(const Response&)> done;
    std::thread worker;
  };
  // Touched on the main thread only.
  std::vector<std::shared_ptr<Pending>> pending_;
};

[[maybe_unused]] const bool kFactory = systems::registerFactory(
    "http", [](Engine&, const EngineOptions&) { return std::unique_ptr<System>(new HttpSystem()); }, 500);

}  // namespace

void getAsync(const std::string& url, const Options& options, std::function<void(const Response&)> done) {
  HttpSystem* s = currentEngine() ? currentEngine()->system<HttpSystem>() : nullptr;
  if (!s) {
    // No frame loop to hand the answer back on: answer now.
    if (done) done(get(url, options));
    return;
  }
  s->start(url, options, std::move(done));
}

}  // namespace ng::http
