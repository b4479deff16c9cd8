#pragma once
// The loading screen between the map and a battle: a hint, the atlases the level's creeps
// need loaded behind a bar, the level's units counted, and after 10.1 s (and once the
// loader has finished) the battle in its place.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/GameMode.h"
#include "core/IntrusivePtr.h"
#include "engine/ProgressTimer.h"
#include "scenes/NodeExt.h"
#include "scenes/SmartScene.h"

class LevelLoadingScene : public SmartScene, public NodeExt {
public:
    static constexpr float kDuration = 10.1f;
    static constexpr int kLoaderTag = 999;
    static constexpr const char* kDescription = "ini/levelloadingscene.xml";
    using ResourceList = std::vector<std::pair<std::string, std::string>>;

    // Empty when the screen cannot be set up.
    static IntrusivePtr<LevelLoadingScene> create(int levelIndex, GameMode mode);
    bool init(int levelIndex, GameMode mode);
    using SmartScene::init;
    bool init() override { return true; }

    void buildProgress();
    void buildHint();
    // Counts the level's units by description name (waves, their creeps, and the waves
    // their units generate).
    void parceLevel();
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    void loadResource();
    void resourcesDidLoaded();
    void checkReplayLevel();
    void update(float dt) override;
    // Replaces this scene with the battle, handing it the level's unit count.
    void pushGame();
    void onEnter() override;
    void onExit() override;

    bw::ProgressTimer* getProgressTimer() const { return progressTimer.get(); }
    const std::map<std::string, unsigned>& getCreepCounts() const { return creepCounts; }
    unsigned countUnits() const;
    const ResourceList& getAtlases() const { return atlases; }
    bool isResourcesReady() const { return resourcesReady; }
    float getElapsed() const { return elapsed; }
    int getHintIndex() const { return hintIndex; }
    int getLevelIndex() const { return levelIndex; }
    GameMode getMode() const { return mode; }

private:
    void countName(const std::string& name, unsigned count, std::vector<std::string>& met);

    int levelIndex = 0;
    GameMode mode = GameMode::normal;
    float elapsed = 0;
    IntrusivePtr<bw::ProgressTimer> progressTimer;
    ResourceList atlases;
    std::map<std::string, ResourceList> optionalResources;
    std::map<std::string, unsigned> creepCounts;
    bool resourcesReady = false;
    bool gamePushed = false;
    int hintIndex = -1;
};
