/*
 * Collects the rectangles and triangles of an interface into batches of vertices and indices, in
 * drawing order. Positions come in y up and are stored y down from the top of the screen. Set the
 * clip before adding the shapes it applies to, and call finish() last, since atlas coordinates
 * stay in pixels until then.
 */
#include "platform/ui/ui_batch.h"

#include "platform/ui/glyph_atlas.h"

namespace ng {

UiBatchBuilder::UiBatchBuilder(Vec2 screenSize, const GlyphAtlas* atlas, int sortingOrder)
    : screen_(screenSize), atlas_(atlas), sortingOrder_(sortingOrder) {}

void UiBatchBuilder::setClip(const Rect* r) {
  clipped_ = r != nullptr;
  // Flips to top-left pixels: on a screen 720 high, y from 100 to 300 becomes y = 420 with height
  // 200.
  if (r) clip_ = Rect{r->xMin(), screen_.y - r->yMax(), r->xMax() - r->xMin(), r->yMax() - r->yMin()};
}

// Only the last batch is considered, because joining an earlier one would draw the shape beneath
// those added in between. The returned reference holds until the next batch is added.
UiBatch& UiBatchBuilder::batchFor(const std::shared_ptr<Texture>& texture, bool useAtlas) {
  if (!batches_.empty()) {
    UiBatch& last = batches_.back();
    bool sameSource = useAtlas ? (last.atlas != nullptr) : (last.atlas == nullptr && last.texture == texture);
    bool sameClip = last.clipped == clipped_ && (!clipped_ || last.clipRect == clip_);
    if (sameSource && sameClip) return last;
  }
  UiBatch b;
  if (useAtlas) b.atlas = atlas_;
  else b.texture = texture;
  b.clipped = clipped_;
  b.clipRect = clip_;
  b.sortingOrder = sortingOrder_;
  batches_.push_back(std::move(b));
  return batches_.back();
}

UiVertex UiBatchBuilder::vertex(Vec2 p, Vec2 uv, Color c) const {
  return UiVertex{p.x, screen_.y - p.y, uv.x, uv.y, c.r, c.g, c.b, c.a};
}

void UiBatchBuilder::addAtlasRect(const Rect& r, const Rect& px, Color c) {
  UiBatch& b = batchFor(nullptr, true);
  auto base = static_cast<uint32_t>(b.vertices.size());
  // Atlas rows run from the top, positions from the bottom: the rect's top edge takes the region's top row.
  b.vertices.push_back(vertex({r.xMin(), r.yMin()}, {px.x, px.y + px.height}, c));
  b.vertices.push_back(vertex({r.xMax(), r.yMin()}, {px.x + px.width, px.y + px.height}, c));
  b.vertices.push_back(vertex({r.xMax(), r.yMax()}, {px.x + px.width, px.y}, c));
  b.vertices.push_back(vertex({r.xMin(), r.yMax()}, {px.x, px.y}, c));
  b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiBatchBuilder::addRect(const Rect& r, Color c) {
  // A region of zero size gives all four corners the same white texel, so plain rectangles can
  // share a batch with other atlas shapes.
  Vec2 w = atlas_ ? atlas_->whitePixel() : Vec2{0.0f, 0.0f};
  addAtlasRect(r, Rect{w.x, w.y, 0.0f, 0.0f}, c);
}

void UiBatchBuilder::addTextureRect(const std::shared_ptr<Texture>& texture, const Rect& r, const Rect& uv,
                                        Color c) {
  std::vector<Vec2> pos{{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
  std::vector<Vec2> uvs{{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                        {uv.x, uv.y + uv.height}};
  addTriangles(texture, pos, uvs, {0, 1, 2, 0, 2, 3}, c);
}

void UiBatchBuilder::addTriangles(const std::shared_ptr<Texture>& texture, const std::vector<Vec2>& positions,
                                      const std::vector<Vec2>& uvs, const std::vector<uint32_t>& indices, Color c) {
  const bool untextured = texture == nullptr;
  UiBatch& b = batchFor(texture, untextured);
  // Indices count from the batch's start: with 4 vertices already there, 0, 1, 2 become 4, 5, 6.
  auto base = static_cast<uint32_t>(b.vertices.size());
  Vec2 w = atlas_ ? atlas_->whitePixel() : Vec2{0.0f, 0.0f};
  for (size_t i = 0; i < positions.size(); ++i) {
    // Texture coordinates arrive with v up and are stored with v down. Without a texture, uvs is
    // not read.
    Vec2 uv = untextured ? w : Vec2{uvs[i].x, 1.0f - uvs[i].y};
    b.vertices.push_back(vertex(positions[i], uv, c));
  }
  for (uint32_t i : indices) b.indices.push_back(base + i);
}

std::vector<UiBatch> UiBatchBuilder::finish() {
  if (atlas_) {
    float iw = 1.0f / static_cast<float>(atlas_->width());
    float ih = 1.0f / static_cast<float>(atlas_->height());
    for (UiBatch& b : batches_) {
      // Batches with their own texture already hold fractions; only atlas pixels are divided, so
      // 128 in a width of 512 becomes 0.25.
      if (!b.atlas) continue;
      for (UiVertex& v : b.vertices) {
        v.u *= iw;
        v.v *= ih;
      }
    }
  }
  return std::move(batches_);
}

}  // namespace ng
