#pragma once
// Text in the 3D world: glyph quads in the object's x-y plane, readable from a camera looking along +z.
// A line is `characterSize` world units tall; `fontSize` only sets how sharp the glyphs are.
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/render/font.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace ng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
 public:
  std::string text;
  std::string font = Font::kDefaultFont;
  int fontSize = 48;
  float characterSize = 1.0f;
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  Color color = Color::white();

  // The glyph mesh for the current text (rebuilt only when something changed).
  Mesh* mesh();
  const Material& drawMaterial();

  static std::vector<TextMesh*> allTexts();
  void onEnable() override;
  void onDisable() override;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  std::shared_ptr<Font> fontAsset_;
  std::string builtKey_;
};

}  // namespace ng
