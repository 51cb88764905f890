#pragma once
// Materials: a shader by name plus properties set by name.
//
// Shaders: "standard" (lit: directional + point lights, shadows, emission), "unlit", "particle" (unlit,
// vertex colour times tint, soft blend; the "ADDITIVE" keyword adds instead), "text" (glyph coverage
// from the texture's alpha). Unknown names fall back to "standard" with one log line.
// Well-known properties: _Color (tint), _EmissionColor, _MainTex (with offset and scale), _Cutoff
// (cutout threshold, 0.5). Any other name can be set and read back; the shaders ignore it.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/math/math.h"
#include "platform/render/texture.h"

namespace ng {

enum class RenderMode { Opaque, Cutout, Fade, Transparent };

// Render queue positions: lower draws first. Transparent-looking queues (above 2500) sort back to front.
namespace queue {
inline constexpr int kBackground = 1000;
inline constexpr int kGeometry = 2000;
inline constexpr int kAlphaTest = 2450;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;
}  // namespace queue

class Material {
 public:
  explicit Material(const std::string& shader = "standard");
  // A copy with every property (renderers hand these out on first write).
  Material(const Material& other) = default;
  Material& operator=(const Material&) = default;

  static std::shared_ptr<Material> create(const std::string& shader = "standard");
  // Reads a material file (JSON, see material.cpp). nullptr and one log line on failure.
  static std::shared_ptr<Material> load(const std::string& path);
  static std::shared_ptr<Material> tryLoad(const std::string& path, std::string& error);
  static bool parse(const std::string& text, Material& out, std::string& error);
  // The material renderers use when they have none.
  static const std::shared_ptr<Material>& defaultMaterial();

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& shader() const { return shader_; }
  void setShader(const std::string& shader);

  RenderMode mode() const { return mode_; }
  // Also moves the render queue to the mode's default unless one was set explicitly.
  void setMode(RenderMode m);
  int renderQueue() const;
  void setRenderQueue(int q) { queue_ = q; }
  // True when this draws in the back-to-front pass.
  bool transparent() const { return renderQueue() > 2500; }

  void setColor(const std::string& name, Color c) { colors_[name] = c; }
  Color getColor(const std::string& name) const;
  Color color() const { return getColor("_Color"); }
  void setColor(Color c) { setColor("_Color", c); }
  void setFloat(const std::string& name, float v) { floats_[name] = v; }
  float getFloat(const std::string& name) const;
  void setTexture(const std::string& name, std::shared_ptr<Texture> t) { textures_[name].texture = std::move(t); }
  std::shared_ptr<Texture> getTexture(const std::string& name) const;
  std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
  void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }
  void setTextureOffset(const std::string& name, Vec2 o) { textures_[name].offset = o; }
  Vec2 getTextureOffset(const std::string& name) const;
  void setTextureScale(const std::string& name, Vec2 s) { textures_[name].scale = s; }
  Vec2 getTextureScale(const std::string& name) const;
  Vec2 mainTextureOffset() const { return getTextureOffset("_MainTex"); }
  void setMainTextureOffset(Vec2 o) { setTextureOffset("_MainTex", o); }
  bool hasProperty(const std::string& name) const;

  void enableKeyword(const std::string& k) { keywords_.insert(k); }
  void disableKeyword(const std::string& k) { keywords_.erase(k); }
  bool isKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }

  struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };

 private:
  std::string name_;
  std::string shader_ = "standard";
  RenderMode mode_ = RenderMode::Opaque;
  int queue_ = -1;  // -1: the mode's default
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, TextureSlot> textures_;
  std::set<std::string> keywords_;
};

const char* renderModeName(RenderMode m);
bool renderModeFromName(const std::string& name, RenderMode& out);

}  // namespace ng
