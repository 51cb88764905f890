#pragma once
// An empty component that older scenes still hold.
#include "platform/core/object.h"

class GameTypeManager : public ng::Component {};
