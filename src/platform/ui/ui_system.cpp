/*
 * Flattens the scene's canvases into one list of nodes that serves both hit testing and drawing.
 * updateLayout rebuilds the list depth first, parents before children and canvases in sorted
 * order, so walking it forwards gives paint order and walking it backwards finds the topmost
 * element first. Input is queued and handled one event at a time, with a fresh layout before a
 * pointer event. Press, click, drag and hover targets are kept as handles between events, because
 * a handler may destroy the object. Drawing walks the nodes and the sorted canvases in step, so a
 * layout must come right before it.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace ng {

// Contents:
//   [Factory]   the standard system entry
//   [Canvases]  registration and order
//   [Layout]    rectangles, maps, groups and clips for every element
//   [Raycast]   the topmost target under a point
//   [Events]    pointer routing: hover, press, click, drag; keys and text
//   [Drawing]   batches per canvas

// ==== [Factory]

namespace {
// Registration is a side effect of initialising this constant during static initialisation;
// nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kFactory = systems::registerFactory(
    "ui", [](Engine& e, const EngineOptions&) { return std::unique_ptr<System>(new UiSystem(e)); }, 100);

// The far corner is clamped to the near one, so disjoint inputs give an empty rectangle instead of
// a negative size. For x ranges 0..10 and 20..30, x0 is 20 and x1 is 10, and the result runs
// 20..20 with width 0.
Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::minMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}
}  // namespace

// One object as placed by the last layout. Alpha, blocking and clip already include what the
// ancestors contribute, so raycast and buildBatches need not climb the tree. The object is a
// handle because it may be destroyed between the layout and its use.
struct UiSystem::Node {
  Handle<SceneObject> object;
  int canvas = 0;  // index into the sorted canvas list of this layout
  Rect localRect;
  Rect screenRect;
  // From canvas units to window pixels, with the offsets and scales of all ancestors folded in;
  // screenRect is localRect put through it.
  UiAffine map;
  // The canvas' own factor alone, without the element scales that map also contains.
  float canvasScale = 1.0f;
  float alpha = 1.0f;
  bool blocks = true;
  bool clipped = false;
  // In window pixels; meaningful only while clipped is set.
  Rect clip;
};

// The size from the engine options is a starting value: followScreen replaces it once a renderer
// reports a real one.
UiSystem::UiSystem(Engine& engine)
    : engine_(engine),
      screen_(static_cast<float>(engine.options().windowWidth), static_cast<float>(engine.options().windowHeight)) {
  // Canvases that were enabled before this system existed.
  for (Canvas* c : findObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled()) addCanvas(c);
}

// Defined here because destroying nodes_ needs the complete Node type, which the header only
// declares.
UiSystem::~UiSystem() = default;

// ==== [Canvases]

void UiSystem::addCanvas(Canvas* c) {
  // A canvas already listed keeps its number. One that was removed and is added again gets a
  // higher number, so among equal sorting orders it is drawn last, on top.
  for (auto& h : canvases_)
    if (h.get() == c) return;
  c->enableOrder_ = nextCanvasOrder_++;
  canvases_.emplace_back(c);
}

void UiSystem::removeCanvas(Canvas* c) {
  // Handles whose canvas is gone are dropped in the same pass, so the list does not collect dead
  // entries.
  std::erase_if(canvases_, [c](const Handle<Component>& h) { return !h.get() || h.get() == c; });
}

std::vector<Canvas*> UiSystem::sortedCanvases() {
  std::vector<Canvas*> out;
  for (auto& h : canvases_)
    if (auto* c = static_cast<Canvas*>(h.get()); c && c->isActiveAndEnabled()) {
      // A canvas inside another canvas is laid out as part of the outer one.
      Transform* p = c->transform().parent();
      bool nested = false;
      for (; p && !nested; p = p->parent()) nested = p->object().getComponent<Canvas>() != nullptr;
      if (!nested) out.push_back(c);
    }
  // Lower sortingOrder first, then the one enabled earlier. Canvases enabled as A, B, C with
  // orders 1, 0, 0 come out as B, C, A, which leaves A on top.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->enableOrder_ < b->enableOrder_;
  });
  return out;
}

// Drops pointer and focus state that refers to the old scene. With pointerDown_ false, a release
// arriving next returns early in pointer() and clicks nothing in the new scene.
void UiSystem::onSceneUnloading() {
  pressTarget_ = clickTarget_ = dragTarget_ = {};
  hovered_.clear();
  dragging_ = pointerDown_ = false;
  focus_ = {};
}

// ==== [Layout]

void UiSystem::updateLayout() {
  // The list is rebuilt from nothing, so a reference to a node must not be kept across a call to
  // this.
  nodes_.clear();
  std::vector<Canvas*> canvases = sortedCanvases();
  for (int i = 0; i < static_cast<int>(canvases.size()); ++i) layoutCanvas(*canvases[i], i);
}

// Lays out one root canvas and then its children. The canvas measures the window in its own units,
// and map scales them back to pixels: a 1920 by 1080 window at s = 2 gives a canvas of 960 by 540
// units.
void UiSystem::layoutCanvas(Canvas& canvas, int index) {
  const float s = canvas.scaleWithScreenSize ? canvasScaleFactor(canvas.scaling(), screen_) : 1.0f;
  canvas.scaleFactor_ = s;
  // layoutNode reads these two members instead of taking them as parameters, so they must be set
  // before the children are visited.
  rootCanvas_ = &canvas;
  rootScale_ = s;
  canvas.size_ = Vec2{screen_.x / s, screen_.y / s};
  const Rect full{0.0f, 0.0f, canvas.size_.x, canvas.size_.y};
  const UiAffine map{{s, s}, {0.0f, 0.0f}};
  SceneObject& root = canvas.object();
  // The canvas' own rectangle is the whole screen; its transform does not move it.
  if (auto* rt = root.getComponent<RectTransform>()) {
    // Written at every layout, so values set on the canvas' own rectangle last only until the next
    // one.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {0, 0};
    rt->parentRect_ = full;
    rt->localRect_ = full;
    rt->screenRect_ = map.apply(full);
    rt->canvas_ = &canvas;
    rt->canvasScale_ = s;
  }
  Node n;
  n.object = root.handle();
  n.canvas = index;
  n.localRect = full;
  n.screenRect = map.apply(full);
  n.map = map;
  n.canvasScale = s;
  float alpha = 1.0f;
  bool blocks = true;
  if (auto* g = root.getComponent<CanvasGroup>(); g && g->enabled()) {
    alpha = g->alpha;
    blocks = g->blocksRaycasts;
  }
  n.alpha = alpha;
  n.blocks = blocks;
  nodes_.push_back(n);
  if (auto* lg = root.getComponent<LayoutGroup>(); lg && lg->enabled())
    if (auto* rt = root.getComponent<RectTransform>()) lg->arrange(*rt);
  // Loops over a copy of the child list, so a change to the hierarchy during the walk cannot
  // invalidate the iteration.
  for (Transform* child : std::vector<Transform*>(root.transform().children()))
    layoutNode(child->object(), full, map, index, alpha, blocks, false, Rect{});
}

// Places one object and recurses. Alpha, blocks and clipped arrive by value, are adjusted for this
// object and passed down, so siblings do not affect one another. An inactive object ends the
// recursion, which leaves its whole subtree without nodes: neither drawn nor hit.
void UiSystem::layoutNode(SceneObject& obj, const Rect& parentRect, const UiAffine& parentMap, int canvasIndex,
                          float alpha, bool blocks, bool clipped, const Rect& parentClip) {
  if (!obj.activeInHierarchy()) return;
  RectTransform* rt = obj.getComponent<RectTransform>();
  // An object without a RectTransform takes over its parent's rectangle and scales around its
  // centre, so a plain grouping object still passes layout on to its children.
  Rect local = parentRect;
  Vec2 pivotAt = parentRect.center();
  if (rt) {
    RectLayout l = rt->layout();
    local = layoutRect(l, parentRect);
    pivotAt = layoutPivotPoint(l, parentRect);
  }
  const Transform& t = obj.transform();
  const Vec3 lp = t.localPosition();
  const Vec3 ls = t.localScale();
  // Scale around the pivot first, then shift by the local position, then apply the parent's map.
  // With pivot (50, 50), scale 2 and position (10, 0), the point (60, 50) goes to (70, 50) and
  // then (80, 50). Rotation and z take no part.
  const UiAffine own = UiAffine{{1, 1}, {lp.x, lp.y}} * scaleAround(pivotAt, {ls.x, ls.y});
  const UiAffine map = parentMap * own;
  const Rect screen = map.apply(local);

  if (auto* g = obj.getComponent<CanvasGroup>(); g && g->enabled()) {
    if (g->ignoreParentGroups) {
      alpha = g->alpha;
      blocks = g->blocksRaycasts;
    } else {
      // Opacity multiplies down the tree, so a 0.5 group inside a 0.5 group draws at 0.25.
      // Blocking needs the agreement of all groups on the way, back to the nearest one that
      // ignores its parents.
      alpha *= g->alpha;
      blocks = blocks && g->blocksRaycasts;
    }
  }
  Rect clip = parentClip;
  if (auto* m = obj.getComponent<RectMask>(); m && m->enabled()) {
    // An inner mask can only narrow what an outer one lets through. This runs before the node is
    // filled in, so a mask clips its own object too.
    clip = clipped ? intersect(parentClip, screen) : screen;
    clipped = true;
  }

  Node n;
  n.object = obj.handle();
  n.canvas = canvasIndex;
  n.localRect = local;
  n.screenRect = screen;
  n.map = map;
  n.alpha = alpha;
  n.blocks = blocks;
  n.clipped = clipped;
  n.clip = clip;
  if (rt) {
    rt->parentRect_ = parentRect;
    rt->localRect_ = local;
    rt->screenRect_ = screen;
    rt->canvasScale_ = rootScale_;
    rt->canvas_ = rootCanvas_;
  }
  n.canvasScale = rootScale_;
  // Added before its children, which puts them later in the list and therefore on top of it.
  nodes_.push_back(n);

  // Groups place the children before the children compute their rectangles.
  if (rt)
    if (auto* lg = obj.getComponent<LayoutGroup>(); lg && lg->enabled()) lg->arrange(*rt);
  for (Transform* child : std::vector<Transform*>(t.children()))
    layoutNode(child->object(), local, map, canvasIndex, alpha, blocks, clipped, clip);
}

// ==== [Raycast]

SceneObject* UiSystem::raycast(Vec2 p) {
  // Backwards through the list, so what is painted last is tested first. No layout happens here:
  // the caller must have run updateLayout since things last moved.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    const Node& n = *it;
    if (!n.blocks || !n.screenRect.contains(p)) continue;
    // A part cut away by a mask is not hit, even where the element's rectangle reaches beyond the
    // mask.
    if (n.clipped && !n.clip.contains(p)) continue;
    SceneObject* o = n.object.get();
    if (!o || !o->activeInHierarchy()) continue;
    // One enabled target graphic is enough. An object without one lets the point fall through to
    // whatever lies beneath.
    for (Graphic* g : o->getComponents<Graphic>())
      if (g->raycastTarget && g->isActiveAndEnabled()) return o;
  }
  return nullptr;
}

// ==== [Events]

void UiSystem::injectPointer(float x, float y, bool down) {
  // The flag is the button's state, not a change: pointer() compares it with pointerDown_ to
  // recognise a press or a release.
  QueuedEvent e{QueuedEvent::Pointer, {x, y}, down, UiKey::None, {}};
  queue_.push_back(std::move(e));
}

void UiSystem::injectKey(UiKey key) {
  QueuedEvent e{QueuedEvent::Key, {}, true, key, {}};
  queue_.push_back(std::move(e));
}

void UiSystem::injectText(const std::string& utf8) {
  QueuedEvent e{QueuedEvent::Text, {}, false, UiKey::None, utf8};
  queue_.push_back(std::move(e));
}

void UiSystem::readInput() {
  // The size comes first because flush lays out with it, and the input is fed before flush so that
  // it is handled in the same frame.
  followScreen();
  feedFromInput();
  flush();
}

// With a window the canvases follow its size; headless runs keep the size tests set.
void UiSystem::followScreen() {
  if (!engine().system<RenderSystem>()) return;
  Vec2 size{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // A zero size is ignored and the last good one stays, since layout divides by a scale derived
  // from it.
  if (size.x > 0 && size.y > 0) screen_ = size;
}

// The input service's mouse (or first finger), keys and typed text become interface events.
void UiSystem::feedFromInput() {
  if (!Input::current()) return;
  Vec2 p = Input::mousePosition();
  bool pressed = Input::getMouseButtonDown(0);
  bool released = Input::getMouseButtonUp(0);
  bool held = Input::getMouseButton(0);
  // Press goes before release, so a click that starts and ends within one frame still arrives as a
  // whole click.
  if (pressed) injectPointer(p.x, p.y, true);
  if (released) injectPointer(p.x, p.y, false);
  // Press and release events carry their own position, so a separate move is queued only without
  // them. Passing held keeps a move during a drag from looking like a release.
  if (!pressed && !released && (p.x != lastPointer_.x || p.y != lastPointer_.y)) injectPointer(p.x, p.y, held);
  lastPointer_ = p;
  static const std::pair<KeyCode, UiKey> keys[] = {
      {KeyCode::Backspace, UiKey::Backspace}, {KeyCode::Delete, UiKey::Delete}, {KeyCode::Left, UiKey::Left},
      {KeyCode::Right, UiKey::Right},         {KeyCode::Return, UiKey::Return}, {KeyCode::Escape, UiKey::Escape}};
  for (auto& [code, key] : keys)
    if (Input::getKeyDown(code)) injectKey(key);
  if (!Input::inputString().empty()) injectText(Input::inputString());
}

void UiSystem::flush() {
  updateLayout();
  while (!queue_.empty()) {
    // Taken off the queue before it is handled. A handler that injects further events appends them
    // behind, and this loop still handles them in the same call.
    QueuedEvent e = std::move(queue_.front());
    queue_.pop_front();
    handle(e);
  }
}

void UiSystem::handle(const QueuedEvent& e) {
  switch (e.kind) {
    case QueuedEvent::Pointer:
      // Handlers may have moved things (a scroll view's content): hit tests use fresh rectangles.
      updateLayout();
      pointer(e.position, e.down);
      break;
    case QueuedEvent::Key:
      // Focus is looked up for each event, so a key that ends the editing also keeps text queued
      // behind it from reaching the field. With no field focused the event is dropped.
      if (InputField* f = focused()) f->keyDown(e.key);
      break;
    case QueuedEvent::Text:
      if (InputField* f = focused()) f->textInput(e.text);
      break;
  }
}

// Climbs from the hit object through its parents to the first one with an enabled handler for at
// least one bit of kinds. A press on a label inside a button thus finds the button. A null start
// gives nullptr.
SceneObject* UiSystem::handlerFor(SceneObject* from, uint32_t kinds) const {
  for (SceneObject* o = from; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr) {
    for (auto& c : o->components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && c->alive() && c->isActiveAndEnabled() && (h->pointerEvents() & kinds)) return o;
    }
  }
  return nullptr;
}

// Delivers to the handlers on this one object and does not climb; callers pick the target
// beforehand. The kind must be a single bit, because the switch compares it whole.
void UiSystem::send(SceneObject* target, uint32_t kind, const PointerEvent& e) {
  if (!target) return;
  // Handlers may add or remove components; collect first and re-check each before the call.
  std::vector<Handle<Component>> receivers;
  for (auto& c : target->components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->pointerEvents() & kind)) receivers.emplace_back(c.get());
  for (auto& r : receivers) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c);
    switch (kind) {
      case kPointerEnter: h->onPointerEnter(e); break;
      case kPointerExit: h->onPointerExit(e); break;
      case kPointerDown: h->onPointerDown(e); break;
      case kPointerUp: h->onPointerUp(e); break;
      case kPointerClick: h->onPointerClick(e); break;
      case kBeginDrag: h->onBeginDrag(e); break;
      case kDrag: h->onDrag(e); break;
      case kEndDrag: h->onEndDrag(e); break;
      default: break;
    }
  }
}

// Innermost object first, root last. pointerMove relies on this order for its enter and exit
// events.
std::vector<SceneObject*> UiSystem::chainOf(SceneObject* hit) const {
  std::vector<SceneObject*> out;
  for (SceneObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
    out.push_back(o);
  return out;
}

void UiSystem::pointerMove(Vec2 pos) {
  SceneObject* hit = raycast(pos);
  PointerEvent e;
  e.position = pos;
  e.pressPosition = pressPos_;
  e.hit = hit ? hit->handle() : Handle<SceneObject>();

  // Hover: leave what is no longer under the pointer (innermost first), then enter what now is.
  std::vector<SceneObject*> chain = chainOf(hit);
  // The state before the move, used by both loops below. It is a copy because a handler may set
  // off something that changes hovered_ itself.
  std::vector<Handle<SceneObject>> old = hovered_;
  for (auto& h : old) {
    SceneObject* o = h.get();
    if (o && std::find(chain.begin(), chain.end(), o) == chain.end()) send(o, kPointerExit, e);
  }
  // Outermost first. Moving from a label in button A to a label in button B on the same panel
  // sends exit to the first label and A, then enter to B and its label; the panel gets neither.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    bool was = std::any_of(old.begin(), old.end(), [&](const Handle<SceneObject>& h) { return h.get() == *it; });
    if (!was) send(*it, kPointerEnter, e);
  }
  hovered_.clear();
  for (SceneObject* o : chain) hovered_.push_back(o->handle());

  if (pointerDown_) {
    SceneObject* drag = dragTarget_.get();
    // Distance is measured from the press point, not from the last move. With the default
    // threshold of 5, a press at (100, 100) and a move to (103, 104) is exactly 5 away and begins
    // the drag.
    if (drag && !dragging_ && distance(pos, pressPos_) >= dragThreshold) {
      dragging_ = true;
      // Starting from the press point makes the first drag event below cover the whole way moved
      // so far, (3, 4) in that case, so the threshold distance is not lost.
      lastDragPos_ = pressPos_;
      e.dragging = true;
      e.delta = pos - pressPos_;
      // A drag taken by something other than the pressed element ends that press without a click.
      SceneObject* press = pressTarget_.get();
      if (press && press != drag) {
        send(press, kPointerUp, e);
        pressTarget_ = clickTarget_ = {};
      }
      send(drag, kBeginDrag, e);
    }
    // The target is resolved again, because the begin handler may have destroyed it. On the move
    // that starts a drag, this event follows the begin event at once.
    if (dragging_ && (drag = dragTarget_.get())) {
      e.dragging = true;
      e.delta = pos - lastDragPos_;
      lastDragPos_ = pos;
      send(drag, kDrag, e);
    }
  }
  pointerPos_ = pos;
}

void UiSystem::pointer(Vec2 pos, bool down) {
  // The move is handled before the button change, so hover is current at a press and a drag gets
  // its last step before the release. An event that leaves the button as it was ends after that.
  if (pos != pointerPos_) pointerMove(pos);
  if (down == pointerDown_) return;
  SceneObject* hit = raycast(pos);
  PointerEvent e;
  e.position = pos;
  e.hit = hit ? hit->handle() : Handle<SceneObject>();

  if (down) {
    pointerDown_ = true;
    dragging_ = false;
    pressPos_ = pos;
    e.pressPosition = pos;
    SceneObject* downTarget = handlerFor(hit, kPointerDown);
    SceneObject* click = handlerFor(hit, kPointerClick);
    // Without a press handler the click target stands in. It must be recorded here, because
    // pointerMove cancels the click of a press taken over by a drag only if pressTarget_ is set.
    pressTarget_ = downTarget ? downTarget->handle() : (click ? click->handle() : Handle<SceneObject>());
    clickTarget_ = click ? click->handle() : Handle<SceneObject>();
    // Looked up on its own, so it may be a different object from the press target: a button inside
    // a scroll view takes the press while the view takes the drag.
    SceneObject* drag = handlerFor(hit, kBeginDrag | kDrag | kEndDrag);
    dragTarget_ = drag ? drag->handle() : Handle<SceneObject>();
    // Pressing anywhere but the field being edited ends its editing.
    if (InputField* f = focused(); f && (!click || click != &f->object())) f->deactivate();
    send(downTarget, kPointerDown, e);
    return;
  }

  // Cleared before the handlers run. They are then called in the order up, click, end of drag.
  pointerDown_ = false;
  e.pressPosition = pressPos_;
  // Goes out with the up and click events too, so an element that takes both drags and clicks can
  // tell the end of a drag from a plain click.
  e.dragging = dragging_;
  if (SceneObject* press = pressTarget_.get()) send(press, kPointerUp, e);
  // A click needs the release over the same element that took the press.
  if (SceneObject* click = clickTarget_.get(); click && handlerFor(hit, kPointerClick) == click) {
    lastClick_ = click;
    send(click, kPointerClick, e);
  }
  if (dragging_)
    if (SceneObject* drag = dragTarget_.get()) {
      e.delta = pos - lastDragPos_;
      send(drag, kEndDrag, e);
    }
  dragging_ = false;
  pressTarget_ = clickTarget_ = dragTarget_ = {};
}

// Events already queued are handled first, so they cannot mix with this click.
SceneObject* UiSystem::clickAt(float x, float y) {
  flush();
  lastClick_ = nullptr;
  Vec2 p{x, y};
  updateLayout();
  // Passing the current button state makes this a pure move, which updates hover before the press.
  pointer(p, pointerDown_);
  pointer(p, true);
  // The press handler may have moved things, and the release must be judged against the new
  // rectangles.
  updateLayout();
  pointer(p, false);
  return lastClick_;
}

SceneObject* UiSystem::clickByName(const std::string& name) {
  updateLayout();
  SceneObject* o = SceneObject::find(name);
  if (!o) {
    logf("UiSystem::clickByName: no object \"{}\"", name);
    return nullptr;
  }
  for (const Node& n : nodes_) {
    if (n.object.get() != o) continue;
    // The centre is copied out because clickAt rebuilds nodes_, which ends the life of n; the loop
    // has to return right after.
    Vec2 c = n.screenRect.center();
    return clickAt(c.x, c.y);
  }
  logf("UiSystem::clickByName: \"{}\" is not on an active canvas", name);
  return nullptr;
}

// The cast relies on setFocus storing nothing but InputFields. The field is asked as well, so one
// that stopped editing by itself no longer counts.
InputField* UiSystem::focused() const {
  auto* f = static_cast<InputField*>(focus_.get());
  return f && f->isFocused() ? f : nullptr;
}

void UiSystem::setFocus(InputField* field) {
  InputField* old = focused();
  // Replaced before the old field is deactivated: if that calls clearFocus for the old field, the
  // comparison there fails and the new focus survives.
  focus_ = Handle<Component>(field);
  if (old && old != field) old->deactivate();
}

void UiSystem::clearFocus(InputField* field) {
  if (focus_.get() == field) focus_ = {};
}

// ==== [Drawing]

void UiSystem::draw() {
  updateLayout();
  batches_ = buildBatches();
  RenderSystem* rs = engine().system<RenderSystem>();
  if (!rs) return;
  // The interface counts v from the top of a texture; the renderer from the bottom.
  for (const UiBatch& b : batches_) {
    ScreenBatch sb;
    sb.texture = b.texture;
    sb.indices = b.indices;
    sb.vertices.reserve(b.vertices.size());
    // Clamping keeps colours above 1 from wrapping around, and adding 0.5 rounds to nearest: 0.5
    // becomes 128 and 1.0 becomes 255.
    auto byte = [](float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (const UiVertex& v : b.vertices) sb.vertices.push_back({v.x, v.y, v.u, 1.0f - v.v, byte(v.r), byte(v.g), byte(v.b), byte(v.a)});
    if (b.clipped) sb.clip = b.clipRect;
    rs->drawScreenBatch(sb);
  }
}

// Expects nodes_ to come from a layout of the same sorted canvases. The index i runs through the
// list once, each canvas taking the run of nodes that carries its number.
std::vector<UiBatch> UiSystem::buildBatches() {
  std::vector<UiBatch> all;
  std::vector<Canvas*> canvases = sortedCanvases();
  InputField* editing = focused();
  Text* editingText = editing ? editing->textComponent.get() : nullptr;
  size_t i = 0;
  for (int ci = 0; ci < static_cast<int>(canvases.size()); ++ci) {
    Canvas& canvas = *canvases[ci];
    UiBatchBuilder out(screen_, &canvas.atlas(), canvas.sortingOrder);
    for (; i < nodes_.size() && nodes_[i].canvas == ci; ++i) {
      const Node& n = nodes_[i];
      SceneObject* o = n.object.get();
      if (!o || !o->activeInHierarchy()) continue;
      out.setClip(n.clipped ? &n.clip : nullptr);
      if (n.clipped && (n.clip.width <= 0.0f || n.clip.height <= 0.0f)) continue;
      // Runs before the graphics are populated, so what it changes on them shows in this frame.
      if (auto* s = o->getComponent<Selectable>(); s && s->isActiveAndEnabled()) s->refreshLook();
      for (Graphic* g : o->getComponents<Graphic>()) {
        if (!g->isActiveAndEnabled()) continue;
        UiDrawContext ctx{out, canvas.atlas(), n.map, n.localRect, n.canvasScale, n.alpha};
        g->populate(ctx);
        if (g == editingText) {
          // The caret: two pixels wide, one line high, where the next character goes.
          const TextLayout& l = editingText->lastLayout();
          Vec2 at = l.caretPosition(editing->caretPosition());
          float s = n.canvasScale > 0.0f ? n.canvasScale : 1.0f;
          // The caret position counts text pixels down from the top, while the rectangle is y-up
          // in canvas units. With s = 2, a 50 unit high box at the origin, a caret at (40, 0) and
          // a font height of 32, it becomes x 20, y 34, width 1, height 16, which map enlarges to
          // 2 by 32 pixels.
          Rect local{n.localRect.x + at.x / s, n.localRect.yMax() - (at.y + l.fontHeight) / s, 2.0f / s, l.fontHeight / s};
          out.addRect(n.map.apply(local), editingText->drawColor(n.alpha));
        }
      }
    }
    std::vector<UiBatch> batches = out.finish();
    // The atlas texture is fetched after the canvas' graphics have all been populated, since they
    // can still add glyphs to it.
    for (UiBatch& b : batches)
      if (b.atlas) b.texture = canvas.atlasTexture();
    for (UiBatch& b : batches) all.push_back(std::move(b));
  }
  return all;
}

}  // namespace ng
