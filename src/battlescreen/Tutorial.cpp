/*
 * Carries out what a tutorial page's description asks for. While the description loads,
 * setProperty() moves the page, hooks up its input and changes battle, score, wave or inventory
 * state; other ids go on to NodeExt. Taps, the back key and the ending buttons all finish in
 * TutorialManager::close(), which runs the exit list and reads the next page's name from here. The
 * touch listener is owned by the page and exists just while closing by tap is on.
 */
#include "battlescreen/Tutorial.h"

#include <algorithm>

#include "battle/ScoreCounter.h"
#include "battle/XmlAttributes.h"
#include "battle/WaveGenerator.h"
#include "battlescreen/GameLayer.h"
#include "battlescreen/TutorialManager.h"
#include "core/Convert.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "progression/InventoryGear.h"
#include "scenes/NodeKinds.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

IntrusivePtr<Tutorial> Tutorial::create(const std::string& name, const std::string& path) {
    auto page = bw::make_intrusive<Tutorial>();
    // Named before loading, since the log line for a malformed number prints the page's name.
    page->setName(name);
    page->init(path);
    return page;
}

// The listener's callbacks hold a bare pointer to this page, so it has to leave the dispatcher
// before the page dies.
Tutorial::~Tutorial() { setCloseByTap(false); }

bool Tutorial::init(const std::string& path) {
    NodeExt::init();
    load(path);
    return true;
}

void Tutorial::enter() { runEvent("onenter"); }

void Tutorial::exit() { runEvent("onexit"); }

NodeCallback Tutorial::get_callback_by_description(const std::string& name) {
    // The callback carries the id instead of a pointer and looks the page up when pressed, so a
    // press after the page has gone does nothing.
    const uint32_t id = extensionId();
    for (int ending : {1, 2}) {
        if (name != "select_end" + std::to_string(ending)) continue;
        return [id, ending](bw::Ref* sender) {
            if (auto* page = dynamic_cast<Tutorial*>(NodeExt::findAlive(id))) page->cb_selectEnd(sender, ending);
        };
    }
    // An unknown name gets a callback that does nothing rather than an empty one.
    return [](bw::Ref*) {};
}

void Tutorial::cb_selectEnd(bw::Ref*, int ending) {
    UserData& data = UserData::shared();
    data.write("selecthystoryend", ending);
    // The choice is saved before closing, because closing runs the exit list and may open another
    // page.
    data.save();
    TutorialManager::shared().close(this);
}

bool Tutorial::touchBegan(bw::Touch*, bw::Event*) { return true; }

void Tutorial::touchEnded(bw::Touch*, bw::Event*) {
    // The manager lets go of the page while closing it; this reference keeps it alive until the
    // handler returns.
    IntrusivePtr<Tutorial> keep(this);
    TutorialManager::shared().close(this);
}

void Tutorial::onKeyReleased(bw::KeyCode key, bw::Event*) {
    // The listener doubles as the flag for closing by tap: without it the back key is ignored.
    if (key != bw::KeyCode::Back || !tapListener) return;
    IntrusivePtr<Tutorial> keep(this);
    TutorialManager::shared().close(this);
}

void Tutorial::setCloseByTap(bool on) {
    auto& input = bw::Director::instance().getEventDispatcher();
    setKeyboardEnabled(on);
    if (!on) {
        if (tapListener) input.removeEventListener(tapListener.get());
        tapListener = nullptr;
        return;
    }
    // Switching on twice keeps the first listener, so a single tap is not handled twice.
    if (tapListener) return;
    tapListener = bw::EventListenerTouchOneByOne::create();
    tapListener->setSwallowTouches(true);
    // Only a page on the screen blocks: one that left it must not swallow every touch.
    tapListener->onTouchBegan = [this](bw::Touch* t, bw::Event* e) { return isRunning() && touchBegan(t, e); };
    tapListener->onTouchEnded = [this](bw::Touch* t, bw::Event* e) { touchEnded(t, e); };
    // Above every screen listener: the page blocks what lies below it.
    input.addEventListenerWithFixedPriority(tapListener.get(), -1000);
}

namespace {

// A page's number, or 0 with a log line naming it.
int pageNumber(const Tutorial& page, const char* property, const std::string& value) {
    // A text such as "12x" yields 0: no gold or gears are added, and the silver minimum becomes 0.
    if (isIntegerText(value.c_str())) return strToInt(value);
    bw::logf("tutorial page [%s]: malformed number [%s] in [%s], 0 used", page.getName().c_str(), value.c_str(), property);
    return 0;
}

}  // namespace

bool Tutorial::setProperty(int id, const std::string& value) {
    // Either of these may be null. The properties that need them then change nothing but still
    // return true, as they were recognised.
    bw::Scene* running = bw::Director::instance().getRunningScene();
    GameLayer* battle = GameLayer::getInstance();
    switch (id) {
        case xmlLoader::kPos:
            // Relative on a page, so that "autopos" then "pos" gives an offset from a node.
            setPosition(getPosition() + strToPoint(value));
            return true;
        case kAutoPos:
            if (bw::Node* node = running ? getNodeByPath(running, value) : nullptr)
                setPosition(getPosition() + node->getPosition());
            return true;
        case kParent:
            if (bw::Node* node = running ? getNodeByPath(running, value) : nullptr) {
                // Between the two parents nothing else may hold the page, so this reference
                // carries it across.
                IntrusivePtr<bw::Node> keep(this);
                if (getParent()) removeFromParent();
                node->addChild(this);
            }
            return true;
        case kAsBlockingLayer:
            if (strToBool(value))
                if (auto* stack = dynamic_cast<LayerStackTarget*>(running)) stack->pushLayer(this, true, false);
            return true;
        case kCloseByTap:
            setCloseByTap(strToBool(value));
            return true;
        case kNextTutorial:
            nextPage = value;
            return true;
        case kShopGift:
            UserData::shared().write("shopgift", value);
            return true;
        case kBlockGameLayer:
            // The value is inverted: a true "blockgamelayer" disables the battle layer and a false
            // one enables it again.
            if (battle) battle->setEnabled(!strToBool(value));
            return true;
        case kExcludeTower:
            if (battle) battle->excludeTower(value);
            return true;
        case kUnexcludeTower:
            if (battle) battle->unExcludeTower(value);
            return true;
        case kAddGold:
            ScoreCounter::shared().addMoney(ScoreCounter::kBonusGold, pageNumber(*this, "addgold", value), true);
            return true;
        case kMinSilver: {
            ScoreCounter& score = ScoreCounter::shared();
            const int gold = score.getMoney(ScoreCounter::kBattleGold);
            // Raises the battle money to the minimum and never lowers it: with a minimum of 200,
            // 50 becomes 200 and 300 stays 300.
            score.setMoney(ScoreCounter::kBattleGold, std::max(gold, pageNumber(*this, "minsilver", value)), false);
            return true;
        }
        case kWavesPause:
            if (strToBool(value)) WaveGenerator::shared().pause();
            else WaveGenerator::shared().resume();
            return true;
        case kAddGears: {
            ParamCollection gears(value);
            InventoryGear& inventory = InventoryGear::shared();
            for (const auto& [kind, countText] : gears) {
                const int count = pageNumber(*this, "addgears", countText);
                // Room is made before adding. With no free space and no equal gear present,
                // capacity grows by the full count; if an equal gear exists, it is left as it is.
                if (!inventory.isFreeSpace() && !inventory.isExistEqual(kind, 1)) inventory.capacityAdd(count);
                for (int i = 0; i < count; ++i) inventory.add(kind, 1);
            }
            return true;
        }
        default:
            return NodeExt::setProperty(id, value);
    }
}
