/*
 * Prepares a battle while a timed bar fills. init() loads the description, which supplies the
 * hints and the atlas lists, then counts the level's units; those names decide which optional
 * bundles the loader gets. From then on update() waits for two independent conditions, the elapsed
 * time and the loader's completion, and pushGame() swaps in the battle with the unit total. When
 * the battle cannot be built, a new map takes its place.
 */
#include "progression/LevelLoadingScene.h"

#include <algorithm>

#include "battlescreen/GameScene.h"
#include "core/Convert.h"
#include "core/Macros.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "lang/Language.h"
#include "media/ImageManager.h"
#include "progression/MapScene.h"
#include "scenes/LayerLoader.h"
#include "scenes/Text.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

namespace {

constexpr const char* kHintKey = "level_loading_hint_index";
// Waves built from this template stand for nine times their count; a setting of the
// description ("ninefold_template") may name another one.
constexpr const char* kNinefoldTemplate = "ini/maps/bastra_part.xml";

// Prefers the "_d" file: level 3 reads "ini/maps/map3_d.xml" when it exists and
// "ini/maps/map3.xml" otherwise.
std::string levelPath(int index) {
    const std::string base = "ini/maps/map" + std::to_string(index);
    if (bw::FileUtils::instance().isFileExist(base + "_d.xml")) return base + "_d.xml";
    return base + ".xml";
}

}  // namespace

IntrusivePtr<LevelLoadingScene> LevelLoadingScene::create(int levelIndex, GameMode mode) {
    auto scene = bw::make_intrusive<LevelLoadingScene>();
    if (!scene->init(levelIndex, mode)) return nullptr;
    return scene;
}

bool LevelLoadingScene::init(int index, GameMode gameMode) {
    auto layer = bw::make_intrusive<bw::Layer>();
    if (!SmartScene::init(layer.get())) return false;
    levelIndex = index;
    mode = gameMode;
    buildProgress();
    load(kDescription);
    buildHint();
    scheduleUpdate();
    // Must come after load(), which may name another ninefold template, and before loadResource(),
    // which picks bundles by the names counted here.
    parceLevel();
    // One level's pictures at a time: the scope of the previous battle closes here.
    ImageManager::shared().pushLevelScope();
    loadResource();
    runEvent("appearance");
    checkReplayLevel();
    return true;
}

void LevelLoadingScene::buildProgress() {
    auto holder = bw::Node::create();
    holder->setName("progress");
    const bw::Size design = bw::Director::instance().getDesignResolutionSize();
    holder->setPosition(design.width / 2, design.height * 0.15f);
    progressTimer = bw::ProgressTimer::create(ImageManager::shared().sprite("images/progbar2.png").get());
    progressTimer->setName("bar");
    progressTimer->setType(bw::ProgressTimer::Type::BAR);
    // A midpoint on the left edge with a change rate along x only makes the bar grow from left to
    // right at full height.
    progressTimer->setMidpoint(bw::Vec2(0, 0.5f));
    progressTimer->setBarChangeRate(bw::Vec2(1, 0));
    progressTimer->setPercentage(0);
    holder->addChild(progressTimer.get(), 1);
    addChild(holder.get(), 1);
}

// Called during load() for each element of the description. Only "resources" is taken here; its
// attributes pass through the macros before they are stored.
bool LevelLoadingScene::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "resources") return NodeExt::loadXmlEntity(tag, element);
    auto attribute = [](const pugi::xml_node& node, const char* name) {
        return xmlLoader::macros::parse(node.attribute(name).as_string());
    };
    for (pugi::xml_node item : element.child("optional").children()) {
        if (item.type() != pugi::node_element) continue;
        // The bundle name is the key that loadResource() later compares with creep names; several
        // items may share one.
        optionalResources[attribute(item, "bundle")].emplace_back(attribute(item, "path"), attribute(item, "name"));
    }
    for (pugi::xml_node item : element.child("atlases").children()) {
        if (item.type() != pugi::node_element) continue;
        atlases.emplace_back(attribute(item, "path"), attribute(item, "name"));
    }
    return true;
}

void LevelLoadingScene::buildHint() {
    UserData& user = UserData::shared();
    int i = user.get<int>(kHintKey, 0);
    // The stored counter keeps growing and is wrapped only when used, so each visit moves on to
    // the next hint.
    user.write(kHintKey, i + 1);
    if (!params.isExist("advice" + toStr(i))) {
        const int hintmax = strTo<int>(params.get("hintmax", "0"));
        // The double remainder keeps a negative counter in range too. With hintmax 5, a counter of
        // 7 gives hint 2 and -1 gives 4; without a positive hintmax the hint is 0.
        i = hintmax > 0 ? ((i % hintmax) + hintmax) % hintmax : 0;
    }
    hintIndex = i;
    const std::string text = Language::shared().string(params.get("advice" + toStr(i)), 10);
    if (auto* label = dynamic_cast<bw::Label*>(getChildByPath("cloud/advice"))) {
        // A Text label also gets the untranslated key, beside the translated string set below.
        if (auto* translated = dynamic_cast<Text*>(label)) translated->setSourceString(params.get("advice" + toStr(i)));
        label->setString(text);
    } else {
        bw::logf("LevelLoadingScene: [%s] has no label [cloud/advice]; the hint is not shown", kDescription);
    }
    if (bw::Node* character = getChildByPath(params.get("character" + toStr(i)))) character->setVisible(true);
}

// Adds to the totals and notes the name in `met` once, in order of first appearance, so that a
// unit's own description is looked at a single time however many waves use it.
void LevelLoadingScene::countName(const std::string& name, unsigned count, std::vector<std::string>& met) {
    if (name.empty()) return;
    creepCounts[name] += count;
    if (std::find(met.begin(), met.end(), name) == met.end()) met.push_back(name);
}

void LevelLoadingScene::parceLevel() {
    const std::string path = levelPath(levelIndex);
    if (!bw::FileUtils::instance().isFileExist(path)) {
        bw::logf("LevelLoadingScene: no level file [%s]; the battle starts with no units counted", path.c_str());
        return;
    }
    const std::string ninefold = params.get("ninefold_template", kNinefoldTemplate);
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(path);
    // Hard mode has its own list of waves; when it is absent the loop has nothing to visit and no
    // units are counted.
    pugi::xml_node waves = doc->document_element().child(mode == GameMode::hard ? "waves_hard" : "waves");
    std::vector<std::string> met;
    for (pugi::xml_node wave : waves.children()) {
        if (wave.type() != pugi::node_element) continue;
        const std::string name = wave.attribute("name").as_string();
        if (!name.empty()) {
            // A negative count becomes 0. The wide type matters for the product below: 9 times
            // 2000000000 would not fit an int.
            const long long count = std::max(0, strTo<int>(wave.attribute("count").as_string("0")));
            const bool nine = wave.attribute("template").as_string() == ninefold;
            // Capped: a damaged count must not wrap the sum the battle is handed.
            const long long units = std::min(nine ? 9 * count : count, 1000000LL);
            countName(name, static_cast<unsigned>(units), met);
        }
        // Child creeps are added one by one on top of the wave's own count: a ninefold wave with
        // count 4 and two children gives 36 + 2 = 38 units.
        for (pugi::xml_node creep : wave.children())
            if (creep.type() == pugi::node_element) countName(creep.attribute("name").as_string(), 1, met);
    }
    // The waves a unit generates itself, one level deep.
    for (const std::string& name : met) {
        xmlLoader::XmlDoc unit = xmlLoader::getDoc("ini/units/" + name + ".xml");
        pugi::xml_node generated = unit->document_element().first_element_by_path("events/eventlist/wavegenerator/wave");
        for (pugi::xml_node child : generated.children()) {
            const std::string inner = child.attribute("name").as_string();
            // Goes straight to the totals and not into `met`, which keeps the search one level
            // deep and leaves the list being walked unchanged. The generated units are added once
            // for each distinct name, not once for each unit.
            if (child.type() == pugi::node_element && !inner.empty()) creepCounts[inner] += 1;
        }
    }
}

void LevelLoadingScene::loadResource() {
    IntrusivePtr<bw::Node> self(this);
    const uint32_t id = extensionId();
    // The loader reports back through the id, so a completion that arrives after the scene is gone
    // does nothing.
    IntrusivePtr<LayerLoader> loader = LayerLoader::create({}, [id] {
        if (auto* scene = dynamic_cast<LevelLoadingScene*>(NodeExt::findAlive(id))) scene->resourcesDidLoaded();
    });
    loader->addPlists(atlases);
    // Bundles of creeps absent from this level are skipped. The names are unique in the map, so
    // each bundle is queued at most once.
    for (const auto& [name, count] : creepCounts) {
        auto bundle = optionalResources.find(name);
        if (bundle != optionalResources.end()) loader->addPlists(bundle->second);
    }
    loader->setVisible(false);
    addChild(loader.get(), 0, kLoaderTag);
    // Not ready yet: the battle waits for the loader's completion as well as for the time.
}

void LevelLoadingScene::resourcesDidLoaded() { resourcesReady = true; }

// Counts the attempt when the loading screen is set up, before the battle itself exists.
void LevelLoadingScene::checkReplayLevel() { UserData::shared().level_incReplayCount(levelIndex, gameModeIndex(mode)); }

void LevelLoadingScene::update(float dt) {
    elapsed += dt;
    // Half of the 10.1 seconds, 5.05, gives 50 percent. The cap holds the bar at 100 while a slow
    // loader is still working.
    const float progress = std::min(100.0f, elapsed / kDuration * 100.0f);
    if (progressTimer) progressTimer->setPercentage(progress);
    if (progress >= 100.0f && resourcesReady && !gamePushed) pushGame();
}

unsigned LevelLoadingScene::countUnits() const {
    unsigned sum = 0;
    for (const auto& [name, count] : creepCounts) sum += count;
    return sum;
}

void LevelLoadingScene::pushGame() {
    // Set first, together with stopping the updates, so that the scene is replaced only once.
    gamePushed = true;
    unscheduleUpdate();
    IntrusivePtr<GameScene> game = GameScene::create(levelIndex, mode);
    if (!game) {
        // Back to the map rather than a loading screen that never ends.
        bw::logf("LevelLoadingScene: the battle of level [%d] cannot be set up; back to the map", levelIndex);
        if (IntrusivePtr<MapScene> map = MapScene::create()) bw::Director::instance().replaceScene(map.get());
        return;
    }
    // Handed over before the replacement, so the battle already has the total when its scene
    // enters.
    game->getGameLayer()->setCountUnitsOnLevel(countUnits());
    // The battle's end shows its result layer, whose close leads to a new map.
    bw::Director::instance().replaceScene(game.get());
}

void LevelLoadingScene::onEnter() { SmartScene::onEnter(); }

void LevelLoadingScene::onExit() { SmartScene::onExit(); }
