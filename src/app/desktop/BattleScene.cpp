/*
 * Shows a battle in the window and turns taps and scripted actions into orders. The scene owns a
 * host that runs the battle and a player that applies actions to it; the engine calls `update`
 * each frame to play due script actions, advance the host, refresh the status line and finally
 * show the result. A tap opens a popup for a tower place, and its buttons build a `SimAction`.
 * Popup buttons and script both end in `order`, which reports refusals.
 */
#include "app/desktop/BattleScene.h"

#include <algorithm>
#include <list>

#include "app/desktop/DesktopGame.h"
#include "app/desktop/UiText.h"
#include "app/desktop/Widgets.h"
#include "battle/GameBoard.h"
#include "core/Convert.h"
#include "battle/ScoreCounter.h"
#include "battle/UnitType.h"
#include "battle/WaveGenerator.h"
#include "battle/mlTowersInfo.h"
#include "engine/ColorRect.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "storage/UserData.h"

namespace desktop {

namespace {
// How near a place's centre a tap must land, in the world node's coordinates.
constexpr float kPickRadius = 34;
}

IntrusivePtr<BattleScene> BattleScene::create(int levelIndex, GameMode mode) {
    return make_intrusive<BattleScene>(levelIndex, mode);
}

BattleScene::BattleScene(int levelIndex, GameMode mode) : _level(levelIndex), _mode(mode) {
    _host = std::make_unique<HeadlessBattleHost>();
    // The window's frame loop advances the scheduler; the game speed is its time scale.
    _host->setDrivesScheduler(false);
    // The player works on the host, so the host has to be created first.
    _player = std::make_unique<SimPlayer>(*_host);
    _world = bw::Node::create();
    addChild(_world.get());
    // Picture files count from 1: level index 0 uses map1.jpg. If the sprite cannot be made, the
    // battle runs without a background.
    if (auto map = bw::Sprite::create("images/maps/map" + std::to_string(levelIndex + 1) + ".jpg")) {
        map->setAnchorPoint({0, 0});
        _world->addChild(map.get(), -100000);
    }
    // Overwrites the result an earlier battle may have stored, before this one loads.
    UserData::shared().write("lastgameresult", 0);
    _host->board().loadLevel(levelIndex, mode);
    _world->addChild(_host->objects());
    buildHud();

    _taps = bw::EventListenerTouchOneByOne::create();
    _taps->onTouchBegan = [](bw::Touch*, bw::Event*) { return true; };
    _taps->onTouchEnded = [this](bw::Touch* t, bw::Event*) { onTap(t->getLocation()); };
    bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(_taps.get(), _world.get());
}

BattleScene::~BattleScene() {
    // The scheduler is shared, so a doubled speed left set here would carry on after this scene.
    bw::Director::instance().getScheduler().setTimeScale(1.0f);
    // Units and places go with the host; nothing of the board may outlive it.
    if (_host && _host->objects()) _host->objects()->removeFromParent();
}

void BattleScene::onEnter() {
    bw::Scene::onEnter();
    scheduleUpdate();
}

// The controls are children of the scene, not of `_world`, and layer by z order: bar 1000, texts
// 1001, buttons 1002, popups 2000, result panel 3000 with its texts and buttons above. New
// elements should fit into these bands.
void BattleScene::buildHud() {
    const bw::Size area = bw::Director::instance().getDesignResolutionSize();
    auto bar = bw::ColorRect::create({20, 24, 32}, 190, bw::Size(area.width, 48));
    bar->setPosition(0, area.height - 48);
    addChild(bar.get(), 1000);
    _status = makeLabel("", 22);
    _status->setAnchorPoint({0, 0.5f});
    _status->setPosition(16, area.height - 24);
    addChild(_status.get(), 1001);
    _message = makeLabel("", 22, {255, 230, 150});
    _message->setAnchorPoint({0.5f, 0.5f});
    _message->setPosition(area.width / 2, 70);
    addChild(_message.get(), 1001);

    auto menu = bw::Menu::create();
    menu->setPosition(0, 0);
    auto next = makeButton(ui::text(ui::kBattleNextWave), 20, [this] {
        if (!_host->callNextWave()) {  // pressed when its icon shows
            _message->setString(ui::text(ui::kBattleNoWaveWaiting));
            _messageTime = 2;
        }
    });
    auto speed = makeButton(ui::text(ui::kBattleSpeed), 20, [this] {
        _speed = _speed > 1 ? 1.0f : 2.0f;
        bw::Director::instance().getScheduler().setTimeScale(_speed);
    });
    auto leave = makeButton(ui::text(ui::kBattleMenu), 20, [] { showTitle(); }, {110, 60, 60});
    // Right to left by their widths: the captions' lengths differ between languages.
    float right = area.width - 20;
    for (bw::MenuItemLabel* button : {leave.get(), speed.get(), next.get()}) {
        // Anchored at its right edge, so `right` is where the button ends. With an area 960 wide
        // and a first button of 100, the first ends at 940 and the second at 940 - 134 = 806.
        button->setAnchorPoint({1, 0.5f});
        button->setPosition(right, area.height - 24);
        menu->addChild(button);
        right -= button->getContentSize().width + 34;  // the plates reach 12 beyond the text
    }
    addChild(menu.get(), 1002);
}

// Returns the first place nearer than `kPickRadius`, or -1. The position must already be in world
// coordinates, as `onTap` converts it.
int BattleScene::levelPlaceIndex(const bw::Vec2& position) const {
    const auto& places = _host->board().level().towerPlaces;
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i].position.distance(position) < kPickRadius) return static_cast<int>(i);
    return -1;
}

void BattleScene::onTap(const bw::Vec2& location) {
    // An open popup takes the tap: tapping elsewhere just closes it and selects nothing.
    if (_popup) {
        closePopup();
        return;
    }
    if (_host->isFinished()) return;
    const bw::Vec2 p = _world->convertToNodeSpace(location);
    const int index = levelPlaceIndex(p);
    if (index < 0) return;
    // From here the level's own coordinates are used instead of the tap's, so host and board are
    // asked about the exact place. The popup still opens where the tap was.
    const bw::Vec2 placePos = _host->board().level().towerPlaces[static_cast<size_t>(index)].position;
    if (_host->placeAt(placePos)) {
        openBuildMenu(index, location);
    } else if (Unit* tower = _host->board().towerAt(placePos)) {
        openTowerMenu(index, tower, location);
    }
}

void BattleScene::openBuildMenu(int placeIndex, const bw::Vec2& at) {
    std::list<std::string> names;
    mlTowersInfo::shared().fetch(names);
    _popup = bw::Menu::create();
    _popup->setPosition(0, 0);
    float y = at.y + 70;
    const int gold = _host->board().getMoneyLevel();
    for (const auto& name : names) {
        // Towers excluded from the battle or with a stored upgrade level below 1 get no button.
        if (_host->isTowerExcluded(name) || UserData::shared().tower_upgradeLevel(name) < 1) continue;
        const int cost = static_cast<int>(mlTowersInfo::shared().getCost(name, 1));
        // This only picks the colour. A tower that costs too much keeps a working button, and
        // `order` shows the refusal if there is one. Gold is read once, so an open menu does not
        // recolour as gold changes.
        const bool affordable = cost <= gold;
        auto item = makeButton(ui::text(ui::kBattleBuildTower, {ui::towerName(name), std::to_string(cost)}), 20,
                               [this, placeIndex, name] {
                                   SimAction a;
                                   a.kind = SimAction::build;
                                   a.place = placeIndex;
                                   a.tower = name;
                                   order(a);
                               },
                               affordable ? bw::Color3B{50, 100, 60} : bw::Color3B{90, 60, 60});
        item->setPosition(at.x, y);
        _popup->addChild(item.get());
        y -= 40;
    }
    addChild(_popup.get(), 2000);
}

// The callbacks keep the place index and not `tower`, so they hold no pointer to a unit that may
// be gone when the button is pressed.
void BattleScene::openTowerMenu(int placeIndex, Unit* tower, const bw::Vec2& at) {
    const std::string name = tower->getName();
    const unsigned level = tower->getLevel();
    _popup = bw::Menu::create();
    _popup->setPosition(0, 0);
    float y = at.y + 50;
    // The price shown is that of the next level: a level 1 tower asks for the cost of level 2. At
    // the top level there is no upgrade button, and the sell button moves up into its position.
    if (level < tower->getMaxLevel()) {
        const int cost = static_cast<int>(mlTowersInfo::shared().getCost(name, level + 1));
        auto up = makeButton(ui::text(ui::kBattleUpgrade, {std::to_string(cost)}), 20, [this, placeIndex] {
            SimAction a;
            a.kind = SimAction::upgrade;
            a.place = placeIndex;
            order(a);
        });
        up->setPosition(at.x, y);
        _popup->addChild(up.get());
        y -= 40;
    }
    // As the tower menu does: no sale on the first level unless the tower asks for it.
    const std::string sellParam = tower->getParamCollection().get("showmenu_sell");
    // A non-empty parameter decides on any level; without one, selling is hidden on level index 0.
    const bool sellOffered = sellParam.empty() ? _level != 0 : strToBool(sellParam);
    if (!sellOffered) {
        addChild(_popup.get(), 2000);
        return;
    }
    const int refund = static_cast<int>(mlTowersInfo::shared().getSellCost(name, level));
    auto sell = makeButton(ui::text(ui::kBattleSell, {std::to_string(refund)}), 20, [this, placeIndex] {
        SimAction a;
        a.kind = SimAction::sell;
        a.place = placeIndex;
        order(a);
    }, {110, 80, 40});
    sell->setPosition(at.x, y);
    _popup->addChild(sell.get());
    addChild(_popup.get(), 2000);
}

void BattleScene::closePopup() {
    if (!_popup) return;
    // The popup may be closing from its own button's callback: let it go after the call.
    IntrusivePtr<bw::Menu> popup = _popup;
    // Cleared at once, so the next tap sees no popup and a new one can be opened before the old is
    // removed. The deferred call holds its own reference and does not use the scene.
    _popup.reset();
    bw::Director::instance().getScheduler().performFunctionInMainThread([popup] { popup->removeFromParent(); });
    // Hidden now, because the removal itself happens later.
    popup->setVisible(false);
}

// Actions must be sorted by time, since `update` stops at the first one not yet due. The battle
// clock is not reset: set on a running battle, actions whose time has passed are all given in the
// next update.
void BattleScene::setDemoScript(const SimScript& script) {
    _demo = script;
    _demoNext = 0;
    // A script that calls waves calls the first one too, as in the simulator.
    _host->setTapsFirstWave(std::none_of(script.actions.begin(), script.actions.end(),
                                         [](const SimAction& a) { return a.kind == SimAction::wave; }));
}

// `apply` returns an empty string when the action was carried out, otherwise the reason, which is
// shown for 2.5 seconds. Scripted orders come through here too and close a popup the user has
// open.
void BattleScene::order(const SimAction& action) {
    closePopup();
    const std::string refused = _player->apply(action);
    if (!refused.empty()) {
        _message->setString(ui::refusal(refused));
        _messageTime = 2.5f;
    }
}

void BattleScene::update(float dt) {
    // Orders due by the battle time this frame starts at, with the simulator's tolerance.
    for (; _demoNext < _demo.actions.size() && _demo.actions[_demoNext].time <= _time + 1e-9; ++_demoNext)
        order(_demo.actions[_demoNext]);
    // A finished battle is no longer advanced or reported to the observer, while the clock, status
    // line and message countdown go on.
    if (!_host->isFinished()) {
        _host->update(dt);
        if (_frameObserver) _frameObserver(_host->board());
    }
    _time += dt;
    const auto& counters = ScoreCounter::shared();
    const WaveGenerator& waves = WaveGenerator::shared();
    _status->setString(ui::text(_mode == GameMode::hard ? ui::kBattleStatusHard : ui::kBattleStatus,
                                {std::to_string(_level + 1), std::to_string(_host->board().getMoneyLevel()),
                                 std::to_string(counters.getMoney(ScoreCounter::kLives)),
                                 std::to_string(waves.getWaveIndex()), std::to_string(waves.getWavesCount())}));
    if (_messageTime > 0) {
        _messageTime -= dt;
        if (_messageTime <= 0) _message->setString("");
    }
    // Tested after the host's step, so the result appears in the same frame the battle ends; the
    // flag keeps later frames from building it again.
    if (_host->isFinished() && !_resultShown) showResult();
}

void BattleScene::showResult() {
    _resultShown = true;
    closePopup();
    const bw::Size area = bw::Director::instance().getDesignResolutionSize();
    const FinishLevelParams& result = _host->finishParams();
    const bool won = result.livesLeft > 0;
    auto title = makeLabel(ui::text(won ? ui::kResultVictory : ui::kResultDefeat), 54,
                           won ? bw::Color3B{250, 220, 120} : bw::Color3B{230, 90, 80});
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(area.width / 2, area.height / 2 + 75);
    addChild(title.get(), 3001);
    // Clamping comes before the cast because a negative count would become a huge length. 5 stars
    // show as "***"; 0 gives an empty string, replaced below by the text for no stars.
    std::string stars(static_cast<size_t>(std::clamp(result.stars, 0, 3)), '*');
    auto detail = makeLabel(ui::text(ui::kResultDetail, {stars.empty() ? ui::text(ui::kResultNoStars) : stars,
                                                         std::to_string(result.livesLeft),
                                                         std::to_string(result.earnedGold)}),
                            22);
    detail->setAnchorPoint({0.5f, 0.5f});
    detail->setPosition(area.width / 2, area.height / 2 + 10);
    addChild(detail.get(), 3001);
    // Wide enough for the longest line of the language shown.
    const float width =
        std::max({520.0f, title->getContentSize().width + 60, detail->getContentSize().width + 60});
    // Built after the labels because their widths decide its own: a title 500 wide gives 560,
    // shorter lines the minimum of 520. Its lower z order still puts it behind them.
    auto panel = bw::ColorRect::create({15, 18, 26}, 220, bw::Size(width, 260));
    panel->setPosition(area.width / 2 - width / 2, area.height / 2 - 130);
    addChild(panel.get(), 3000);
    auto menu = bw::Menu::create();
    menu->setPosition(0, 0);
    auto cont = makeButton(ui::text(ui::kResultContinue), 26, [] { showTitle(); });
    cont->setPosition(area.width / 2 - 100, area.height / 2 - 70);
    menu->addChild(cont.get());
    // Copied for the callback, so it does not depend on this scene while `showBattle` starts
    // another.
    const int level = _level;
    const GameMode mode = _mode;
    auto again = makeButton(ui::text(ui::kResultPlayAgain), 26, [level, mode] { showBattle(level, mode); });
    again->setPosition(area.width / 2 + 100, area.height / 2 - 70);
    menu->addChild(again.get());
    addChild(menu.get(), 3002);
}

}  // namespace desktop
