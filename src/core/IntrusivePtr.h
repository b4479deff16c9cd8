#pragma once
// The engine's owning handle, under the names the game code uses everywhere.
#include "engine/Ref.h"

using bw::IntrusivePtr;
using bw::make_intrusive;
