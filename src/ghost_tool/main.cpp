// ghost-tool: looks inside replay files without starting the game.
//
//   ghost-tool info FILE   prints one JSON object summarising the file, exit 0; a missing or bad file
//                          exits 1 with one line on stderr naming the file, the offset and the fault.
#include <cerrno>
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
  std::cerr << "usage: ghost-tool info FILE\n";
  return 2;
}

nlohmann::json triple(const std::array<float, 3>& v) { return nlohmann::json::array({v[0], v[1], v[2]}); }

int info(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << ghostfile::describe(path, {0, std::string("cannot open the file: ") + std::strerror(errno)})
              << "\n";
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::cerr << ghostfile::describe(path, {bytes.size(), "cannot read the file"}) << "\n";
    return 1;
  }
  ghostfile::ReadResult r = ghostfile::decode(bytes);
  if (!r.ok()) {
    std::cerr << ghostfile::describe(path, r.fault) << "\n";
    return 1;
  }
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
  if (argc != 3 || std::string(argv[1]) != "info") return usage();
  return info(argv[2]);
}
