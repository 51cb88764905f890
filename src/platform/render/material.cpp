/*
 * Holds a surface's shader, blend mode, queue and named properties, and builds materials from
 * JSON. Loading runs from load() through tryLoad(), which finds and reads the file, to parse(),
 * which hands the text to parseMaterial() and turns JSON exceptions into an error text. Errors
 * travel up as strings, gaining the file's path on the way, and only load() logs them. Getters
 * answer unset properties with neutral defaults, so a caller need not check first.
 */
#include "platform/render/material.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "platform/core/assets.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/io/paths.h"

// Material files (assets/materials/*.json):
//   {
//     "shader": "standard",                      // standard | unlit | particle | text
//     "mode": "opaque",                          // opaque | cutout | fade | transparent
//     "renderQueue": 2000,                       // optional, else the mode's default
//     "colors": { "_Color": [1, 0.5, 0, 1] },    // r g b [a], 0..1
//     "floats": { "_Cutoff": 0.5 },
//     "textures": { "_MainTex": { "path": "textures/road.png", "offset": [0, 0], "scale": [1, 1] } },
//     "keywords": ["ADDITIVE"]
//   }

namespace ng {

namespace {
// The names setShader() accepts; a new shader must be added here or materials naming it fall back
// to "standard".
const char* const kShaders[] = {"standard", "unlit", "particle", "text"};

bool knownShader(const std::string& s) {
  for (const char* k : kShaders)
    if (s == k) return true;
  return false;
}
}  // namespace

const char* renderModeName(RenderMode m) {
  switch (m) {
    case RenderMode::Opaque: return "opaque";
    case RenderMode::Cutout: return "cutout";
    case RenderMode::Fade: return "fade";
    case RenderMode::Transparent: return "transparent";
  }
  return "opaque";
}

bool renderModeFromName(const std::string& name, RenderMode& out) {
  // Names are compared through renderModeName(), so both directions share one spelling. A new mode
  // must join this list too, or its name is not recognised. With no match, `out` is left
  // untouched.
  for (RenderMode m : {RenderMode::Opaque, RenderMode::Cutout, RenderMode::Fade, RenderMode::Transparent})
    if (name == renderModeName(m)) {
      out = m;
      return true;
    }
  return false;
}

Material::Material(const std::string& shader) { setShader(shader); }

std::shared_ptr<Material> Material::create(const std::string& shader) { return std::make_shared<Material>(shader); }

// One shared instance, built on the first call. The pointer is const but the material is not, so a
// change made through it shows on everything that uses the default.
const std::shared_ptr<Material>& Material::defaultMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto d = std::make_shared<Material>("standard");
    d->setName("Default");
    return d;
  }();
  return m;
}

void Material::setShader(const std::string& shader) {
  if (knownShader(shader)) {
    shader_ = shader;
    return;
  }
  logf("Material({}).setShader: unknown shader '{}', using 'standard'", name_, shader);
  shader_ = "standard";
}

void Material::setMode(RenderMode m) { mode_ = m; }

int Material::renderQueue() const {
  // Zero or more is an explicit queue and wins over the mode; a negative value means none was set.
  // So queue_ 2000 on a fade material gives 2000, and -1 gives kTransparent.
  if (queue_ >= 0) return queue_;
  switch (mode_) {
    case RenderMode::Opaque: return queue::kGeometry;
    case RenderMode::Cutout: return queue::kAlphaTest;
    case RenderMode::Fade:
    case RenderMode::Transparent: return queue::kTransparent;
  }
  return queue::kGeometry;
}

Color Material::getColor(const std::string& name) const {
  auto it = colors_.find(name);
  if (it != colors_.end()) return it->second;
  // Tints default to white and glows to black, so an unset property changes nothing.
  return name == "_Color" ? Color::white() : Color{0, 0, 0, 0};
}

float Material::getFloat(const std::string& name) const {
  auto it = floats_.find(name);
  if (it != floats_.end()) return it->second;
  // The cutoff defaults to one half; other unset numbers read as 0.
  return name == "_Cutoff" ? 0.5f : 0.0f;
}

std::shared_ptr<Texture> Material::getTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.texture;
}

Vec2 Material::getTextureOffset(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Vec2{0, 0} : it->second.offset;
}

Vec2 Material::getTextureScale(const std::string& name) const {
  auto it = textures_.find(name);
  // Scale 1 with offset 0 leaves texture coordinates unchanged, hence the different default from
  // the offset.
  return it == textures_.end() ? Vec2{1, 1} : it->second.scale;
}

bool Material::hasProperty(const std::string& name) const {
  // Looks only at stored values: a default such as the white returned for "_Color" does not count
  // as having the property.
  return colors_.count(name) || floats_.count(name) || textures_.count(name);
}

namespace {
bool parseMaterial(const std::string& text, Material& out, std::string& error);
}  // namespace

bool Material::parse(const std::string& text, Material& out, std::string& error) {
  // Every value is checked before it is converted; the catch only keeps a slip from ending the run.
  try {
    return parseMaterial(text, out, error);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

namespace {
bool parseMaterial(const std::string& text, Material& out, std::string& error) {
  nlohmann::json j;
  if (!parseContent(text, j, error)) return false;
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Reads an array of lo to hi numbers. Only the entries present are written, so the caller's
  // presets survive for the rest; the target needs room for hi floats. On failure some entries may
  // already be overwritten.
  auto numbers = [](const nlohmann::json& a, size_t lo, size_t hi, float* out) {
    if (!a.is_array() || a.size() < lo || a.size() > hi) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!jsonnum::toFloating(a[i], out[i], nullptr)) return false;
    return true;
  };
  // The shapes are checked before the loops below because items() also walks arrays, which would
  // turn the indexes into property names.
  for (const char* table : {"colors", "floats", "textures"}) {
    if (j.contains(table) && !j[table].is_object()) {
      error = std::string("\"") + table + "\": expected an object of named properties";
      return false;
    }
  }
  if (j.contains("keywords") && !j["keywords"].is_array()) {
    error = "\"keywords\": expected an array of names";
    return false;
  }
  if (j.contains("shader") && !j["shader"].is_string()) {
    error = std::string("\"shader\": expected a shader name, got ") + j["shader"].type_name();
    return false;
  }
  // Everything is collected in a local material, so an error halfway leaves `out` unchanged. An
  // unknown shader name is no error here: setShader() logs it and takes "standard".
  Material m(j.value("shader", std::string("standard")));
  // The final assignment replaces the whole material, so the name has to be carried over first.
  m.setName(out.name());
  if (j.contains("mode")) {
    RenderMode mode;
    if (!j["mode"].is_string() || !renderModeFromName(j["mode"].get<std::string>(), mode)) {
      error = "\"mode\": expected opaque, cutout, fade or transparent";
      return false;
    }
    m.setMode(mode);
  }
  if (j.contains("renderQueue")) {
    int queue = 0;
    std::string why;
    // A number written as 2000.0 is refused as well, since JSON reads it as floating point. In
    // that case `why` stays empty and the bracketed part is left out of the message.
    if (!j["renderQueue"].is_number_integer() || !jsonnum::toInteger(j["renderQueue"], queue, &why)) {
      error = "\"renderQueue\": expected a whole number" + (why.empty() ? "" : " (" + why + ")");
      return false;
    }
    m.setRenderQueue(queue);
  }
  if (j.contains("colors")) {
    for (auto& [k, v] : j["colors"].items()) {
      // Alpha is preset to 1, so [1, 0.5, 0] becomes the opaque colour (1, 0.5, 0, 1).
      float c[4] = {0, 0, 0, 1};
      if (!numbers(v, 3, 4, c)) {
        error = "\"colors\"." + k + ": expected [r, g, b] or [r, g, b, a]";
        return false;
      }
      m.setColor(k, Color{c[0], c[1], c[2], c[3]});
    }
  }
  if (j.contains("floats")) {
    for (auto& [k, v] : j["floats"].items()) {
      float f = 0;
      std::string why;
      if (!jsonnum::toFloating(v, f, &why)) {
        error = "\"floats\"." + k + ": " + why;
        return false;
      }
      m.setFloat(k, f);
    }
  }
  if (j.contains("textures")) {
    for (auto& [k, v] : j["textures"].items()) {
      if (!v.is_object() || !v.contains("path") || !v["path"].is_string()) {
        error = "\"textures\"." + k + ": expected an object with a \"path\"";
        return false;
      }
      std::string why;
      auto t = Assets::tryLoad<Texture>(v["path"].get<std::string>(), why);
      // One texture that cannot be loaded fails the whole material.
      if (!t) {
        error = "\"textures\"." + k + ": " + why;
        return false;
      }
      m.setTexture(k, t);
      // These presets stay when the file gives no offset or scale.
      float o[2] = {0, 0}, s[2] = {1, 1};
      if (v.contains("offset") && !numbers(v["offset"], 2, 2, o)) {
        error = "\"textures\"." + k + ".offset: expected [x, y]";
        return false;
      }
      if (v.contains("scale") && !numbers(v["scale"], 2, 2, s)) {
        error = "\"textures\"." + k + ".scale: expected [x, y]";
        return false;
      }
      m.setTextureOffset(k, {o[0], o[1]});
      m.setTextureScale(k, {s[0], s[1]});
    }
  }
  if (j.contains("keywords")) {
    for (auto& k : j["keywords"]) {
      if (!k.is_string()) {
        error = "\"keywords\": expected names";
        return false;
      }
      m.enableKeyword(k.get<std::string>());
    }
  }
  out = std::move(m);
  return true;
}
}  // namespace

std::shared_ptr<Material> Material::tryLoad(const std::string& path, std::string& error) {
  std::string file = paths::shippedFile(path, &error);
  if (file.empty()) return nullptr;
  std::ifstream f(file, std::ios::binary);
  if (!f) {
    error = "cannot open the material file " + path;
    return nullptr;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  auto m = std::make_shared<Material>();
  // Named before parsing, because parseMaterial() copies the name from the material it is given.
  m->setName(path);
  if (!parse(ss.str(), *m, error)) {
    error = path + ": " + error;
    return nullptr;
  }
  return m;
}

std::shared_ptr<Material> Material::load(const std::string& path) {
  std::string error;
  auto m = tryLoad(path, error);
  // A failure is logged but still returns null, not the default material, so callers must check
  // the result.
  if (!m) logf("Material::load({}): {}", path, error);
  return m;
}

}  // namespace ng
