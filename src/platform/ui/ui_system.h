#pragma once
// The interface system: lays out every canvas, routes pointer and keyboard input to elements, and
// builds each canvas' draw batches. Layout and hit testing are the same with or without a window.
//
// Per frame: readInput() lays out, then handles the pointer and key events that arrived (from the input
// service when there is one, and from the inject calls); draw() lays out again and builds the batches,
// handing them to the renderer when one is present.
//
// Pointer positions are window pixels, y up from the bottom-left, as the input service gives them.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_batch.h"

namespace ng {

class Canvas;
class RectTransform;
class InputField;

class UiSystem final : public System {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  int order() const override { return 100; }
  void readInput() override;
  void draw() override;
  void onSceneUnloading() override;

  // ---- Window size (follows the renderer's window when there is one).
  void setScreenSize(Vec2 size) { screen_ = size; }
  Vec2 screenSize() const { return screen_; }

  // ---- Input injection: queued, handled at the next readInput in arrival order.
  void injectPointer(float x, float y, bool down);
  void injectKey(UiKey key);
  void injectText(const std::string& utf8);
  // Handles everything queued now, outside the frame (tests).
  void flush();

  // ---- Test helpers: act at once, through the same hit tests as the pointer.
  // Moves there, presses and releases; returns the object that took the click (or nullptr).
  SceneObject* clickAt(float x, float y);
  // Clicks the centre of the named object's rectangle; nullptr when it is absent or covered.
  SceneObject* clickByName(const std::string& name);
  // The topmost raycast target under the point.
  SceneObject* raycast(Vec2 screenPoint);

  // ---- Layout and drawing.
  void updateLayout();
  // The batches of the last draw(), canvases in sorting order.
  const std::vector<UiBatch>& batches() const { return batches_; }
  std::vector<UiBatch> buildBatches();

  // ---- Keyboard focus.
  InputField* focused() const;
  void setFocus(InputField* field);
  void clearFocus(InputField* field);

  // Pixels the pointer must move while pressed before a drag begins.
  float dragThreshold = 5.0f;

  // Used by Canvas.
  void addCanvas(Canvas* c);
  void removeCanvas(Canvas* c);

 private:
  struct Node;
  struct QueuedEvent {
    enum Kind { Pointer, Key, Text } kind;
    Vec2 position;
    bool down = false;
    UiKey key = UiKey::None;
    std::string text;
  };

  void layoutCanvas(Canvas& canvas, int canvasIndex);
  void layoutNode(SceneObject& obj, const Rect& parentRect, const UiAffine& parentMap, int canvasIndex,
                  float alpha, bool blocks, bool clipped, const Rect& clip);
  void handle(const QueuedEvent& e);
  void pointer(Vec2 pos, bool down);
  void pointerMove(Vec2 pos);
  std::vector<Canvas*> sortedCanvases();

  // Handler lookup and delivery: the nearest object from `from` upwards that takes this kind.
  SceneObject* handlerFor(SceneObject* from, uint32_t kind) const;
  void send(SceneObject* target, uint32_t kind, const PointerEvent& e);
  std::vector<SceneObject*> chainOf(SceneObject* hit) const;

  Engine& engine_;
  Vec2 screen_;
  Vec2 lastPointer_{-1, -1};
  void followScreen();
  void feedFromInput();
  std::vector<Handle<Component>> canvases_;
  uint64_t nextCanvasOrder_ = 1;
  std::vector<Node> nodes_;
  std::vector<UiBatch> batches_;
  std::deque<QueuedEvent> queue_;
  Handle<Component> focus_;
  // The canvas being laid out.
  Canvas* rootCanvas_ = nullptr;
  float rootScale_ = 1.0f;

  // Pointer state.
  Vec2 pointerPos_{-1.0f, -1.0f};
  bool pointerDown_ = false;
  Vec2 pressPos_;
  Vec2 lastDragPos_;
  Handle<SceneObject> pressTarget_;
  Handle<SceneObject> clickTarget_;
  Handle<SceneObject> dragTarget_;
  bool dragging_ = false;
  std::vector<Handle<SceneObject>> hovered_;
  SceneObject* lastClick_ = nullptr;
};

}  // namespace ng
