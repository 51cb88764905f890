// ghost-tool: looks inside replay files without starting the game.
//
//   ghost-tool info FILE   prints one JSON object summarising the file, exit 0; a missing or bad file
//                          exits 1 with one line on stderr naming the file, the offset and the fault.
//   ghost-tool lane FILE Z moves every recorded part (all but the effects channel, whose position carries
//                          effect values) by Z in depth and rewrites the file; the same errors exit 1.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "replay/codec/ghost_file.h"

namespace {

int usage() {
  std::cerr << "usage: ghost-tool info FILE | ghost-tool lane FILE Z\n";
  return 2;
}

nlohmann::json triple(const std::array<float, 3>& v) { return nlohmann::json::array({v[0], v[1], v[2]}); }

std::optional<ghostfile::File> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << ghostfile::describe(path, {0, std::string("cannot open the file: ") + std::strerror(errno)})
              << "\n";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::cerr << ghostfile::describe(path, {bytes.size(), "cannot read the file"}) << "\n";
    return std::nullopt;
  }
  ghostfile::ReadResult r = ghostfile::decode(bytes);
  if (!r.ok()) {
    std::cerr << ghostfile::describe(path, r.fault) << "\n";
    return std::nullopt;
  }
  return std::move(r.file);
}

int lane(const std::string& path, const std::string& depthText) {
  char* end = nullptr;
  const float depth = std::strtof(depthText.c_str(), &end);
  if (depthText.empty() || *end != '\0' || !std::isfinite(depth)) return usage();
  std::optional<ghostfile::File> file = read(path);
  if (!file) return 1;
  for (ghostfile::Object& o : file->objects) {
    if (o.id == "EffectsChannel") continue;
    for (ghostfile::Sample& sample : o.samples) sample.position[2] += depth;
  }
  const std::vector<uint8_t> bytes = ghostfile::encode(*file);
  // Written beside the file and renamed over it, so a failed write leaves the old file.
  const std::string temp = path + ".lane";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::cerr << ghostfile::describe(temp, {0, "cannot write the file"}) << "\n";
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::cerr << ghostfile::describe(path, {0, std::string("cannot replace the file: ") + std::strerror(errno)}) << "\n";
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}

int info(const std::string& path) {
  std::optional<ghostfile::File> file = read(path);
  if (!file) return 1;
  ghostfile::ReadResult r{std::move(file), {}};
  nlohmann::json out;
  out["name"] = r.file->name;
  out["finishedTime"] = r.file->finishedTime;
  nlohmann::json objects = nlohmann::json::array();
  for (const ghostfile::Object& o : r.file->objects) {
    nlohmann::json j;
    j["id"] = o.id;
    j["skipStep"] = o.skipStep;
    j["isSkinned"] = o.isSkinned;
    j["isBone"] = o.isBone;
    j["materialsPath"] = o.materials;
    j["samples"] = o.samples.size();
    if (o.samples.empty()) {
      j["lastKey"] = nullptr;
      j["lastPosition"] = nullptr;
    } else {
      j["lastKey"] = o.samples.back().key;
      j["lastPosition"] = triple(o.samples.back().position);
    }
    objects.push_back(std::move(j));
  }
  out["objects"] = std::move(objects);
  // Non-finite positions have no JSON form; dump writes them as null rather than failing.
  std::cout << out.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "info") return info(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "lane") return lane(argv[2], argv[3]);
  return usage();
}
