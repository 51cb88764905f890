/*
 * Registers the bullet's damage and shooter flags as named component fields.
 */
#include "rider/Bullet.h"

#include "platform/core/registry.h"

NG_COMPONENT(Bullet) {
  t.field("damageRate", &Bullet::damageRate);
  t.field("shootedFromPlayer", &Bullet::shootedFromPlayer);
  t.field("shootedFromOpp", &Bullet::shootedFromOpp);
}
