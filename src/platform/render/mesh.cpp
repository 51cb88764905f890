#include "platform/render/mesh.h"

#include <epoxy/gl.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/core/log.h"
#include "platform/io/paths.h"
#include "platform/render/window.h"

// Model files (assets/models/*.obj) are a subset of the Wavefront OBJ text format:
//   v x y z [r g b]   a position, with an optional vertex colour (0..1)
//   vt u v            a texture coordinate (v = 0 at the bottom of the texture)
//   vn x y z          a normal
//   f a/b/c d/e/f ... a polygon (fan-triangulated); corners are v, v/vt, v//vn or v/vt/vn, 1-based,
//                     negative counts back from the last one read
//   # ...             a comment; o, g, s, usemtl and mtllib lines are ignored
// Coordinates are the game's own (left-handed, y up) and faces run clockwise seen from outside, so no
// conversion happens on load. Faces without normals get them computed.

namespace ng {

namespace {

constexpr float kPi = 3.14159265358979f;

// Builds a primitive as a list of triangles that may wind either way, then turns every triangle so its
// front faces along the vertex normals (clockwise seen from outside).
struct Builder {
  std::vector<Vec3> pos, nrm;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;

  uint32_t vertex(Vec3 p, Vec3 n, Vec2 t) {
    pos.push_back(p);
    nrm.push_back(n);
    uv.push_back(t);
    return static_cast<uint32_t>(pos.size() - 1);
  }
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    Vec3 face = cross(pos[b] - pos[a], pos[c] - pos[a]);
    if (face.sqrLength() < 1e-12f) return;
    if (dot(face, nrm[a] + nrm[b] + nrm[c]) < 0.0f) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // Rings around the y axis: radius, height, normal (radial part, y part) and v per ring.
  struct Ring {
    float radius, y, nr, ny, v;
  };
  void lathe(const std::vector<Ring>& rings, int segments) {
    uint32_t base = static_cast<uint32_t>(pos.size());
    for (const Ring& r : rings) {
      for (int i = 0; i <= segments; ++i) {
        float phi = 2.0f * kPi * i / segments;
        float c = std::cos(phi), s = std::sin(phi);
        vertex({r.radius * c, r.y, r.radius * s}, Vec3{r.nr * c, r.ny, r.nr * s}.normalized(),
               {1.0f - float(i) / segments, r.v});
      }
    }
    uint32_t stride = segments + 1;
    for (uint32_t k = 0; k + 1 < rings.size(); ++k)
      for (uint32_t i = 0; i < uint32_t(segments); ++i)
        quad(base + k * stride + i, base + (k + 1) * stride + i, base + (k + 1) * stride + i + 1,
             base + k * stride + i + 1);
  }
  void disc(float y, float radius, float ny, int segments) {
    uint32_t centre = vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(pos.size());
    for (int i = 0; i <= segments; ++i) {
      float phi = 2.0f * kPi * i / segments;
      vertex({radius * std::cos(phi), y, radius * std::sin(phi)}, {0, ny, 0},
             {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int i = 0; i < segments; ++i) triangle(centre, first + i, first + i + 1);
  }
  std::shared_ptr<Mesh> finish(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->setName(name);
    m->setVertices(std::move(pos));
    m->setNormals(std::move(nrm));
    m->setUvs(std::move(uv));
    m->setTriangles(std::move(idx));
    return m;
  }
};

std::shared_ptr<Mesh> makeCube() {
  Builder b;
  const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (Vec3 n : normals) {
    Vec3 upHint = std::fabs(n.y) > 0.5f ? Vec3{0, 0, n.y} : Vec3{0, 1, 0};
    // The viewer's right and up when looking at the face from outside (left-handed).
    Vec3 r = cross(upHint, -n);
    Vec3 u = cross(r, n);
    Vec3 c = n * 0.5f;
    uint32_t bl = b.vertex(c - r * 0.5f - u * 0.5f, n, {0, 0});
    uint32_t tl = b.vertex(c - r * 0.5f + u * 0.5f, n, {0, 1});
    uint32_t tr = b.vertex(c + r * 0.5f + u * 0.5f, n, {1, 1});
    uint32_t br = b.vertex(c + r * 0.5f - u * 0.5f, n, {1, 0});
    b.quad(bl, tl, tr, br);
  }
  return b.finish("cube");
}

std::vector<Builder::Ring> hemisphere(float yOffset, bool top, int steps, float vFrom, float vTo) {
  std::vector<Builder::Ring> rings;
  for (int j = 0; j <= steps; ++j) {
    // theta from the pole (0) to the equator (pi/2) for the top, the other way for the bottom.
    float t = float(j) / steps;
    float theta = top ? t * kPi * 0.5f : kPi * 0.5f + t * kPi * 0.5f;
    float s = std::sin(theta), c = std::cos(theta);
    rings.push_back({0.5f * s, yOffset + 0.5f * c, s, c, vFrom + (vTo - vFrom) * t});
  }
  return rings;
}

// How far inside a sphere of radius 0.5 the middle of a facet lies when the lathe has `segments` around and
// rings `polarStep` radians apart (the two sags added: a safe bound for the facet's centre).
float roundStray(int segments, float polarStep) {
  return 0.5f * ((1.0f - std::cos(kPi / segments)) + (1.0f - std::cos(polarStep * 0.5f)));
}

std::shared_ptr<Mesh> makeSphere(int segments, int steps) {
  Builder b;
  auto rings = hemisphere(0.0f, true, steps, 1.0f, 0.5f);
  auto lower = hemisphere(0.0f, false, steps, 0.5f, 0.0f);
  rings.insert(rings.end(), lower.begin() + 1, lower.end());
  b.lathe(rings, segments);
  return b.finish("sphere");
}

std::shared_ptr<Mesh> makeCapsule(int segments, int steps) {
  Builder b;
  auto rings = hemisphere(0.5f, true, steps, 1.0f, 0.75f);
  auto lower = hemisphere(-0.5f, false, steps, 0.25f, 0.0f);
  rings.insert(rings.end(), lower.begin(), lower.end());
  b.lathe(rings, segments);
  return b.finish("capsule");
}

std::shared_ptr<Mesh> makeCylinder(int segments) {
  Builder b;
  b.lathe({{0.5f, 1.0f, 1, 0, 1.0f}, {0.5f, -1.0f, 1, 0, 0.0f}}, segments);
  b.disc(1.0f, 0.5f, 1.0f, segments);
  b.disc(-1.0f, 0.5f, -1.0f, segments);
  return b.finish("cylinder");
}

// The round primitives at full detail (24 around), with versions of 12 and 8 around for small sizes.
std::shared_ptr<Mesh> withCoarser(std::shared_ptr<Mesh> full, std::vector<Mesh::Coarser> coarser) {
  full->setCoarser(std::move(coarser));
  return full;
}

std::shared_ptr<Mesh> sphere() {
  const float q = kPi * 0.5f;
  return withCoarser(makeSphere(24, 8), {{makeSphere(12, 4), roundStray(12, q / 4)}, {makeSphere(8, 3), roundStray(8, q / 3)}});
}

std::shared_ptr<Mesh> capsule() {
  const float q = kPi * 0.5f;
  return withCoarser(makeCapsule(24, 6),
                     {{makeCapsule(12, 3), roundStray(12, q / 3)}, {makeCapsule(8, 2), roundStray(8, q / 2)}});
}

std::shared_ptr<Mesh> cylinder() {
  return withCoarser(makeCylinder(24), {{makeCylinder(12), roundStray(12, 0.0f)}, {makeCylinder(8), roundStray(8, 0.0f)}});
}

std::shared_ptr<Mesh> makePlane() {
  Builder b;
  const int cells = 10;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      b.vertex({-5.0f + x, 0, -5.0f + z}, {0, 1, 0}, {float(x) / cells, float(z) / cells});
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      uint32_t bl = z * (cells + 1) + x;
      b.quad(bl, bl + cells + 1, bl + cells + 2, bl + 1);
    }
  return b.finish("plane");
}

std::shared_ptr<Mesh> makeQuad() {
  Builder b;
  Vec3 n{0, 0, -1};
  uint32_t bl = b.vertex({-0.5f, -0.5f, 0}, n, {0, 0});
  uint32_t tl = b.vertex({-0.5f, 0.5f, 0}, n, {0, 1});
  uint32_t tr = b.vertex({0.5f, 0.5f, 0}, n, {1, 1});
  uint32_t br = b.vertex({0.5f, -0.5f, 0}, n, {1, 0});
  b.quad(bl, tl, tr, br);
  return b.finish("quad");
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Mesh

Mesh::~Mesh() {
  if (vao_ && glGeneration_ == Window::contextGeneration()) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
  }
}

const std::shared_ptr<Mesh>& Mesh::primitive(PrimitiveType type) {
  static const std::shared_ptr<Mesh> meshes[] = {makeCube(), sphere(),    capsule(),
                                                 cylinder(), makePlane(), makeQuad()};
  return meshes[static_cast<int>(type)];
}

std::shared_ptr<Mesh> Mesh::primitiveByName(const std::string& name) {
  static const std::pair<const char*, PrimitiveType> names[] = {
      {"cube", PrimitiveType::Cube},         {"sphere", PrimitiveType::Sphere}, {"capsule", PrimitiveType::Capsule},
      {"cylinder", PrimitiveType::Cylinder}, {"plane", PrimitiveType::Plane},   {"quad", PrimitiveType::Quad}};
  for (auto& [n, t] : names)
    if (name == n) return primitive(t);
  return nullptr;
}

void Mesh::setCoarser(std::vector<Coarser> versions) {
  coarser_ = std::move(versions);
  coarserFor_ = version_;
}

const std::vector<Mesh::Coarser>& Mesh::coarser() const {
  static const std::vector<Coarser> none;
  return coarserFor_ == version_ ? coarser_ : none;
}

void Mesh::setVertices(std::vector<Vec3> v) {
  vertices_ = std::move(v);
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (uvs_.size() != vertices_.size()) uvs_.clear();
  if (colors_.size() != vertices_.size()) colors_.clear();
  recalculateBounds();
  changed();
}

void Mesh::setNormals(std::vector<Vec3> n) {
  normals_ = std::move(n);
  changed();
}
void Mesh::setUvs(std::vector<Vec2> uv) {
  uvs_ = std::move(uv);
  changed();
}
void Mesh::setColors(std::vector<Color> c) {
  colors_ = std::move(c);
  changed();
}

void Mesh::setTriangles(std::vector<uint32_t> indices) {
  indices_ = std::move(indices);
  checkTriangles();
  changed();
}

void Mesh::checkTriangles() {
  const size_t whole = indices_.size() / 3 * 3;
  if (whole != indices_.size())
    logf("Mesh::setTriangles({}): {} indices is not whole triangles", name_, indices_.size());
  indices_.resize(whole);
  // Meshes rebuilt every frame (skid marks) are always whole and in range: one plain pass tells.
  // Eight running maxima side by side, so the pass is not one long chain of dependent compares.
  uint32_t lane[8] = {};
  const uint32_t* idx = indices_.data();
  size_t at = 0;
  for (; at + 8 <= whole; at += 8)
    for (int k = 0; k < 8; ++k) lane[k] = idx[at + k] > lane[k] ? idx[at + k] : lane[k];
  uint32_t highest = 0;
  for (; at < whole; ++at) highest = idx[at] > highest ? idx[at] : highest;
  for (uint32_t l : lane) highest = l > highest ? l : highest;
  if (indices_.empty() || highest < vertices_.size()) {
    indexLimit_ = indices_.empty() ? 0 : size_t{highest} + 1;
    return;
  }
  size_t kept = 0;
  int dropped = 0;
  highest = 0;
  for (size_t t = 0; t < whole; t += 3) {
    if (idx[t] >= vertices_.size() || idx[t + 1] >= vertices_.size() || idx[t + 2] >= vertices_.size()) {
      ++dropped;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      const uint32_t i = idx[t + k];
      highest = i > highest ? i : highest;
      indices_[kept++] = i;
    }
  }
  if (dropped)
    logf("Mesh::setTriangles({}): {} triangles point past the {} vertices and were dropped", name_, dropped,
         vertices_.size());
  indices_.resize(kept);
  indexLimit_ = kept ? size_t{highest} + 1 : 0;
}

void Mesh::finishEdit(bool trianglesTouched) {
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (uvs_.size() != vertices_.size()) uvs_.clear();
  if (colors_.size() != vertices_.size()) colors_.clear();
  recalculateBounds();
  // Untouched indices were in range before; they still are unless the positions got fewer.
  if (trianglesTouched || indexLimit_ > vertices_.size()) checkTriangles();
  changed();
}

uint64_t Mesh::nextVersion() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Mesh::clear() {
  vertices_.clear();
  normals_.clear();
  uvs_.clear();
  colors_.clear();
  indices_.clear();
  indexLimit_ = 0;
  bounds_ = {};
  changed();
}

void Mesh::recalculateNormals() {
  std::vector<Vec3> n(vertices_.size());
  for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
    uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    Vec3 face = cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (Vec3& v : n) v = v.normalized();
  normals_ = std::move(n);
  changed();
}

void Mesh::recalculateBounds() {
  const size_t n = vertices_.size();
  if (n == 0) {
    bounds_ = {};
    return;
  }
  // This runs on every rebuild of a per-frame mesh. Four positions are twelve floats, three vectors of
  // four: running extremes per lane (vector compares; the library's per-axis min and max are calls)
  // whose lanes hold x y z x / y z x y / z x y z, folded into x, y and z at the end.
  static_assert(sizeof(Vec3) == 3 * sizeof(float), "positions are packed floats");
  using F4 = float __attribute__((vector_size(16)));
  const char* bytes = reinterpret_cast<const char*>(vertices_.data());
  const Vec3 first = vertices_[0];
  const F4 start[3] = {{first.x, first.y, first.z, first.x}, {first.y, first.z, first.x, first.y},
                       {first.z, first.x, first.y, first.z}};
  // Six named accumulators, not arrays, so they stay in registers.
  F4 lo0 = start[0], lo1 = start[1], lo2 = start[2], hi0 = lo0, hi1 = lo1, hi2 = lo2;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    F4 f0, f1, f2;
    const char* at = bytes + i * sizeof(Vec3);
    std::memcpy(&f0, at, sizeof f0);
    std::memcpy(&f1, at + sizeof f0, sizeof f1);
    std::memcpy(&f2, at + 2 * sizeof f0, sizeof f2);
    lo0 = f0 < lo0 ? f0 : lo0;
    lo1 = f1 < lo1 ? f1 : lo1;
    lo2 = f2 < lo2 ? f2 : lo2;
    hi0 = f0 > hi0 ? f0 : hi0;
    hi1 = f1 > hi1 ? f1 : hi1;
    hi2 = f2 > hi2 ? f2 : hi2;
  }
  const F4 lo[3] = {lo0, lo1, lo2}, hi[3] = {hi0, hi1, hi2};
  float l[12], h[12];
  std::memcpy(l, lo, sizeof l);
  std::memcpy(h, hi, sizeof h);
  for (; i < n; ++i) {
    const float f[3] = {vertices_[i].x, vertices_[i].y, vertices_[i].z};
    for (int k = 0; k < 3; ++k) {
      l[k] = f[k] < l[k] ? f[k] : l[k];
      h[k] = f[k] > h[k] ? f[k] : h[k];
    }
  }
  for (int k = 3; k < 12; ++k) {
    l[k % 3] = l[k] < l[k % 3] ? l[k] : l[k % 3];
    h[k % 3] = h[k] > h[k % 3] ? h[k] : h[k % 3];
  }
  const Vec3 low{l[0], l[1], l[2]}, high{h[0], h[1], h[2]};
  bounds_.center = (low + high) * 0.5f;
  bounds_.extents = (high - low) * 0.5f;
}

int Mesh::bind() {
  if (vao_ && glGeneration_ != Window::contextGeneration()) {
    vao_ = vbo_ = ibo_ = 0;
    uploaded_ = 0;
    vboCapacity_ = iboCapacity_ = 0;
  }
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glGeneration_ = Window::contextGeneration();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  }
  glBindVertexArray(vao_);
  if (uploaded_ != version_) {
    const size_t n = vertices_.size();
    staging_.resize(n * 12);
    for (size_t i = 0; i < n; ++i) {
      float* f = &staging_[i * 12];
      const Vec3& p = vertices_[i];
      Vec3 nr = i < normals_.size() ? normals_[i] : Vec3{0, 1, 0};
      Vec2 uv = i < uvs_.size() ? uvs_[i] : Vec2{};
      Color c = i < colors_.size() ? colors_[i] : Color::white();
      f[0] = p.x, f[1] = p.y, f[2] = p.z, f[3] = nr.x, f[4] = nr.y, f[5] = nr.z;
      f[6] = uv.x, f[7] = uv.y, f[8] = c.r, f[9] = c.g, f[10] = c.b, f[11] = c.a;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t vbytes = staging_.size() * sizeof(float);
    // Growing reallocates; otherwise the old storage is reused so per-frame rebuilds stay cheap.
    if (vbytes > vboCapacity_) {
      glBufferData(GL_ARRAY_BUFFER, vbytes, staging_.data(), GL_DYNAMIC_DRAW);
      vboCapacity_ = vbytes;
    } else if (vbytes) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, staging_.data());
    }
    const size_t ibytes = indices_.size() * sizeof(uint32_t);
    if (ibytes > iboCapacity_) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, indices_.data(), GL_DYNAMIC_DRAW);
      iboCapacity_ = ibytes;
    } else if (ibytes) {
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indices_.data());
    }
    uploaded_ = version_;
  }
  return static_cast<int>(indices_.size());
}

// ---------------------------------------------------------------------------------------------------------
// Model files

bool Mesh::parseModel(const std::string& text, Mesh& out, std::string& error) {
  std::vector<Vec3> positions, normals;
  std::vector<Color> colors;
  std::vector<Vec2> uvs;
  bool anyColor = false, anyNormal = false;
  std::map<std::tuple<int, int, int>, uint32_t> corners;
  std::vector<Vec3> vPos, vNrm;
  std::vector<Vec2> vUv;
  std::vector<Color> vCol;
  std::vector<uint32_t> idx;

  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  // Resolves a 1-based or negative index against a list of `count` items; -1 when out of range.
  // Indices are checked as the file wrote them, before any narrowing: 1-based, negative from the end.
  auto resolve = [](long i, size_t count) -> int {
    if (i > 0 && static_cast<unsigned long>(i) <= count) return static_cast<int>(i - 1);
    if (i < 0 && i >= -static_cast<long>(count)) return static_cast<int>(static_cast<long>(count) + i);
    return -1;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream ls(line);
    std::string kind;
    if (!(ls >> kind) || kind[0] == '#') continue;
    if (kind == "v") {
      Vec3 p;
      if (!(ls >> p.x >> p.y >> p.z)) return fail("'v' needs three numbers");
      Color c = Color::white();
      if (ls >> c.r) {
        if (!(ls >> c.g >> c.b)) return fail("a vertex colour needs three numbers");
        anyColor = true;
      }
      positions.push_back(p);
      colors.push_back(c);
    } else if (kind == "vt") {
      Vec2 t;
      if (!(ls >> t.x >> t.y)) return fail("'vt' needs two numbers");
      uvs.push_back(t);
    } else if (kind == "vn") {
      Vec3 n;
      if (!(ls >> n.x >> n.y >> n.z)) return fail("'vn' needs three numbers");
      normals.push_back(n);
    } else if (kind == "f") {
      std::vector<uint32_t> face;
      std::string corner;
      while (ls >> corner) {
        long v = 0, t = 0, n = 0;
        char* end = nullptr;
        const char* s = corner.c_str();
        v = std::strtol(s, &end, 10);
        if (end == s) return fail("bad face corner '" + corner + "'");
        if (*end == '/') {
          s = end + 1;
          if (*s != '/') t = std::strtol(s, &end, 10);
          else end = const_cast<char*>(s);
          if (*end == '/') n = std::strtol(end + 1, &end, 10);
        }
        int vi = resolve(v, positions.size());
        int ti = t ? resolve(t, uvs.size()) : -2;
        int ni = n ? resolve(n, normals.size()) : -2;
        if (vi < 0 || ti == -1 || ni == -1) return fail("face corner '" + corner + "' points past the list");
        if (ni >= 0) anyNormal = true;
        auto key = std::make_tuple(vi, ti, ni);
        auto it = corners.find(key);
        if (it == corners.end()) {
          it = corners.emplace(key, static_cast<uint32_t>(vPos.size())).first;
          vPos.push_back(positions[vi]);
          vCol.push_back(colors[vi]);
          vUv.push_back(ti >= 0 ? uvs[ti] : Vec2{});
          vNrm.push_back(ni >= 0 ? normals[ni] : Vec3{});
        }
        face.push_back(it->second);
      }
      if (face.size() < 3) return fail("a face needs at least three corners");
      for (size_t k = 1; k + 1 < face.size(); ++k) idx.insert(idx.end(), {face[0], face[k], face[k + 1]});
    } else if (kind == "o" || kind == "g" || kind == "s" || kind == "usemtl" || kind == "mtllib") {
      continue;
    } else {
      return fail("unknown line kind '" + kind + "'");
    }
  }
  if (idx.empty()) {
    error = "no faces";
    return false;
  }
  out.clear();
  out.setVertices(std::move(vPos));
  out.setUvs(std::move(vUv));
  if (anyColor) out.setColors(std::move(vCol));
  out.setTriangles(std::move(idx));
  if (anyNormal) out.setNormals(std::move(vNrm));
  else out.recalculateNormals();
  return true;
}

std::shared_ptr<Mesh> Mesh::tryLoad(const std::string& path, std::string& error) {
  if (auto prim = primitiveByName(path)) return prim;
  std::string file = paths::shippedFile(path, &error);
  if (file.empty()) return nullptr;
  std::ifstream f(file, std::ios::binary);
  if (!f) {
    error = "cannot open the model file " + path;
    return nullptr;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  auto m = std::make_shared<Mesh>();
  m->setName(path);
  if (!parseModel(ss.str(), *m, error)) {
    error = path + ": " + error;
    return nullptr;
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::load(const std::string& path) {
  std::string error;
  auto m = tryLoad(path, error);
  if (!m) logf("Mesh::load({}): {}", path, error);
  return m;
}

}  // namespace ng
