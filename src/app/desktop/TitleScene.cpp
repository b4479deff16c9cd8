/*
 * Builds the title screen once, in its constructor, from the level catalogue and the save: a
 * darkened map, two headings and a menu with one row per level. Progress in the save decides which
 * buttons are enabled, and a press hands the level index and mode to showBattle. Since the rows
 * are not refreshed later, new progress shows only in a newly created scene, and the catalogue and
 * save must be ready before construction.
 */
#include "app/desktop/TitleScene.h"

#include <algorithm>
#include <list>

#include "app/desktop/DesktopGame.h"
#include "app/desktop/UiText.h"
#include "app/desktop/Widgets.h"
#include "battle/LevelParams.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "media/AudioEngine.h"
#include "media/SoundNames.h"
#include "storage/UserData.h"

namespace desktop {

IntrusivePtr<TitleScene> TitleScene::create() { return make_intrusive<TitleScene>(); }

void TitleScene::onEnter() {
    bw::Scene::onEnter();
    AudioEngine::shared().playMusic(kMusicMap, true);
}

TitleScene::TitleScene() {
    const bw::Size area = bw::Director::instance().getDesignResolutionSize();
    // The backdrop is optional: without the picture the rest of the screen is still built.
    if (auto map = bw::Sprite::create("images/maps/map1.jpg")) {
        map->setAnchorPoint({0, 0});
        map->setColor({120, 120, 120});
        addChild(map.get(), -10);
    }
    auto title = makeLabel(ui::text(ui::kGameTitle), 72, {250, 230, 170});
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(area.width / 2, area.height - 110);
    addChild(title.get());
    auto subtitle = makeLabel(ui::text(ui::kTitleSubtitle), 22, {230, 230, 230});
    subtitle->setAnchorPoint({0.5f, 0.5f});
    subtitle->setPosition(area.width / 2, area.height - 175);
    addChild(subtitle.get());

    auto menu = bw::Menu::create();
    // With the menu at the origin, item positions can be given in the same coordinates as the
    // headings.
    menu->setPosition(0, 0);
    std::list<unsigned> levels;
    LevelParams::shared().fetch(levels);
    const auto& user = UserData::shared();
    const int passed = user.level_getCountPassed();
    float y = area.height - 260;
    for (unsigned level : levels) {
        const int index = static_cast<int>(level);
        // Indexes start at 0, so with 2 levels passed, indexes 0, 1 and 2 are open, shown as
        // levels 1 to 3.
        const bool open = index <= passed;
        // Clamped: a damaged save must not ask for a negative or endless row of marks.
        const int saved = user.level_getScoresByIndex(index, 0);
        const int stars = std::clamp(saved, 0, 3);
        if (stars != saved)
            bw::logf("title: level %d has [%d] stars in the save; %d shown", index + 1, saved, stars);
        // Always three marks: 2 stars give "**-". The clamp keeps 3 - stars from going negative,
        // which would become a huge length as size_t.
        const std::string marks =
            std::string(static_cast<size_t>(stars), '*') + std::string(static_cast<size_t>(3 - stars), '-');
        const std::string text = ui::text(ui::kTitleLevel, {std::to_string(index + 1), marks});
        // The index is captured by value because the callback runs long after this loop has ended.
        auto normal = makeButton(text, 26, [index] { showBattle(index, GameMode::normal); },
                                 open ? bw::Color3B{50, 110, 60} : bw::Color3B{70, 70, 70});
        normal->setEnabled(open);
        normal->setPosition(area.width / 2 - 160, y);
        menu->addChild(normal.get());
        const bool hardOpen = user.level_isComplite(index);
        auto hard = makeButton(ui::text(ui::kTitleHard), 26, [index] { showBattle(index, GameMode::hard); },
                               hardOpen ? bw::Color3B{130, 50, 40} : bw::Color3B{70, 70, 70});
        hard->setEnabled(hardOpen);
        hard->setPosition(area.width / 2 + 120, y);
        menu->addChild(hard.get());
        // Rows go downwards: the third lies 124 below the first.
        y -= 62;
    }
    auto quit = makeButton(ui::text(ui::kTitleQuit), 24, [] { bw::Director::instance().end(); }, {90, 60, 60});
    quit->setPosition(area.width - 120, 50);
    menu->addChild(quit.get());
    addChild(menu.get(), 10);
}

}  // namespace desktop
