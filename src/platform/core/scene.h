#pragma once
// Scene and template files: JSON under the shipped-files folder.
//
//   { "objects": [ { "name": "Bike", "tag": "Player", "layer": "Motorcycle", "active": true,
//                    "position": [0, 1, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "Rigidbody", "mass": 2 } ],
//                    "children": [ ... ] },
//                  { "name": "Spawned", "template": "templates/Bike.json", "position": [4, 0, 0],
//                    "components": [ { "type": "BikeController", "speed": 12 } ] } ] }
//
// A template file holds one object: { "root": { ... } }. An object with "template" is an instance of
// that template: its name, tag, layer, active flag and pose override the template root's, and each of
// its "components" entries sets fields on the root's component of that type (or adds one when the root
// has none). References name objects of the same file by path from a root: {"ref": "Bike/FrontWheel"};
// inside a template they resolve inside the instance.
//
// A file is read and checked whole before anything is built; a bad file gives one log line naming the
// file and the place, and builds nothing.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace ng {

class Engine;

std::string sceneAssetPath(const std::string& sceneName);
// A scene is loaded by its name, never by a path: letters, digits, '_', '-', '.' and spaces. False, with
// the line to log in `error`, for anything else; every load by name checks it.
bool isSceneName(std::string_view name, std::string* error = nullptr);

struct SceneFile {
  std::string path;
  nlohmann::json objects;  // the checked array of object descriptions

  // Reads and checks a file by asset path; logs one line and returns false when it is missing or bad.
  static bool read(const std::string& assetPath, SceneFile& out);
  static bool parse(const std::string& text, const std::string& fileName, SceneFile& out);
};

class Template {
 public:
  std::string path;
  nlohmann::json root;
  std::string rootName() const { return root.value("name", std::string("Object")); }
};

class SceneBuilder {
 public:
  static bool build(Engine& e, const SceneFile& file, uint32_t sceneId, std::vector<SceneObject*>* roots);
  static SceneObject* instantiate(Engine& e, const Template& tpl, const Vec3* position, const Quat* rotation,
                                  Transform* parent);
  static SceneObject* copy(Engine& e, SceneObject& original, const Vec3* position, const Quat* rotation,
                           Transform* parent);
};

// ---- Creating objects from templates and live objects (woken inside the call).
SceneObject* instantiate(const std::shared_ptr<Template>& tpl, Transform* parent = nullptr);
SceneObject* instantiate(const std::shared_ptr<Template>& tpl, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);
SceneObject* instantiate(SceneObject* original, Transform* parent = nullptr);
SceneObject* instantiate(SceneObject* original, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);

}  // namespace ng
