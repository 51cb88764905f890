#pragma once
// Triangle meshes: vertex streams kept on the CPU side (readable headless), uploaded to GL lazily.
//
// Conventions: the game's coordinates (left-handed, y up, z forward); a triangle's front is the side
// from which its corners run clockwise; uv (0, 0) is the bottom-left of a texture.
//
// Primitives (all centred on the origin):
//   cube      1 x 1 x 1
//   sphere    diameter 1
//   capsule   height 2 along y, diameter 1
//   cylinder  height 2 along y, diameter 1, capped
//   plane     10 x 10 in x-z, facing +y, 10 x 10 cells
//   quad      1 x 1 in x-y, facing -z (towards a camera that looks along +z)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace ng {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // One shared mesh per primitive type.
  static const std::shared_ptr<Mesh>& primitive(PrimitiveType type);
  // "cube", "sphere", "capsule", "cylinder", "plane", "quad"; nullptr for other names.
  static std::shared_ptr<Mesh> primitiveByName(const std::string& name);
  // Reads a model file (see model format in mesh.cpp). nullptr and one log line on failure.
  static std::shared_ptr<Mesh> load(const std::string& path);
  // The same without logging; `error` tells why.
  static std::shared_ptr<Mesh> tryLoad(const std::string& path, std::string& error);
  // Parses model text; false with `error` naming the line on failure.
  static bool parseModel(const std::string& text, Mesh& out, std::string& error);

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Setting the positions keeps the other streams only when they still match in length.
  void setVertices(std::vector<Vec3> v);
  void setNormals(std::vector<Vec3> n);
  void setUvs(std::vector<Vec2> uv);
  void setColors(std::vector<Color> c);
  // Three indices per triangle; indices past the vertex count are reported and the triangles dropped.
  void setTriangles(std::vector<uint32_t> indices);
  // Rebuilds in place (per-frame meshes such as skid marks): the mesh's own streams, written directly,
  // with no copy, swap or allocation once they have their length. When the edit ends (the object goes
  // out of scope) the setters' rules apply: normals, uvs and colours are dropped unless they match the
  // positions, the bounds are computed again, and triangles past the vertices are reported and dropped.
  // The triangles are checked in full only when `triangles()` was asked for; indices left alone are
  // known to be in range while the positions still reach past the highest of them.
  class Edit {
   public:
    explicit Edit(Mesh& mesh) : mesh_(mesh) {}
    ~Edit() { mesh_.finishEdit(trianglesTouched_); }
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;
    std::vector<Vec3>& vertices() { return mesh_.vertices_; }
    std::vector<Vec3>& normals() { return mesh_.normals_; }
    std::vector<Vec2>& uvs() { return mesh_.uvs_; }
    std::vector<Color>& colors() { return mesh_.colors_; }
    std::vector<uint32_t>& triangles() {
      trianglesTouched_ = true;
      return mesh_.indices_;
    }

   private:
    Mesh& mesh_;
    bool trianglesTouched_ = false;
  };
  Edit edit() { return Edit(*this); }
  // Empties every stream, keeping the GL buffers for the next upload (cheap per-frame rebuilds).
  void clear();
  void recalculateNormals();
  void recalculateBounds();

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec2>& uvs() const { return uvs_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<uint32_t>& triangles() const { return indices_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  const Bounds& bounds() const { return bounds_; }

  // Coarser versions of a round primitive for when it covers few pixels, finest first, each with the
  // farthest its surface strays inside the true shape (in mesh units). They stand for this mesh only while
  // it is as it was when they were given: any change to it leaves it with none.
  struct Coarser {
    std::shared_ptr<Mesh> mesh;
    float stray = 0.0f;
  };
  void setCoarser(std::vector<Coarser> versions);
  const std::vector<Coarser>& coarser() const;

  // Changes with every change of the mesh; no two meshes ever share a value, so a caller that keeps
  // (mesh, version) knows for sure whether a mesh is still as it left it.
  uint64_t version() const { return version_; }

  // ---- GL side (renderer only): uploads when changed, then binds the vertex array.
  // Returns the index count to draw (0: nothing).
  int bind();

 private:
  static uint64_t nextVersion();
  void changed() { version_ = nextVersion(); }
  // Makes `indices_` whole triangles within the vertices (reporting what it drops); sets `indexLimit_`.
  void checkTriangles();
  void finishEdit(bool trianglesTouched);

  std::string name_;
  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<Color> colors_;
  std::vector<uint32_t> indices_;
  // One past the highest index in `indices_` (0 when there are none).
  size_t indexLimit_ = 0;
  Bounds bounds_;
  std::vector<Coarser> coarser_;
  uint64_t coarserFor_ = 0;
  uint64_t version_ = nextVersion();
  uint64_t uploaded_ = 0;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  unsigned glGeneration_ = 0;
  size_t vboCapacity_ = 0, iboCapacity_ = 0;
  std::vector<float> staging_;
};

}  // namespace ng
