#pragma once
// A shot's record: who fired it and the hit points an opponent loses to a player's bullet.
#include "platform/core/object.h"

class Bullet : public ng::Component {
 public:
  int damageRate = 20;
  bool shootedFromPlayer = false;
  bool shootedFromOpp = false;
};
