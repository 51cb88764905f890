/*
 * Hooks each component to the button on its own object as it wakes. ownButton finds or adds the
 * button, and the click callback then leads to the component's handler, which logs and, for
 * MoreApps and LikeGame, opens the stored address.
 */
#include "services/LinkButtons.h"

#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/ui/selectable.h"

NG_COMPONENT(MoreApps) {
  t.field("url", &MoreApps::url);
  t.op("OnButtonClick", &MoreApps::OnButtonClick);
}
NG_COMPONENT(LikeGame) {
  t.field("link", &LikeGame::link);
  t.op("OnButtonClick", &LikeGame::OnButtonClick);
}
NG_COMPONENT(ShareGame) {
  t.field("url", &ShareGame::url);
  t.field("GameName", &ShareGame::GameName);
  t.op("OnButtonClick", &ShareGame::OnButtonClick);
}
NG_COMPONENT(ShowLeaderBoard) { t.op("ShowLeaderBoardInfo", &ShowLeaderBoard::ShowLeaderBoardInfo); }

namespace {

// The toolkit button of the object, added when `addWhenMissing` and there is none.
ng::Button* ownButton(ng::Component& c, bool addWhenMissing) {
  ng::Button* b = c.getComponent<ng::Button>();
  if (!b && addWhenMissing) b = c.object().addComponent<ng::Button>();
  return b;
}

}  // namespace

void MoreApps::onWake() {
  // The callback holds a handle instead of this, so a click that arrives after the component is
  // gone finds null and does nothing. The other components here do the same.
  ownButton(*this, true)->clicked.add([h = ng::Handle<MoreApps>(this)] {
    if (MoreApps* self = h.get()) self->OnButtonClick();
  });
}
void MoreApps::OnButtonClick() {
  ng::log("Click");
  ng::Platform::openUrl(url);
}

void LikeGame::onWake() {
  ownButton(*this, true)->clicked.add([h = ng::Handle<LikeGame>(this)] {
    if (LikeGame* self = h.get()) self->OnButtonClick();
  });
}
void LikeGame::OnButtonClick() {
  ng::log("Click");
  ng::Platform::openUrl(link);
}

void ShareGame::onWake() {
  ownButton(*this, true)->clicked.add([h = ng::Handle<ShareGame>(this)] {
    if (ShareGame* self = h.get()) self->OnButtonClick();
  });
}
void ShareGame::OnButtonClick() { ng::log("Click"); }

void ShowLeaderBoard::onWake() {
  // The authored object carries its button; without one there is nothing to listen to.
  if (ng::Button* b = ownButton(*this, false)) {
    b->clicked.add([h = ng::Handle<ShowLeaderBoard>(this)] {
      if (ShowLeaderBoard* self = h.get()) self->ShowLeaderBoardInfo();
    });
  } else {
    // Names the object so that the one lacking a button can be found in the scene.
    ng::logf("ShowLeaderBoard: no button on \"{}\"", object().name());
  }
}
void ShowLeaderBoard::ShowLeaderBoardInfo() { ng::log("Show"); }
