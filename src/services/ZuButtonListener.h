#pragma once
// Touch buttons that test the pointer themselves every frame: ZuButtonListener runs down, hold, enter,
// exit, up and clicked steps against a rectangle around the button and swaps the button's picture for
// each; ZuButtonResponder adds the press zoom and the click; the rate, more-apps and share buttons act on
// click.
//
// The button's place is the pivot of its rectangle in window pixels (y up), the same space as the
// pointer, and the hit size is the button's authored size in window pixels too, so the hit rectangle
// matches the drawn button on a canvas fitted to the window as on an unscaled one.
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace ng {
class RawImage;
class RectTransform;
class Texture;
}  // namespace ng

class ZuButtonListener : public ng::Component {
 public:
  enum class ZoomType { zoomOut = 0, zoomIn = 1, none = 2 };

  bool scaleOnHold = true;
  std::shared_ptr<ng::Texture> heldTexture;
  ZoomType zoomType = ZoomType::zoomOut;
  std::shared_ptr<ng::Texture> buttonEnter, buttonDown, buttonHold, buttonClicked, buttonUp, buttonExit;
  float ConstantPercentage = 5.5f;
  float ActualHeight = 0, ActualWidth = 0;
  float ActualX = 0, ActualY = 0;
  ng::Vec3 PositionBackUp;
  ng::Vec3 ActualScale{1, 1, 1};
  ng::Handle<ng::RectTransform> rectTransform;
  ng::Handle<ng::RawImage> imageComponent;
  int heldStatus = 0;
  static inline int globalHeldStatus = 0;
  int isRecting = 0;
  int isSelected = 0;
  int wasSelected = 0;
  int mouseStatus = 0;
  // One flag for every button: a press that began inside some button, until any release.
  static inline int isSomeoneSelected = 0;
  int isButtonPressed = 0;

  void onWake() final;
  void onFirstFrame() final;
  void onFrame() final;

  // The steps a button type customises; all empty here.
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnButtonEnter() {}
  virtual void OnButtonDown() {}
  virtual void OnButtonHold() {}
  virtual void OnButtonClicked() {}
  virtual void OnButtonUp() {}
  virtual void OnButtonExit() {}

  // The button's place: its rectangle's pivot in window pixels; the transform's world x and y when the
  // object has no laid-out rectangle.
  ng::Vec3 buttonPosition() const;
  // Window pixels per unit of the button's parent: the scales of the elements between the button and
  // its root canvas, times the canvas' own scale to the window (1 on an unscaled canvas).
  ng::Vec2 scaleAbove() const;

 private:
  void show(const std::shared_ptr<ng::Texture>& texture);
};

class ZuButtonResponder : public ZuButtonListener {
 public:
  // 0: the button zooms on press only while the level grid may scroll.
  int buttonNumber = 0;
  int isPressed = 0;

  void OnAwake() override {}
  void OnStart() override;
  void OnButtonEnter() override {}
  void OnButtonDown() override;
  void OnButtonClicked() override;
  void OnButtonUp() override;
  void OnButtonExit() override {}
  void onDisable() override;
};

// Opens the game's page in the app store.
class RateUs_Invoke : public ZuButtonListener {
 public:
  std::string rateus_url;
  RateUs_Invoke();
  void OnButtonClicked() override { OpenRateUsURL(); }
  void OpenRateUsURL();
};

// Opens the maker's page in the app store.
class MoreApps_Invoke : public ZuButtonListener {
 public:
  std::string moreApps_url;
  MoreApps_Invoke();
  void OnButtonClicked() override { OpenMoreAppsURL(); }
  void OpenMoreAppsURL();
};

// Sharing has no desktop form: the click only logs.
class Share_Invoke : public ZuButtonListener {
 public:
  std::string rateus_url;
  std::string GameName = "Wavolt - Free";
  Share_Invoke();
  void OnButtonClicked() override { OpenNativeShare(); }
  void OpenNativeShare();
};
