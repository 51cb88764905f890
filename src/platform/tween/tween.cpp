// The tween service.
//
//   Request parsing      Tween::start and the option readers
//   Running a tween      begin (start values), apply (one frame's value), finishing legs
//   The system           ordering, replacement, stop and count
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/slab.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/tween/path.h"

namespace ng {

// The table is indexed by the enumerator's value without a range check, so a new kind needs its
// name at the same position.
const char* tweenKindName(TweenKind kind) {
  static const char* kNames[] = {
      "moveTo",        "moveBy",        "moveFrom",   "moveAdd",       "scaleTo",       "scaleBy",
      "scaleFrom",     "scaleAdd",      "rotateTo",   "rotateBy",      "rotateFrom",    "rotateAdd",
      "lookTo",        "valueTo",       "shakePosition", "shakeRotation", "shakeScale", "punchPosition",
      "punchRotation", "punchScale",    "colorTo",    "fadeTo",
  };
  return kNames[static_cast<int>(kind)];
}

// ---------------------------------------------------------------------------------------------------------
// Tween state

namespace {

// What to run at one moment of a tween: either an operation sent as a message to target, or a C++
// function. readCallback fills op or fn from the same option, and fire runs whichever is set.
struct Callback {
  std::string op;
  Handle<SceneObject> target;
  Value params;
  TweenArg::VoidFn fn;
  // A target or params alone do not count, since there is nothing to run with them.
  bool empty() const { return op.empty() && !fn; }
};

// Says which from/to pair and which typed update callback of TweenDetail a value tween uses.
enum class ValueKind { number, vector, color };

// One colour shown by the object or a child: through the interface or the registry's "color" field.
struct ColorSlot {
  // Looked up again before each write, because the component may be destroyed while the tween
  // runs.
  Handle<Component> component;
  TweenColorTarget* direct = nullptr;  // valid while component is alive
  const FieldInfo* field = nullptr;
  Color from;
  Color to;
};

// The property a tween writes. endConflicts compares channels to decide whether a starting tween
// replaces a running one.
enum class Channel { position, rotation, scale, color, value, none };

}  // namespace

// What a tween reads only when it is requested, starts or ends, or for the rarer kinds.
struct TweenDetail {
  // Above 0 it replaces time: begin divides the distance to cover by it, since the distance is
  // known only once the start values are read.
  float speed = 0.0f;
  std::string name;
  std::string context;  // "Tween.moveTo on Cube", for log lines

  // Requested values; axes the request left out are marked in givenMask (bit 0 x, 1 y, 2 z).
  Vec3 given;
  // 7 means all three axes and 5 means x and z; mergeAxes fills the unmarked ones from the current
  // value.
  unsigned givenMask = 0;

  // The points as requested. The path itself is built in begin, because the object's position at
  // that moment may become its first point.
  std::vector<Vec3> pathPoints;
  TweenPath path;
  // True makes the object travel from where it stands to the first point; false makes it jump
  // there when the tween begins.
  bool moveToPath = true;
  bool orientToPath = false;
  // How far ahead on the path to look when orienting, as a share of the whole length and not as a
  // distance.
  float lookAhead = 0.1f;

  // When this handle is filled, the object's position is used and lookPoint is ignored.
  Handle<SceneObject> lookObject;
  Vec3 lookPoint;
  Quat fromRot, toRot;

  ValueKind valueKind = ValueKind::number;
  float fromF = 0.0f, toF = 0.0f;
  Vec3 fromV, toV;
  Color fromC, toC;
  TweenArg::FloatFn updateFloat;
  TweenArg::Vec3Fn updateVec3;
  TweenArg::ColorFn updateColor;

  bool includeChildren = true;
  bool alphaOnly = false;
  // A fade fills in only the alpha, and begin combines it with each slot's own colour.
  Color targetColor;
  std::vector<ColorSlot> colors;

  Callback onStart, onUpdate, onComplete;
};

// One tween, from request to removal. Tween::start fills it, advance runs it, and it is freed only
// in the sweep at the end of a pass, so a reference held during the pass stays valid even when the
// tween is stopped.
struct TweenData {
  // Records come from the engine's slabs, so tweens requested one after another lie side by side, which
  // is how the frame's pass walks them.
  static void* operator new(std::size_t size) { return detail::slabAllocate(size); }
  // The slab needs the block's size back, which the sized form of delete supplies.
  static void operator delete(void* p, std::size_t size) noexcept { detail::slabFree(p, size); }

  // Read every frame: kept together at the front.
  Handle<SceneObject> obj;
  // advance leaves the tween alone in this frame, so it takes its first step in a later one.
  std::uint64_t createdFrame = 0;
  TweenKind kind = TweenKind::moveTo;
  EaseType ease = ease::kDefault;
  LoopType loop = LoopType::none;
  bool local = false;
  bool ignoreTimeScale = false;
  // Set by begin once the delay is over. Until then the start values are not valid for most kinds,
  // and endConflicts does not touch the tween.
  bool started = false;
  // Marks the tween for the next sweep; it is skipped and not counted from here on.
  bool done = false;
  bool reverse = false;
  bool hasPath = false;
  bool hasLook = false;
  // Whether onUpdate / onComplete hold anything (set when the request is read).
  bool hasUpdateCallback = false;
  bool hasCompleteCallback = false;
  bool hasStartCallback = false;
  // A value tween or any callback: its frames run game code, which may end tweens or destroy objects.
  bool runsGameCode = false;
  // Seconds for one leg, that is, one run from start to end. begin overwrites it when a speed is
  // given.
  float time = 1.0f;
  float delayLeft = 0.0f;
  float elapsed = 0.0f;
  // The eased value last written. Relative tweens add only the change since then, which lets them
  // combine with other movement.
  float lastEase = 0.0f;
  // Absolute kinds run between from and to; relative kinds spread amount over the leg; shakes and
  // punches swing by amount around from.
  Vec3 from, to, amount;

  TweenId id = 0;
  // Everything else lives apart, so the records the pass walks stay small and close together.
  std::unique_ptr<TweenDetail> more = std::make_unique<TweenDetail>();

  Channel channel() const {
    switch (kind) {
      case TweenKind::moveTo: case TweenKind::moveBy: case TweenKind::moveFrom: case TweenKind::moveAdd:
      case TweenKind::shakePosition: case TweenKind::punchPosition:
        return Channel::position;
      case TweenKind::scaleTo: case TweenKind::scaleBy: case TweenKind::scaleFrom: case TweenKind::scaleAdd:
      case TweenKind::shakeScale: case TweenKind::punchScale:
        return Channel::scale;
      case TweenKind::rotateTo: case TweenKind::rotateBy: case TweenKind::rotateFrom: case TweenKind::rotateAdd:
      case TweenKind::lookTo: case TweenKind::shakeRotation: case TweenKind::punchRotation:
        return Channel::rotation;
      case TweenKind::colorTo: case TweenKind::fadeTo: return Channel::color;
      case TweenKind::valueTo: return Channel::value;
    }
    return Channel::none;
  }
  // These kinds add their change to the current value instead of setting it, so endConflicts lets
  // them run beside any other tween.
  bool relative() const {
    switch (kind) {
      case TweenKind::moveBy: case TweenKind::moveAdd: case TweenKind::scaleBy: case TweenKind::scaleAdd:
      case TweenKind::rotateBy: case TweenKind::rotateAdd:
        return true;
      default: return false;
    }
  }
  // Relies on the shake and punch kinds standing together in the enumeration, from shakePosition
  // to punchScale.
  bool shakeOrPunch() const { return kind >= TweenKind::shakePosition && kind <= TweenKind::punchScale; }
};

namespace {

// ---------------------------------------------------------------------------------------------------------
// Request parsing

const std::vector<std::string_view> kKnownOptions = {
    "position", "rotation", "scale", "amount", "x", "y", "z", "r", "g", "b", "a", "color", "alpha",
    "time", "speed", "delay", "easetype", "looptype", "islocal", "ignoretimescale", "name",
    "path", "movetopath", "orienttopath", "lookahead", "looktarget", "looktime", "from", "to",
    "includechildren", "onstart", "onstarttarget", "onstartparams", "onupdate", "onupdatetarget",
    "onupdateparams", "oncomplete", "oncompletetarget", "oncompleteparams",
};

// The prefix must be lower-case, because it is also compared directly with "onupdate" below. Text
// is taken as an operation name and a function without arguments as fn; target and params come
// from the keys formed by adding those words to the prefix.
void readCallback(const Options& o, const std::string& prefix, Callback& cb, const std::string& context) {
  if (const TweenArg* a = o.find(prefix)) {
    if (!a->get(cb.op) && !a->get(cb.fn)) {
      TweenArg::FloatFn f;
      TweenArg::Vec3Fn v;
      TweenArg::ColorFn c;
      // A typed update callback is taken by the value reader; anything else is a mistake.
      if (!(prefix == "onupdate" && (a->get(f) || a->get(v) || a->get(c))))
        logf("{}: option \"{}\" must be an operation name or a callback, ignored", context, prefix);
    }
  }
  o.read(prefix + "target", cb.target, context);
  o.read(prefix + "params", cb.params, context);
}

// The whole vector wins, and the single axes are then not read. Otherwise x, y and z are read one
// by one: y = 2 alone sets given[1] to 2 and the mask to 2. Returns false when no axis was given,
// which start treats as a refused request.
bool readAxes(const Options& o, const char* vectorKey, TweenData& t) {
  Vec3 v;
  if (o.read(vectorKey, v, t.more->context)) {
    t.more->given = v;
    t.more->givenMask = 7;
    return true;
  }
  const char* axes[3] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    float f;
    if (o.read(axes[i], f, t.more->context)) {
      t.more->given[i] = f;
      t.more->givenMask |= 1u << i;
    }
  }
  return t.more->givenMask != 0;
}

// Axes missing from the request keep their current value: with only y = 2 given, a current (1, 5,
// 3) becomes (1, 2, 3).
Vec3 mergeAxes(const TweenData& t, Vec3 current) {
  Vec3 r = current;
  for (int i = 0; i < 3; ++i)
    if (t.more->givenMask & (1u << i)) r[i] = t.more->given[i];
  return r;
}

// The same local flag must choose the space for reading and for writing, or a tween would read
// start values in one space and write results in the other.
Vec3 readPosition(const TweenData& t, Transform& tf) { return t.local ? tf.localPosition() : tf.position(); }
void writePosition(const TweenData& t, Transform& tf, const Vec3& p) {
  if (t.local) tf.setLocalPosition(p);
  else tf.setPosition(p);
}
Vec3 readEuler(const TweenData& t, Transform& tf) { return t.local ? tf.localEulerAngles() : tf.eulerAngles(); }
void writeRotation(const TweenData& t, Transform& tf, const Quat& q) {
  if (t.local) tf.setLocalRotation(q);
  else tf.setRotation(q);
}

// The target is rebuilt as start plus deltaAngle, because the angles are later blended as plain
// numbers. With a shortest signed difference, going from 350 to 10 becomes 350 to 370, a turn of
// 20 degrees instead of 340 the other way.
Vec3 shortestEulerTarget(Vec3 from, Vec3 to) {
  return {from.x + mathf::deltaAngle(from.x, to.x), from.y + mathf::deltaAngle(from.y, to.y),
          from.z + mathf::deltaAngle(from.z, to.z)};
}

// Adds one slot for every component with a colour, first on this object and then, if children are
// included, down through the whole hierarchy. The TweenColorTarget interface is preferred;
// otherwise the component's registered type must have a field "color" of type Color.
void collectColors(TweenData& t, SceneObject& o) {
  for (const auto& up : o.components()) {
    Component* c = up.get();
    if (!c->alive()) continue;
    ColorSlot slot;
    slot.component = Handle<Component>(c);
    if (auto* d = dynamic_cast<TweenColorTarget*>(c)) {
      slot.direct = d;
      slot.from = d->tweenColor();
    } else if (c->type()) {
      const FieldInfo* f = c->type()->field("color");
      if (!f || f->typeName != std::string("Color")) continue;
      slot.field = f;
      ReadContext ctx;
      // The names are from the field's side: its write turns the component's field into a Value,
      // which the codec then reads into from. A component whose colour cannot be read gets no
      // slot.
      if (!Codec<Color>::read(f->write(c), slot.from, ctx)) continue;
    } else {
      continue;
    }
    t.more->colors.push_back(slot);
  }
  if (t.more->includeChildren)
    for (Transform* ch : o.transform().children()) collectColors(t, ch->object());
}

// The handle is checked first, since direct and field are useful only while the component exists.
void writeColor(ColorSlot& s, const Color& c) {
  Component* comp = s.component.get();
  if (!comp) return;
  if (s.direct) {
    s.direct->setTweenColor(c);
  } else if (s.field) {
    ReadContext ctx;
    // The reverse trip: the colour is encoded as a Value, and the field reads it into the
    // component.
    s.field->read(comp, Codec<Color>::write(c), ctx);
  }
}

// Runs the function first, then sends the operation with arg. The function gets no argument. With
// an empty target handle, the message goes to the tweened object itself.
void fire(const Callback& cb, SceneObject* self, const Value& arg) {
  if (cb.fn) cb.fn();
  if (cb.op.empty()) return;
  SceneObject* target = cb.target ? cb.target.get() : self;
  if (target) target->sendMessage(cb.op, arg);
}

float lengthOf(Vec3 v) { return v.length(); }

// ---------------------------------------------------------------------------------------------------------
// Running a tween

// Reads start values when the delay ends.
void begin(TweenData& t) {
  // advance has just checked that the object exists, so it is used here without a test.
  SceneObject* o = t.obj.get();
  Transform& tf = o->transform();
  // The distance the leg covers, in the kind's own measure: units, degrees, scale or value. It
  // serves only to turn speed into time at the end.
  float magnitude = 0.0f;
  switch (t.kind) {
    case TweenKind::moveTo:
      t.from = readPosition(t, tf);
      if (t.hasPath) {
        std::vector<Vec3> pts = t.more->pathPoints;
        // With an object at A and the points B and C, the path runs A, B, C, or just B, C after a
        // jump to B.
        if (t.more->moveToPath) pts.insert(pts.begin(), t.from);
        else writePosition(t, tf, pts.front());
        t.more->path = TweenPath(std::move(pts));
        magnitude = t.more->path.length();
      } else {
        // Merged now and not at the request, so axes left out keep whatever value the object has
        // after the delay.
        t.to = mergeAxes(t, t.from);
        magnitude = distance(t.from, t.to);
      }
      break;
    // start has already set both ends, because the object jumped to from when the tween was
    // requested.
    case TweenKind::moveFrom: magnitude = distance(t.from, t.to); break;
    case TweenKind::moveBy:
    case TweenKind::moveAdd: magnitude = lengthOf(t.amount); break;
    case TweenKind::scaleTo:
      t.from = tf.localScale();
      t.to = mergeAxes(t, t.from);
      magnitude = distance(t.from, t.to);
      break;
    case TweenKind::scaleFrom: magnitude = distance(t.from, t.to); break;
    // A scale of 2 with amount 3 becomes 2 * 3 - 2 = 4, and apply adds that 4 over the leg to
    // reach 6.
    case TweenKind::scaleBy:
      // Multiplying is applied as the equivalent sum, so it composes with other scale tweens.
      t.amount = scale(tf.localScale(), t.amount) - tf.localScale();
      magnitude = lengthOf(t.amount);
      break;
    case TweenKind::scaleAdd: magnitude = lengthOf(t.amount); break;
    case TweenKind::rotateTo:
      t.from = readEuler(t, tf);
      t.to = shortestEulerTarget(t.from, mergeAxes(t, t.from));
      magnitude = distance(t.from, t.to);
      break;
    case TweenKind::rotateFrom: magnitude = distance(t.from, t.to); break;
    // start has already turned the amount from full turns into degrees, so speed means degrees per
    // second here too.
    case TweenKind::rotateBy: magnitude = lengthOf(t.amount); break;
    case TweenKind::rotateAdd: magnitude = lengthOf(t.amount); break;
    // The direction is worked out once, so a target that moves later is not followed.
    case TweenKind::lookTo: {
      t.more->fromRot = tf.rotation();
      Vec3 target = t.more->lookObject ? t.more->lookObject->transform().position() : t.more->lookPoint;
      Vec3 dir = target - tf.position();
      // A target at the object's own position gives no direction; the object then keeps its
      // rotation.
      t.more->toRot = dir.sqrLength() > 0.0f ? Quat::lookRotation(dir) : t.more->fromRot;
      magnitude = angle(t.more->fromRot, t.more->toRot);
      break;
    }
    case TweenKind::valueTo:
      magnitude = t.more->valueKind == ValueKind::number ? std::fabs(t.more->toF - t.more->fromF)
                  : t.more->valueKind == ValueKind::vector ? distance(t.more->fromV, t.more->toV)
                                                     : (t.more->toC.toVec4() - t.more->fromC.toVec4()).length();
      break;
    // Only the resting value is needed, because shakes and punches ignore speed and return to it
    // at the end of a leg. Rotation and scale use the local values, matching what apply writes.
    case TweenKind::shakePosition:
    case TweenKind::punchPosition: t.from = readPosition(t, tf); break;
    case TweenKind::shakeRotation:
    case TweenKind::punchRotation: t.from = tf.localEulerAngles(); break;
    case TweenKind::shakeScale:
    case TweenKind::punchScale: t.from = tf.localScale(); break;
    case TweenKind::colorTo:
    case TweenKind::fadeTo:
      // Colours are collected when the tween begins, so components added during the delay take
      // part and later ones do not.
      t.more->colors.clear();
      collectColors(t, *o);
      for (ColorSlot& s : t.more->colors) {
        // A fade keeps every slot's own red, green and blue.
        if (t.more->alphaOnly) s.to = s.from.withAlpha(t.more->targetColor.a);
        else s.to = t.more->targetColor;
      }
      break;
  }
  // A distance of 10 at speed 5 takes 2 seconds. A distance of 0 gives time 0, and the leg then
  // ends in the same step. Colours, shakes and punches have no distance and keep their time.
  if (t.more->speed > 0.0f && !t.shakeOrPunch() && t.channel() != Channel::color) t.time = magnitude / t.more->speed;
  t.started = true;
}

// Writes the value at progress p (0..1 along the leg, already reversed for ping-pong).
// The last eased value worked out: tweens started together with one curve share it, so the curve is
// evaluated once for all of them.
struct EaseMemo {
  EaseType ease{};
  // Lies outside 0..1, so the first request always misses and computes the curve.
  float p = -1.0f;
  float e = 0.0f;
  float get(EaseType type, float progress) {
    // Exact comparison is enough: tweens with the same elapsed and total time arrive at the same
    // progress, and a near miss only costs another evaluation.
    if (type != ease || progress != p) {
      ease = type;
      p = progress;
      e = ease::apply(type, progress);
    }
    return e;
  }
};

// Works out the eased value e and writes it in the way the kind needs: absolute kinds blend from
// and to, relative kinds add the change since lastEase, shakes and punches use p directly. A look
// target is handled last, because it depends on the new position.
void apply(TweenData& t, SceneObject* o, float p, bool legEnd, EaseMemo& memo) {
  Transform& tf = o->transform();
  float e = memo.get(t.ease, p);
  // The end of a leg is set exactly, whatever the curve returns. Progress may stop just short of 1
  // through the time tolerance, and the punch ease would otherwise end at 0.
  if (legEnd) e = t.reverse ? 0.0f : 1.0f;
  switch (t.kind) {
    case TweenKind::moveTo:
    case TweenKind::moveFrom: {
      // On a path, e is a share of the length and pointAt clamps it, so curves that overshoot stop
      // at the path's ends. On a straight line they do pass the target.
      Vec3 pos = t.hasPath ? t.more->path.pointAt(e) : lerpUnclamped(t.from, t.to, e);
      writePosition(t, tf, pos);
      if (t.hasPath && t.more->orientToPath) {
        float ahead = std::min(1.0f, e + t.more->lookAhead);
        Vec3 a = t.more->path.pointAt(ahead);
        Vec3 dir = a - pos;
        // At the end of the path the point ahead is the position itself, so the direction comes
        // from the last two points.
        if (ahead >= 1.0f && dir.sqrLength() < 1e-8f) {
          const auto& pts = t.more->path.points();
          if (pts.size() >= 2) dir = pts.back() - pts[pts.size() - 2];
        }
        // A local path gives its direction in the parent's space, while setRotation below is given
        // a world direction.
        if (t.local && tf.parent()) dir = tf.parent()->transformDirection(dir);
        if (dir.sqrLength() > 1e-10f) tf.setRotation(Quat::lookRotation(dir));
      }
      break;
    }
    // With amount 10 and e going from 0.2 to 0.5, this frame moves by 3. The parts add up to the
    // whole amount when the leg ends at exactly 1.
    case TweenKind::moveBy: tf.translate(t.amount * (e - t.lastEase), false); break;
    case TweenKind::moveAdd: {
      Vec3 d = t.amount * (e - t.lastEase);
      if (t.local) tf.setLocalPosition(tf.localPosition() + d);
      else tf.setPosition(tf.position() + d);
      break;
    }
    case TweenKind::scaleTo:
    case TweenKind::scaleFrom: tf.setLocalScale(lerpUnclamped(t.from, t.to, e)); break;
    case TweenKind::scaleBy:
    // begin has turned scaleBy into a sum, so both kinds are applied alike.
    case TweenKind::scaleAdd: tf.setLocalScale(tf.localScale() + t.amount * (e - t.lastEase)); break;
    case TweenKind::rotateTo:
    case TweenKind::rotateFrom: writeRotation(t, tf, Quat::euler(lerpUnclamped(t.from, t.to, e))); break;
    case TweenKind::rotateBy: tf.rotate(t.amount * (e - t.lastEase), false); break;
    case TweenKind::rotateAdd: tf.rotate(t.amount * (e - t.lastEase), !t.local); break;
    case TweenKind::lookTo: tf.setRotation(slerpUnclamped(t.more->fromRot, t.more->toRot, e)); break;
    // Writes nothing to the object. The typed callback that fits valueKind gets the value first,
    // then the same value goes out with the onUpdate operation.
    case TweenKind::valueTo: {
      Value v;
      if (t.more->valueKind == ValueKind::number) {
        float f = t.more->fromF + (t.more->toF - t.more->fromF) * e;
        if (t.more->updateFloat) t.more->updateFloat(f);
        v = f;
      } else if (t.more->valueKind == ValueKind::vector) {
        Vec3 f = lerpUnclamped(t.more->fromV, t.more->toV, e);
        if (t.more->updateVec3) t.more->updateVec3(f);
        v = f;
      } else {
        Color f = lerpUnclamped(t.more->fromC, t.more->toC, e);
        if (t.more->updateColor) t.more->updateColor(f);
        v = f;
      }
      // The operation receives the current value as its argument in place of the onUpdate params.
      if (!t.more->onUpdate.op.empty()) fire({t.more->onUpdate.op, t.more->onUpdate.target, {}, {}}, o, v);
      break;
    }
    case TweenKind::shakePosition:
    case TweenKind::shakeRotation:
    case TweenKind::shakeScale: {
      Vec3 v = t.from;
      if (!legEnd) {
        Random& r = random();
        // The swing shrinks evenly over the leg: at p = 0.75 an amount of 1 gives at most 0.25
        // either way. The last step skips this and writes the resting value.
        float left = 1.0f - p;
        v += Vec3{t.amount.x * r.range(-1.0f, 1.0f), t.amount.y * r.range(-1.0f, 1.0f),
                  t.amount.z * r.range(-1.0f, 1.0f)} * left;
      }
      if (t.kind == TweenKind::shakePosition) writePosition(t, tf, v);
      else if (t.kind == TweenKind::shakeRotation) tf.setLocalEulerAngles(v);
      else tf.setLocalScale(v);
      break;
    }
    case TweenKind::punchPosition:
    case TweenKind::punchRotation:
    case TweenKind::punchScale: {
      // The swing follows its own curve over p, so the tween's ease type has no effect on it.
      Vec3 v = legEnd ? t.from : t.from + t.amount * ease::punchCurve(p);
      if (t.kind == TweenKind::punchPosition) writePosition(t, tf, v);
      else if (t.kind == TweenKind::punchRotation) tf.setLocalEulerAngles(v);
      else tf.setLocalScale(v);
      break;
    }
    case TweenKind::colorTo:
    case TweenKind::fadeTo:
      for (ColorSlot& s : t.more->colors) writeColor(s, lerpUnclamped(s.from, s.to, e));
      break;
  }
  // Must follow the switch, since the relative kinds above still need the previous value.
  t.lastEase = e;
  // Turns fully towards the target on every step, so a moving target object is followed. This
  // overrides any rotation the switch has just written.
  if (t.hasLook && t.kind != TweenKind::lookTo) {
    Vec3 target = t.more->lookObject ? t.more->lookObject->transform().position() : t.more->lookPoint;
    Vec3 dir = target - tf.position();
    // With the target almost at the object's position there is no usable direction, and the
    // rotation is left alone.
    if (dir.sqrLength() > 1e-10f) tf.setRotation(Quat::lookRotation(dir));
  }
}

// The most common tween, a move along a straight line with nothing to look at: what apply does for it,
// kept inline in the frame's pass.
bool isPlainMove(const TweenData& t) {
  // Excludes everything apply does for these two kinds beyond the blend, so a new extra for moves
  // must be excluded here as well.
  return (t.kind == TweenKind::moveTo || t.kind == TweenKind::moveFrom) && !t.hasPath && !t.hasLook;
}
// Must give the same result as the straight-line case of apply, including the exact value at the
// end of a leg.
inline void applyPlainMove(TweenData& t, SceneObject* o, float p, bool legEnd, EaseMemo& memo) {
  Transform& tf = o->transform();
  float e = memo.get(t.ease, p);
  if (legEnd) e = t.reverse ? 0.0f : 1.0f;
  writePosition(t, tf, lerpUnclamped(t.from, t.to, e));
  t.lastEase = e;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Tween::start

TweenId Tween::start(TweenKind kind, SceneObject* obj, const Options& o) {
  // Checks the object, reads the options common to all kinds, then those of this kind, and hands
  // the finished record to the system. A request that lacks what its kind needs writes a log line
  // and returns 0, which is no tween's id. The moveFrom, scaleFrom and rotateFrom kinds change the
  // object during this call; the others wait until the delay has passed.
  std::string context = fmt::format("Tween.{} on \"{}\"", tweenKindName(kind), obj ? obj->name() : "(none)");
  if (!obj || !obj->alive()) {
    logf("{}: no object to tween", context);
    return 0;
  }
  auto t = std::make_unique<TweenData>();
  t->kind = kind;
  t->obj = obj->handle();
  t->more->context = context;
  Transform& tf = obj->transform();

  // Unknown keys are reported, but the tween still starts.
  for (const std::string& k : o.unknownKeys(kKnownOptions)) logf("{}: unknown option \"{}\", ignored", context, k);

  // read leaves time at its default of 1 second when the option is missing or of the wrong kind. A
  // negative time becomes 0, which finishes a leg in one step.
  o.read("time", t->time, context);
  if (t->time < 0.0f) t->time = 0.0f;
  o.read("speed", t->more->speed, context);
  o.read("delay", t->delayLeft, context);
  o.read("name", t->more->name, context);
  o.read("islocal", t->local, context);
  o.read("ignoretimescale", t->ignoreTimeScale, context);
  if (const TweenArg* a = o.find("easetype")) {
    std::string s;
    int i = 0;
    // Text is tried first; a float also passes as a number, with its fraction dropped.
    if (a->get(s)) t->ease = ease::byName(s, context);
    else if (a->get(i)) t->ease = ease::fromIndex(i, context);
    else logf("{}: option \"easetype\" must be a name or a number, using the default", context);
  }
  if (const TweenArg* a = o.find("looptype")) {
    std::string s;
    int i = 0;
    if (a->get(s)) {
      std::string l = s;
      for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (l == "none") t->loop = LoopType::none;
      else if (l == "loop") t->loop = LoopType::loop;
      else if (l == "pingpong") t->loop = LoopType::pingPong;
      else logf("{}: unknown loop type \"{}\", using none", context, s);
    } else if (a->get(i) && i >= 0 && i <= 2) {
      t->loop = static_cast<LoopType>(i);
    } else {
      logf("{}: option \"looptype\" must be none, loop or pingPong (0, 1, 2), using none", context);
    }
  }
  readCallback(o, "onstart", t->more->onStart, context);
  readCallback(o, "onupdate", t->more->onUpdate, context);
  readCallback(o, "oncomplete", t->more->onComplete, context);

  if (const TweenArg* a = o.find("looktarget")) {
    // An object is tried before a point; which of the two was filled decides later where the
    // target position comes from.
    if (a->get(t->more->lookObject) || a->get(t->more->lookPoint)) t->hasLook = true;
    else logf("{}: option \"looktarget\" must be a point or an object, ignored", context);
  }

  switch (kind) {
    case TweenKind::moveTo:
      // A path takes the place of position and the single axes, which are not read when it is
      // present.
      if (o.read("path", t->more->pathPoints, context)) {
        // begin takes the first point of the list, so an empty one must be refused here.
        if (t->more->pathPoints.empty()) {
          logf("{}: the path has no points", context);
          return 0;
        }
        t->hasPath = true;
        o.read("movetopath", t->more->moveToPath, context);
        o.read("orienttopath", t->more->orientToPath, context);
        o.read("lookahead", t->more->lookAhead, context);
      } else if (!readAxes(o, "position", *t)) {
        logf("{}: needs \"position\", \"x\", \"y\", \"z\" or \"path\"", context);
        return 0;
      }
      break;
    case TweenKind::moveFrom:
      if (!readAxes(o, "position", *t)) {
        logf("{}: needs \"position\" or \"x\", \"y\", \"z\"", context);
        return 0;
      }
      // The object jumps to the start at once and comes back to where it stands.
      t->to = readPosition(*t, tf);
      // Only the axes given make the jump: with x = 0 alone, y and z start and end at their
      // current values.
      t->from = mergeAxes(*t, t->to);
      writePosition(*t, tf, t->from);
      break;
    case TweenKind::scaleTo:
      if (!readAxes(o, "scale", *t)) {
        logf("{}: needs \"scale\" or \"x\", \"y\", \"z\"", context);
        return 0;
      }
      break;
    case TweenKind::scaleFrom:
      if (!readAxes(o, "scale", *t)) {
        logf("{}: needs \"scale\" or \"x\", \"y\", \"z\"", context);
        return 0;
      }
      t->to = tf.localScale();
      t->from = mergeAxes(*t, t->to);
      tf.setLocalScale(t->from);
      break;
    case TweenKind::rotateTo:
      if (!readAxes(o, "rotation", *t)) {
        logf("{}: needs \"rotation\" or \"x\", \"y\", \"z\"", context);
        return 0;
      }
      break;
    case TweenKind::rotateFrom: {
      if (!readAxes(o, "rotation", *t)) {
        logf("{}: needs \"rotation\" or \"x\", \"y\", \"z\"", context);
        return 0;
      }
      Vec3 now = readEuler(*t, tf);
      t->from = mergeAxes(*t, now);
      // The blend runs from the requested angles back to the present ones, so the difference is
      // taken in that direction.
      t->to = shortestEulerTarget(t->from, now);
      writeRotation(*t, tf, Quat::euler(t->from));
      break;
    }
    case TweenKind::moveBy: case TweenKind::moveAdd: case TweenKind::scaleBy: case TweenKind::scaleAdd:
    case TweenKind::rotateBy: case TweenKind::rotateAdd: case TweenKind::shakePosition:
    case TweenKind::shakeRotation: case TweenKind::shakeScale: case TweenKind::punchPosition:
    case TweenKind::punchRotation: case TweenKind::punchScale: {
      bool isScaleBy = kind == TweenKind::scaleBy;
      // Axes left out of a multiplication must multiply by 1: x = 2 alone gives (2, 1, 1), which
      // leaves y and z unchanged.
      if (isScaleBy) t->more->given = Vec3::one();
      if (!readAxes(o, "amount", *t)) {
        logf("{}: needs \"amount\" or \"x\", \"y\", \"z\"", context);
        return 0;
      }
      t->amount = t->more->given;
      // The amount is given in full turns, so 0.25 becomes 90 degrees.
      if (kind == TweenKind::rotateBy) t->amount = t->amount * 360.0f;
      if (kind == TweenKind::rotateBy && !o.has("islocal")) t->local = true;
      break;
    }
    case TweenKind::lookTo:
      if (!t->hasLook) {
        logf("{}: needs \"looktarget\"", context);
        return 0;
      }
      t->hasLook = false;  // lookTo turns by its own curve, not every frame at once
      break;
    case TweenKind::valueTo: {
      const TweenArg* from = o.find("from");
      const TweenArg* to = o.find("to");
      if (!from || !to) {
        logf("{}: needs \"from\" and \"to\"", context);
        return 0;
      }
      // Both ends must be of one kind, tried in the order number, vector, colour. A mix of int and
      // float counts as numbers.
      if (from->get(t->more->fromF) && to->get(t->more->toF)) {
        t->more->valueKind = ValueKind::number;
      } else if (from->get(t->more->fromV) && to->get(t->more->toV)) {
        t->more->valueKind = ValueKind::vector;
      } else if (from->get(t->more->fromC) && to->get(t->more->toC)) {
        t->more->valueKind = ValueKind::color;
      } else {
        logf("{}: \"from\" and \"to\" must both be numbers, vectors or colours", context);
        return 0;
      }
      if (const TweenArg* u = o.find("onupdate")) {
        // At most one of these succeeds, since the option holds one kind of callback; the others
        // stay empty.
        u->get(t->more->updateFloat);
        u->get(t->more->updateVec3);
        u->get(t->more->updateColor);
      }
      break;
    }
    case TweenKind::colorTo:
    case TweenKind::fadeTo: {
      o.read("includechildren", t->more->includeChildren, context);
      if (kind == TweenKind::fadeTo) {
        t->more->alphaOnly = true;
        float a = 0.0f;
        // amount is only looked at when alpha gives nothing.
        if (!o.read("alpha", a, context) && !o.read("amount", a, context)) {
          logf("{}: needs \"alpha\"", context);
          return 0;
        }
        t->more->targetColor.a = a;
      } else {
        // Parts left out come from color if given, otherwise from white: r = 0 alone gives white
        // without its red.
        Color c = Color::white();
        bool any = o.read("color", c, context);
        const char* parts[4] = {"r", "g", "b", "a"};
        float* dst[4] = {&c.r, &c.g, &c.b, &c.a};
        // read stands before the or, so every part is read even after one has been found.
        for (int i = 0; i < 4; ++i) any = o.read(parts[i], *dst[i], context) || any;
        if (!any) {
          logf("{}: needs \"color\" or \"r\", \"g\", \"b\", \"a\"", context);
          return 0;
        }
        t->more->targetColor = c;
      }
      break;
    }
  }

  TweenSystem* sys = TweenSystem::get();
  if (!sys) {
    logf("{}: the tween system cannot be added now", context);
    return 0;
  }
  t->createdFrame = Time::frameCount();
  // Copied into the front of the record so that the frame's pass need not open the detail block of
  // tweens without callbacks.
  t->hasUpdateCallback = !t->more->onUpdate.empty();
  t->hasCompleteCallback = !t->more->onComplete.empty();
  t->hasStartCallback = !t->more->onStart.empty();
  t->runsGameCode =
      t->kind == TweenKind::valueTo || t->hasUpdateCallback || t->hasCompleteCallback || t->hasStartCallback;
  return sys->add(std::move(t));
}

// Defines the public function of each kind as a call to start. The function and its enumerator
// must share one name.
#define NG_TWEEN_KIND(k) \
  TweenId Tween::k(SceneObject* obj, const Options& o) { return start(TweenKind::k, obj, o); }
NG_TWEEN_KIND(moveTo)
NG_TWEEN_KIND(moveBy)
NG_TWEEN_KIND(moveFrom)
NG_TWEEN_KIND(moveAdd)
NG_TWEEN_KIND(scaleTo)
NG_TWEEN_KIND(scaleBy)
NG_TWEEN_KIND(scaleFrom)
NG_TWEEN_KIND(scaleAdd)
NG_TWEEN_KIND(rotateTo)
NG_TWEEN_KIND(rotateBy)
NG_TWEEN_KIND(rotateFrom)
NG_TWEEN_KIND(rotateAdd)
NG_TWEEN_KIND(lookTo)
NG_TWEEN_KIND(valueTo)
NG_TWEEN_KIND(shakePosition)
NG_TWEEN_KIND(shakeRotation)
NG_TWEEN_KIND(shakeScale)
NG_TWEEN_KIND(punchPosition)
NG_TWEEN_KIND(punchRotation)
NG_TWEEN_KIND(punchScale)
NG_TWEEN_KIND(colorTo)
NG_TWEEN_KIND(fadeTo)
#undef NG_TWEEN_KIND

TweenId Tween::moveTo(SceneObject* obj, Vec3 position, float time) {
  return moveTo(obj, Options{{"position", position}, {"time", time}});
}
TweenId Tween::scaleTo(SceneObject* obj, Vec3 s, float time) {
  return scaleTo(obj, Options{{"scale", s}, {"time", time}});
}
TweenId Tween::rotateTo(SceneObject* obj, Vec3 euler, float time) {
  return rotateTo(obj, Options{{"rotation", euler}, {"time", time}});
}
TweenId Tween::shakePosition(SceneObject* obj, Vec3 amount, float time) {
  return shakePosition(obj, Options{{"amount", amount}, {"time", time}});
}

namespace {
// Unlike TweenSystem::get, this does not create the system: without one there is nothing to stop
// or count.
TweenSystem* existing() {
  Engine* e = currentEngine();
  return e ? e->system<TweenSystem>() : nullptr;
}
}  // namespace

// Stopping marks tweens as done, and the object keeps the value last written to it.
void Tween::stop(SceneObject* obj) {
  if (auto* s = existing()) s->stopWhere([obj](const TweenData& t) { return t.obj.get() == obj; });
}
void Tween::stop(SceneObject* obj, TweenKind kind) {
  if (auto* s = existing())
    s->stopWhere([obj, kind](const TweenData& t) { return t.obj.get() == obj && t.kind == kind; });
}
void Tween::stopByName(SceneObject* obj, std::string_view name) {
  if (auto* s = existing())
    s->stopWhere([obj, name](const TweenData& t) { return t.obj.get() == obj && t.more->name == name; });
}
// Ids are handed out by a counter in add, so one id marks one tween at most.
void Tween::stop(TweenId id) {
  if (auto* s = existing()) s->stopWhere([id](const TweenData& t) { return t.id == id; });
}
void Tween::stopAll() {
  if (auto* s = existing()) s->stopWhere([](const TweenData&) { return true; });
}
int Tween::count(SceneObject* obj) {
  auto* s = existing();
  return s ? s->countWhere([obj](const TweenData& t) { return t.obj.get() == obj; }) : 0;
}
int Tween::count(SceneObject* obj, TweenKind kind) {
  auto* s = existing();
  return s ? s->countWhere([obj, kind](const TweenData& t) { return t.obj.get() == obj && t.kind == kind; }) : 0;
}
// A tween still waiting for its delay counts as running. Id 0 stands for a refused request and
// gives false.
bool Tween::isRunning(TweenId id) {
  auto* s = existing();
  return s && id != 0 && s->countWhere([id](const TweenData& t) { return t.id == id; }) > 0;
}

// ---------------------------------------------------------------------------------------------------------
// TweenSystem

namespace {
// Slack in seconds for comparing summed frame times with a delay or a leg's length.
constexpr float kTimeEpsilon = 1e-5f;
// Exists for its initialiser, which registers the factory when the program starts.
[[maybe_unused]] const bool kRegistered = systems::registerFactory(
    "tween", [](Engine&, const EngineOptions&) { return std::unique_ptr<System>(new TweenSystem()); }, -10);
}

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::get() {
  Engine* e = currentEngine();
  if (!e) return nullptr;
  // Returns the existing system where there is one, in any phase; only adding one is limited
  // below. start reports a null result and refuses the request.
  if (auto* s = e->system<TweenSystem>()) return s;
  // The engine walks its system list in these phases; adding to it there would upset the walk.
  int phase = e->phase();
  if (phase == 3 || phase == 7 || phase == 10 || phase == 11) return nullptr;
  return static_cast<TweenSystem*>(e->addSystem(std::make_unique<TweenSystem>()));
}

// New tweens wait in pending_, because a callback may request one while advance is walking
// tweens_. The next advance moves them over.
TweenId TweenSystem::add(std::unique_ptr<TweenData> t) {
  t->id = nextId_++;
  TweenId id = t->id;
  pending_.push_back(std::move(t));
  return id;
}

void TweenSystem::animate() { advance(Time::deltaTime(), Time::unscaledDeltaTime(), Time::frameCount()); }

void TweenSystem::onSceneUnloading() {
  // Objects of the old scene go; their tweens read empty handles and drop on the next pass.
}

// Called right after begin, so the newest tween to start wins. Those it replaces are marked done
// without running onComplete. Relative tweens neither replace others nor are replaced.
void TweenSystem::endConflicts(const TweenData& s) {
  Channel ch = s.channel();
  if (s.relative()) return;
  // A value tween that sends no operation has nothing to identify a rival by, so it replaces
  // nothing.
  if (ch == Channel::value && (s.more->onUpdate.op.empty())) return;
  SceneObject* o = s.obj.get();
  auto conflicts = [&](const TweenData& t) {
    // Tweens still in their delay are left alone; they will replace this one when they begin, if
    // they conflict.
    if (&t == &s || t.done || !t.started || t.obj.get() != o || t.relative()) return false;
    if (t.channel() != ch) return false;
    if (ch == Channel::value) return t.more->onUpdate.op == s.more->onUpdate.op;
    // A shake or punch replaces only its own kind, so a shakePosition can run beside a moveTo,
    // while a second shakePosition ends the first.
    if (s.shakeOrPunch() || t.shakeOrPunch()) return t.kind == s.kind;
    return true;
  };
  for (auto& t : tweens_)
    if (conflicts(*t)) {
      t->done = true;
      sweep_ = true;
    }
}

// One pass over all tweens: take in the pending ones, count down delays, begin those that are due,
// write this frame's values, handle ends of legs, and finally remove what is done. Tweens run in
// the order they were requested.
void TweenSystem::advance(float dt, float unscaledDt, std::uint64_t frame) {
  for (auto& p : pending_) {
    // A tween can be stopped while it is still pending; without this mark it could stay in the
    // list unswept.
    if (p->done) sweep_ = true;
    tweens_.push_back(std::move(p));
  }
  pending_.clear();
  advancing_ = true;
  // Callbacks may add tweens (to pending_) or stop any (marking them done); walk by index.
  size_t n = tweens_.size();
  EaseMemo memo;
  for (size_t i = 0; i < n; ++i) {
    // The record is held by pointer, so the reference does not depend on the list's storage.
    TweenData& t = *tweens_[i];
    if (t.done) continue;
    SceneObject* o = t.obj.get();
    if (!o) {
      t.done = true;
      sweep_ = true;
      continue;
    }
    // An inactive object pauses its tweens: neither the delay nor the elapsed time moves on.
    if (t.createdFrame == frame || !o->activeInHierarchy()) continue;
    // Game code may end tweens or destroy objects without telling this system, so a sweep is
    // planned in advance.
    if (t.runsGameCode) sweep_ = true;
    float step = t.ignoreTimeScale ? unscaledDt : dt;
    if (!t.started) {
      t.delayLeft -= step;
      // Frame times are floats: a delay of 30 frames must not spill into a 31st by rounding.
      if (t.delayLeft > kTimeEpsilon) continue;
      if (t.delayLeft > 0.0f) t.delayLeft = 0.0f;
      // Time beyond the delay goes into the first leg: with 0.01 left and a step of 0.016, the leg
      // starts 0.006 seconds in.
      step = -t.delayLeft;
      // begin must come first, because it reads the start values and sets the time; then rivals
      // are ended, and only then does game code hear of the start.
      begin(t);
      endConflicts(t);
      if (t.hasStartCallback) fire(t.more->onStart, o, t.more->onStart.params);
      // The start callback may have stopped this tween or destroyed its object.
      if (t.done || !t.obj) continue;
    }
    t.elapsed += step;
    float p = t.time > 0.0f ? std::min(t.elapsed / t.time, 1.0f) : 1.0f;
    // A leg also ends within the tolerance of its full time, so rounding does not cost an extra
    // frame. A time of 0 ends at once.
    bool legEnd = p >= 1.0f || t.elapsed >= t.time - kTimeEpsilon;
    if (isPlainMove(t)) applyPlainMove(t, o, t.reverse ? 1.0f - p : p, legEnd, memo);
    else apply(t, o, t.reverse ? 1.0f - p : p, legEnd, memo);
    // apply has already reported the update of a value tween, with the value as argument.
    if (t.hasUpdateCallback && t.kind != TweenKind::valueTo) fire(t.more->onUpdate, o, t.more->onUpdate.params);
    if (!legEnd) continue;
    if (t.loop == LoopType::none) {
      // Marked before onComplete runs, so a callback that counts tweens no longer finds this one.
      t.done = true;
      sweep_ = true;
    } else {
      // The surplus goes into the next leg: with time 1 and 1.02 elapsed, it starts at 0.02, which
      // keeps loops from drifting.
      t.elapsed = t.time > 0.0f ? std::max(0.0f, t.elapsed - t.time) : 0.0f;
      // Ping-pong keeps lastEase, because the next leg starts from the value just reached and
      // relative kinds then undo their change. A plain loop starts at 0 again, so a looping moveBy
      // moves on by the full amount each time.
      if (t.loop == LoopType::pingPong) t.reverse = !t.reverse;
      else t.lastEase = 0.0f;
      // A loop restarts from its own start values; shakes and punches start from where they rest.
      if (t.loop == LoopType::loop && t.kind == TweenKind::moveFrom) writePosition(t, o->transform(), t.from);
    }
    // Runs at the end of every leg, so a looping tween calls it again and again. The copy keeps
    // the callback's data whole for the length of the call.
    if (t.hasCompleteCallback) {
      Callback cb = t.more->onComplete;
      fire(cb, o, cb.params);
    }
  }
  advancing_ = false;
  // A pass in which nothing ended and no game code ran leaves every tween running: no sweep.
  if (!sweep_) return;
  // Cleared before the removal, so the next pass sweeps only if something new has asked for it.
  sweep_ = false;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->done || !t->obj; }),
                tweens_.end());
}

// Only marks tweens in both lists and removes nothing, because a callback may call it while
// advance is walking them by index.
void TweenSystem::stopWhere(const std::function<bool(const TweenData&)>& pred) {
  for (auto& t : tweens_)
    if (!t->done && pred(*t)) {
      t->done = true;
      sweep_ = true;
    }
  for (auto& t : pending_)
    if (!t->done && pred(*t)) {
      t->done = true;
      sweep_ = true;
    }
}

// Counts pending and delayed tweens too, and leaves out those whose object is gone but which have
// not been swept yet.
int TweenSystem::countWhere(const std::function<bool(const TweenData&)>& pred) const {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->done && t->obj && pred(*t)) ++n;
  for (auto& t : pending_)
    if (!t->done && t->obj && pred(*t)) ++n;
  return n;
}

}  // namespace ng
