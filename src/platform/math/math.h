#pragma once
// Everything in the engine layer's maths, for files that use most of it.
#include "platform/math/bounds.h"
#include "platform/math/color.h"
#include "platform/math/mat4.h"
#include "platform/math/mathf.h"
#include "platform/math/quat.h"
#include "platform/math/random.h"
#include "platform/math/rect.h"
#include "platform/math/vec.h"
