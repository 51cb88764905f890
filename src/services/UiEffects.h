#pragma once
// Small interface effects placed on screen elements: a scale pulse, score texts, fade-ins and fade-outs,
// a pop-up text, the menu buttons' return slide, a pop-up scaler, a scale breather, a spinning ring,
// scrolling background pictures and a scaler that fits an authored layout to the screen.
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace ng {
class Image;
class RawImage;
class RectTransform;
class Text;
class Template;
class UiImage;
}  // namespace ng

// A scale pulse without end. Added at run time by other code, which sets dur and wobbleAmount in the
// same frame; the pulse starts before its first frame.
class WobbleEffect : public ng::Component {
 public:
  float dur = 0;
  float wobbleAmount = 0;
  ng::Vec3 actualScale;
  ng::Vec3 wobbleScale;
  void onFirstFrame() override;
  void scaleIn();
  void scaleOut();
};

class ZuTextUpdater : public ng::Component {
 public:
  // 1 the score, 2 the best score, 2000 the score with a pulse on change, 1000 the text "Select it".
  int number = 0;
  ng::Handle<ng::Text> textComponent;
  int fadeFlag = 0;
  ng::Vec3 ActualScale;
  void onFirstFrame() override;
  void onFrame() override;
  void scaleEffect(float scl);
  void scaleActual();
  static std::string stringIn00xxxFormat(int n);
  static std::string stringIn00xFormat(int n);
};

// The largest local scale the fade effects grow an element to; they used to grow it every frame until
// the numbers overflowed.
inline constexpr float kFadeScaleBound = 1000.0f;

class UIFadeIn : public ng::Component {
 public:
  ng::Handle<ng::RawImage> rwImg;
  ng::Handle<ng::UiImage> img;
  ng::Handle<ng::Text> txt;
  bool shouldRotate = true;
  bool shouldScale = false;
  float duration = 0;
  void onFirstFrame() override;
  void onFrame() override;
};

class UIFadeOut : public ng::Component {
 public:
  ng::Handle<ng::RawImage> rwImg;
  ng::Handle<ng::UiImage> img;
  ng::Handle<ng::Text> txt;
  bool shouldRotate = true;
  bool shouldScale = false;
  float duration = 0;
  float speedY = 0;
  void onFirstFrame() override;
  void onFrame() override;
};

class FlipText : public ng::Component {
 public:
  std::string flipString;
  std::shared_ptr<ng::Template> flipTextPrefab;
  static inline ng::Handle<FlipText> instance;
  ng::Handle<ng::SceneObject> flipTextObj;
  void onFirstFrame() override { instance = this; }
  void instantiateFlipText(const std::string& textName);
  void zoomIn(ng::SceneObject* text, ng::Vec3 startScale);
  void zoomOut(ng::SceneObject* text);
  void disabledText(ng::SceneObject* text);
  ng::Routine callZoomInAfterDelay();
};

class Effects : public ng::Component {
 public:
  ng::Handle<ng::UiImage> play, help, upgrade;
  ng::Handle<ng::RectTransform> helpRectTransform, playRectTransform, upgradeRectTransform;
  ng::Vec3 helpActualPos, playActualPos, upgradeActualPos;
  ng::Handle<ng::SceneObject> loadingImage;
  void onWake() override;
  void onFirstFrame() override;
  ng::Routine moveButtons();
};

class PopUpEffect : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> scaleObject;
  void onFirstFrame() override { scaleUp(); }
  void scaleUp();
};

class Rotate : public ng::Component {
 public:
  float dur = 12;
  bool incre_Scale = false, decre_Scale = false;
  ng::Handle<ng::RawImage> a;
  void onFirstFrame() override { incre_Scale = true; }
  void onFrame() override;
};

class RotateCircle : public ng::Component {
 public:
  ng::Handle<ng::RectTransform> _rect;
  void onFirstFrame() override;
  void onFrame() override;
};

class ImageScroll : public ng::Component {
 public:
  enum EffectType : int { up = 0, down = 1, right = 2, left = 3, up_Movement = 4, down_Movement = 5 };
  ng::Handle<ng::RawImage> bgImages;
  float value = 0;
  float scrollSpeed = 1;
  EffectType effectType = up;
  float scrollSpd = 0;
  float _timer = 0;
  float DURATION = 0;
  float variationvalue2 = 0;
  float speedDivider = 0;
  void onWake() override;
  void onFirstFrame() override { DURATION = 25; }
  void onFrame() override;
  void OnRestartGame();
};

class ZuCanvasScaler : public ng::Component {
 public:
  enum UiScaleMode : int { MatchWidth = 0, MatchHeight = 1, Stretch = 2 };
  float wmult = 0, hmult = 0, usedmult = 0;
  float oldHighest = 0, oldLowest = 0, newHighest = 0, newLowest = 0;
  float highGapPercent = 0, lowGapPercent = 0, topVar = 0, bottomVar = 0;
  UiScaleMode UI_SCALE_MODE = MatchWidth;
  ng::Vec2 referenceResolution{1280, 720};
  void onWake() override { Awake(); }
  // Fits the direct children to a screen of this size in pixels (the wake step uses the game's screen).
  virtual void Awake();
  void fit(float screenWidth, float screenHeight);
  virtual void Main() {}
};
