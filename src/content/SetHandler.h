#pragma once
// A recycled scenery set. The recycler itself comes with the repeating track; until then a set only
// counts the requests to move it to the end of the track, so the pick-up trigger's call can be seen.
#include "platform/core/object.h"

class SetHandler : public ng::Component {
 public:
  int changeToLastRequests = 0;
  void ChangeToLast() { ++changeToLastRequests; }
};
