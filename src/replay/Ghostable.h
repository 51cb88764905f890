#pragma once
// The recordable-object side of the ghost engine: `Ghostable` on every recorded object and on every
// ghost built from one, the bone markers of a skinned model's bone hierarchy, the ghost marker, and one
// recorded sample.
//
// Ghost resources (under the shipped-files folder): a plain ghost with id I shows the mesh
// "VesperinePro/I.obj" with the materials named by its material paths; a skinned one instantiates the
// model template "VesperinePro/I.json" and the bone hierarchy template "VesperinePro/Bones-I.json".
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

// One sample of one object: world position, local scale, world rotation as Euler degrees (z, then x,
// then y) and whether it was shown.
struct GhostTransform {
  ng::Vec3 position{};
  ng::Vec3 scale{1, 1, 1};
  ng::Vec3 rotation{};
  bool isEnabled = true;

  GhostTransform() = default;
  GhostTransform(ng::Vec3 p, ng::Vec3 s, ng::Vec3 r, bool enabled)
      : position(p), scale(s), rotation(r), isEnabled(enabled) {}
  // Linear blend from a to b with t clamped to 0..1 (each Euler angle on its own); isEnabled from b.
  GhostTransform(const GhostTransform& a, const GhostTransform& b, float t);
  bool operator==(const GhostTransform&) const = default;
};

// The engine draws no skinned meshes; this carries what a skinned model's ghost needs (its bones, their
// root, its materials and the shown flag) so that a replay can pose and show or hide it.
class SkinnedMeshRenderer : public ng::Component {
 public:
  std::shared_ptr<ng::Mesh> sharedMesh;
  std::vector<std::shared_ptr<ng::Material>> sharedMaterials;
  ng::Handle<ng::Transform> rootBone;
  std::vector<ng::Handle<ng::Transform>> bones;
};

class Ghostable : public ng::Component {
 public:
  std::string id;
  std::string ObjectID;
  std::vector<std::string> materialsPath;
  std::vector<std::shared_ptr<ng::Material>> alternativeMaterials;
  std::vector<std::shared_ptr<ng::Material>> placeHolderMaterials;
  bool isSkinned = false;
  bool isBone = false;
  int boneCount = 0;
  ng::Handle<ng::MeshRenderer> meshRender;
  ng::Handle<SkinnedMeshRenderer> skinnedMeshRender;
  std::vector<ng::Handle<Ghostable>> bones;

  // Builds an inactive ghost under the engine's ghost holder. An id that names no mesh builds the ghost
  // without one (one log line); a skinned id whose model or bone templates are missing builds nothing and
  // returns nullptr with `error` set. `source` names the file in messages; `quiet` drops the line (a
  // second build of a ghost whose id was already reported).
  static ng::SceneObject* InstantiateSavedMesh(const std::string& id, const std::vector<std::string>& materialsPath,
                                               bool isSkinned, std::string* error = nullptr,
                                               const std::string& source = {}, bool quiet = false);
  // A copy of the object under the ghost holder; the original is destroyed.
  static ng::SceneObject* InstantiateCopy(ng::SceneObject* original);
  // Copies every authored field of other into component when both are of the same type and returns
  // component; nullptr otherwise.
  static ng::Component* GetCopyOf(ng::Component* component, const ng::Component* other);

  // Whether a sample shows the object: its mesh renderer, else its skinned renderer, else its active flag.
  bool shownNow() const;
};

class GhostBone : public ng::Component {
 public:
  int position = -1;
  int size = 0;
  std::string id;
  std::string ObjectID;
};

class GhostObject : public ng::Component {
 public:
  static inline std::vector<ng::Handle<GhostObject>> GhostObjects;
  std::string objectId;
  std::string ghostId;

  GhostObject();
  void Init(const std::string& id);
};

namespace ghostnames {
// Names become parts of paths: one holding "/", "\\", ".." or NUL is refused.
bool isSafe(const std::string& name);
// Material paths are resource paths under the shipped files: relative, with no "..", "\\" or NUL.
bool isSafeResourcePath(const std::string& path);
}  // namespace ghostnames
