#pragma once
// What the interface hands to drawing: per canvas, runs of textured, coloured 2D triangles in window
// pixels. The renderer draws them in order over the 3D frame with alpha blending.
//
//   position: x, y in window pixels from the top-left (y down)
//   uv:       0..1 across the texture's stored pixels, v = 0 at the first (top) row
//   colour:   straight (not premultiplied) r, g, b, a in 0..1, multiplied with the texture sample
//
// A batch samples either a texture asset, or the canvas' glyph atlas (texture null, atlas set): the
// atlas holds the glyphs and a white block that untextured quads sample, so a canvas of panels and text
// is usually one batch.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/math/vec.h"

namespace ng {

class Texture;
class GlyphAtlas;

struct UiVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  float r = 1, g = 1, b = 1, a = 1;
};

struct UiBatch {
  std::shared_ptr<Texture> texture;
  const GlyphAtlas* atlas = nullptr;
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  // Scissor in window pixels from the top-left; only when clipped.
  bool clipped = false;
  Rect clipRect;
  // Sorting order of the canvas the batch belongs to.
  int sortingOrder = 0;
};

// Collects the triangles of one canvas, starting a new batch only when the texture or clip changes.
// Positions come in y-up window pixels (the interface's own convention) and are flipped here.
class UiBatchBuilder {
 public:
  UiBatchBuilder(Vec2 screenSize, const GlyphAtlas* atlas, int sortingOrder = 0);

  // Untextured (white block of the atlas).
  void addRect(const Rect& r, Color c);
  // A glyph or other atlas region: atlasPx in atlas pixels, rows from the top.
  void addAtlasRect(const Rect& r, const Rect& atlasPx, Color c);
  // A texture region: uv in 0..1 with v up (0 at the image's bottom), as uv rectangles are authored.
  void addTextureRect(const std::shared_ptr<Texture>& texture, const Rect& r, const Rect& uv, Color c);
  // Triangles with per-point positions and uvs (uvs as for addTextureRect; texture null: untextured).
  void addTriangles(const std::shared_ptr<Texture>& texture, const std::vector<Vec2>& positions,
                    const std::vector<Vec2>& uvs, const std::vector<uint32_t>& indices, Color c);

  // Clip everything added from now on to r (y-up window pixels); pass nothing to stop clipping.
  void setClip(const Rect* r);

  // Turns atlas pixel uvs into 0..1 (the atlas may have grown while building) and hands the batches over.
  std::vector<UiBatch> finish();

 private:
  UiBatch& batchFor(const std::shared_ptr<Texture>& texture, bool useAtlas);
  UiVertex vertex(Vec2 p, Vec2 uv, Color c) const;

  Vec2 screen_;
  const GlyphAtlas* atlas_;
  int sortingOrder_;
  bool clipped_ = false;
  Rect clip_;
  std::vector<UiBatch> batches_;
};

}  // namespace ng
