#pragma once
// Colours and font descriptions live with the drawing layer.
#include "platform/drawing/graphics_types.h"
