#pragma once
// Every timed action of the engine in one include.
#include "engine/Action.h"
#include "engine/ActionAnimate.h"
#include "engine/ActionAppearance.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstants.h"
#include "engine/ActionManager.h"
#include "engine/ActionProgress.h"
#include "engine/ActionTargets.h"
#include "engine/ActionTransform.h"
