// The car sample's driver hands (see CarSample.h); apart from the rest because the animator's and the
// renderer's headers do not mix in one file.
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/math/mathf.h"
#include "rider/CarSample.h"

NG_COMPONENT(hands) {
  t.field("ikWeightLeft1", &hands::ikWeightLeft1);
  t.field("ikWeightRight1", &hands::ikWeightRight1);
  t.field("animator", &hands::animator);
  t.field("leftHandTarget", &hands::leftHandTarget);
  t.field("rightHandTarget", &hands::rightHandTarget);
  t.field("leftElbowHint", &hands::leftElbowHint);
  t.field("rightElbowHint", &hands::rightElbowHint);
  t.field("leftGrip1", &hands::leftGrip1);
  t.field("leftGrip3", &hands::leftGrip3);
  t.field("leftGrip5", &hands::leftGrip5);
  t.field("rightGrip1", &hands::rightGrip1);
  t.field("rightGrip3", &hands::rightGrip3);
  t.field("rightGrip5", &hands::rightGrip5);
  t.field("rightHandAngle", &hands::rightHandAngle);
  t.field("leftHandAngle", &hands::leftHandAngle);
  t.field("rightOpen", &hands::rightOpen);
  t.field("leftOpen", &hands::leftOpen);
}

// ---- hands

hands::Pose hands::poseFor(float wheelAngle) {
  // The limit keeps the last band's share at or below 1, since (340 - 200) / 140 is exactly 1.
  const float a = ng::mathf::clamp(wheelAngle, -340.0f, 340.0f);
  const float s = std::fabs(a);
  // The hand on the side the wheel turns toward leads: it slides along the rim, lets go and grips again
  // further back while the other hand holds, band after band.
  HandPose lead, trail;
  // A band starts at the grip set where the one before it ended, so neither hand jumps at a
  // boundary. At 75 degrees the leading hand is open and halfway from set 3 back to set 1, while
  // the other holds the rim halfway from 3 to 5.
  if (s < 60) {
    lead = {1, 3, s / 60, false};
    trail = {1, 3, s / 60, false};
  } else if (s < 90) {
    lead = {3, 1, (s - 60) / 30, true};
    trail = {3, 5, (s - 60) / 30, false};
  } else if (s < 110) {
    lead = {1, 1, 0, false};
    trail = {5, 5, 0, false};
  } else if (s < 150) {
    lead = {1, 3, (s - 110) / 40, false};
    trail = {5, 1, (s - 110) / 40, true};
  } else if (s < 190) {
    lead = {3, 5, (s - 150) / 40, false};
    trail = {1, 1, 0, false};
  } else if (s < 200) {
    lead = {5, 1, (s - 190) / 10, true};
    trail = {1, 1, 0, false};
  } else {
    lead = {1, 3, (s - 200) / 140, false};
    trail = {1, 3, (s - 200) / 140, false};
  }
  // Pose lists the right hand first, so a positive angle makes the right hand lead and a negative
  // one mirrors the same bands onto the left.
  return a >= 0 ? Pose{lead, trail} : Pose{trail, lead};
}

void hands::onFirstFrame() {
  if (!getComponentInParent<car>()) ng::logf("hands on '{}': no car above it, the hands stay put", name());
  const ng::Handle<ng::Transform>* lefts[] = {&leftGrip1, &leftGrip3, &leftGrip5};
  const ng::Handle<ng::Transform>* rights[] = {&rightGrip1, &rightGrip3, &rightGrip5};
  // The grips' local poses are copied once here, and onFrame works from the copies, so moving a
  // grip transform later has no effect. One missing grip switches the placing off for both hands.
  remembered_ = true;
  for (int i = 0; i < 3; ++i) {
    ng::Transform* l = lefts[i]->get();
    ng::Transform* r = rights[i]->get();
    if (!l || !r) {
      remembered_ = false;
      continue;
    }
    left_[i] = {l->localPosition(), l->localRotation()};
    right_[i] = {r->localPosition(), r->localRotation()};
  }
  if (!remembered_) ng::logf("hands on '{}': a grip of sets 1, 3 or 5 is missing, the hands stay put", name());
}

hands::Grip hands::gripOf(bool right, int set) const {
  // Sets 1, 3 and 5 are stored at indexes 0, 1 and 2.
  const int i = set <= 1 ? 0 : (set == 3 ? 1 : 2);
  return right ? right_[i] : left_[i];
}

void hands::place(ng::Transform* target, bool right, const HandPose& p) {
  if (!target) return;
  // The blended pose is written as the target's local pose, so it lands on the rim only if the
  // target's parent has the same frame as the grips' parents.
  const Grip a = gripOf(right, p.from), b = gripOf(right, p.to);
  target->setLocalPosition(ng::lerp(a.position, b.position, p.t));
  target->setLocalRotation(ng::slerp(a.rotation, b.rotation, p.t));
}

void hands::onFrame() {
  // The car is looked up again on each frame, so hands put under a car after their first frame
  // start to follow it.
  car* c = getComponentInParent<car>();
  if (!c || !remembered_) return;
  const Pose pose = poseFor(c->wheelAngle);
  rightHandAngle = pose.right.t * 60.0f;
  leftHandAngle = pose.left.t * 60.0f;
  rightOpen = pose.right.open;
  leftOpen = pose.left.open;
  place(rightHandTarget.get(), true, pose.right);
  place(leftHandTarget.get(), false, pose.left);
  ng::Animator* a = animator ? animator.get() : getComponent<ng::Animator>();
  if (a) {
    a->setBool("rightOpen", rightOpen);
    a->setBool("leftOpen", leftOpen);
  }
}

void hands::onIkPass(int) {
  // This does not look at remembered_: with a grip missing the targets stay where they are and the
  // arms still reach for them.
  ng::Animator* a = animator ? animator.get() : getComponent<ng::Animator>();
  if (!a) return;
  const struct {
    ng::IkGoal goal;
    ng::Transform* target;
    ng::Transform* hint;
    float weight;
  } sides[] = {{ng::IkGoal::leftHand, leftHandTarget.get(), leftElbowHint.get(), ikWeightLeft1},
               {ng::IkGoal::rightHand, rightHandTarget.get(), rightElbowHint.get(), ikWeightRight1}};
  for (const auto& s : sides) {
    // The hint is handled before the target is tested, so an elbow hint still applies on a side
    // that has no target.
    if (s.hint) {
      a->setIkHintPosition(s.goal, s.hint->position());
      a->setIkHintPositionWeight(s.goal, s.weight);
    }
    if (!s.target) continue;
    a->setIkPositionWeight(s.goal, s.weight);
    a->setIkRotationWeight(s.goal, s.weight);
    a->setIkPosition(s.goal, s.target->position());
    a->setIkRotation(s.goal, s.target->rotation());
  }
}

