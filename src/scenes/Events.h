#pragma once
// Every node event kind of the framework in one include.
#include "scenes/EventAction.h"
#include "scenes/EventBase.h"
#include "scenes/EventCreateNode.h"
#include "scenes/EventPlaySound.h"
#include "scenes/EventScene.h"
#include "scenes/EventSetProperty.h"
#include "scenes/EventStatisticAccumulate.h"
