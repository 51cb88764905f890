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
  // Takes positions, colours, uvs and triangles in one go by swapping storage with the caller, who gets
  // the previous streams back to fill next time (per-frame rebuilds without allocating). The same checks
  // as the single setters apply; normals are dropped unless they still match.
  void swapStreams(std::vector<Vec3>& vertices, std::vector<Color>& colors, std::vector<Vec2>& uvs,
                   std::vector<uint32_t>& triangles);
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
  uint64_t version() const { return version_; }

  // ---- GL side (renderer only): uploads when changed, then binds the vertex array.
  // Returns the index count to draw (0: nothing).
  int bind();

 private:
  std::string name_;
  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<Color> colors_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
  uint64_t version_ = 1;
  uint64_t uploaded_ = 0;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  unsigned glGeneration_ = 0;
  size_t vboCapacity_ = 0, iboCapacity_ = 0;
  std::vector<float> staging_;
};

}  // namespace ng
