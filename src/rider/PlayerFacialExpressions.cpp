// Registered apart from the other effects: the 3D text header and the interface text header each name
// their own text anchor.
#include "platform/core/registry.h"
#include "platform/render/text_mesh.h"
#include "rider/BikeEffects.h"

NG_COMPONENT(PlayerFacialExpressions) {
  t.field("Player", &PlayerFacialExpressions::Player);
  t.field("playerPosText", &PlayerFacialExpressions::playerPosText);
  t.field("playerNameText", &PlayerFacialExpressions::playerNameText);
}
