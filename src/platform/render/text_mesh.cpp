/*
 * Builds 3D text as a mesh of glyph quads and keeps it until one of its layout inputs changes.
 * mesh() lays the text out in font pixels with y upwards and scales to object units as it writes
 * the vertices. drawMaterial() puts the atlas and colour on a material owned by this component; it
 * relies on the font that mesh() loaded, so mesh() runs first.
 */
#include "platform/render/text_mesh.h"

#include <fmt/format.h>

#include <sstream>

#include "platform/core/registry.h"
#include "platform/render/component_list.h"

namespace ng {

NG_COMPONENT(TextMesh) {
  t.field("text", &TextMesh::text);
  t.field("font", &TextMesh::font);
  t.field("fontSize", &TextMesh::fontSize);
  t.field("characterSize", &TextMesh::characterSize);
  t.field("lineSpacing", &TextMesh::lineSpacing);
  t.field("anchor", &TextMesh::anchor);
  t.field("alignment", &TextMesh::alignment);
  t.field("color", &TextMesh::color);
}

void TextMesh::onEnable() { enabledList<TextMesh>().add(this); }
void TextMesh::onDisable() { enabledList<TextMesh>().remove(this); }

std::vector<TextMesh*> TextMesh::allTexts() {
  std::vector<TextMesh*> out;
  for (TextMesh* t : enabledList<TextMesh>().live())
    if (t->isActiveAndEnabled()) out.push_back(t);
  return out;
}

const Material& TextMesh::drawMaterial() {
  if (!material_) {
    material_ = std::make_shared<Material>("text");
    material_->setName(name() + " text");
    material_->setMode(RenderMode::Fade);
  }
  if (fontAsset_) material_->setMainTexture(fontAsset_->atlas());
  material_->setColor(color);
  return *material_;
}

Mesh* TextMesh::mesh() {
  // Colour is left out of the key: drawMaterial() sets it on each call, so a new colour needs no
  // new mesh.
  std::string key = fmt::format("{}|{}|{}|{}|{}|{}|{}", text, font, fontSize, characterSize, lineSpacing, int(anchor),
                                int(alignment));
  if (mesh_ && key == builtKey_) return mesh_.get();
  builtKey_ = key;
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->setName(name() + " text");
  }
  if (!fontAsset_ || fontAsset_->pixelSize() != fontSize) fontAsset_ = Font::get(font, fontSize);
  mesh_->clear();
  // The mesh is already cleared, so a missing font or empty text gives an empty mesh, not a null
  // pointer.
  if (!fontAsset_ || text.empty()) return mesh_.get();

  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const Font& f = *fontAsset_;
  // One line height becomes characterSize units: at line height 60 and size 1, a 30-pixel glyph is
  // 0.5 tall.
  const float scale = characterSize / float(std::max(f.lineHeight(), 1));
  const float lineStep = f.lineHeight() * lineSpacing;
  float widest = 0;
  for (auto& l : lines) widest = std::max(widest, float(f.measure(l)));
  // The text is not empty here, so there is at least one line and size() - 1 cannot wrap. Three
  // lines of height 60 with spacing 1.5 give 90 * 2 + 60 = 240.
  const float totalHeight = lineStep * (lines.size() - 1) + f.lineHeight();

  // Relies on TextAnchor listing rows of three: MiddleRight is 5, so column 2 and row 1.
  int col = int(anchor) % 3, row = int(anchor) / 3;
  float originX = col == 0 ? 0.0f : col == 1 ? -widest * 0.5f : -widest;
  float originY = row == 0 ? 0.0f : row == 1 ? totalHeight * 0.5f : totalHeight;

  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  for (size_t li = 0; li < lines.size(); ++li) {
    float w = float(f.measure(lines[li]));
    // Alignment shifts a line inside the widest one: width 60 in 100 moves by 20 when centred, 40
    // when right-aligned.
    float x = originX + (alignment == TextAlignment::Left ? 0.0f
                         : alignment == TextAlignment::Center ? (widest - w) * 0.5f
                                                               : widest - w);
    float top = originY - lineStep * li;
    // Unsigned, so bytes above 127 do not turn negative; each byte is looked up as one glyph.
    for (unsigned char c : lines[li]) {
      const Glyph& g = f.glyph(c);
      if (g.present && g.width > 0 && g.height > 0) {
        float x0 = (x + g.offsetX) * scale, x1 = (x + g.offsetX + g.width) * scale;
        float y1 = (top - g.offsetY) * scale, y0 = (top - g.offsetY - g.height) * scale;
        uint32_t b = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
        uv.insert(uv.end(), {{g.u0, g.v0}, {g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}});
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      // The pen moves even when no quad was added, which is how blanks take up room.
      x += g.advance;
    }
  }
  mesh_->setVertices(std::move(v));
  mesh_->setUvs(std::move(uv));
  mesh_->setTriangles(std::move(idx));
  return mesh_.get();
}

}  // namespace ng
