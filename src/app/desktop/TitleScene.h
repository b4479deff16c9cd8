#pragma once
// The first screen: the game's name and the campaign's levels, each playable in normal
// mode once the level before it is won, and in hard mode once it is won itself.
#include "core/IntrusivePtr.h"
#include "engine/Node.h"

namespace desktop {

class TitleScene : public bw::Scene {
public:
    static IntrusivePtr<TitleScene> create();
    TitleScene();
    void onEnter() override;
};

}  // namespace desktop
