/*
 * Registers a scene builder that runs on request, and books the title layer's callback names for
 * checking.
 */
#include "progression/LaunchScreenKinds.h"

#include "factory/Factory.h"
#include "progression/LevelLoadingScene.h"
#include "progression/TitleLayer.h"

void bookLaunchScreenKinds(Factory& factory) {
    factory.bookScene("game0", [] { return IntrusivePtr<bw::Scene>(LevelLoadingScene::create(0, GameMode::normal)); });
    TitleLayer::bookCallbackContracts();
}
