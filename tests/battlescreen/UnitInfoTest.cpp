// The icons that announce a unit kind the player meets for the first time, their info
// pages, and the list of met kinds the encyclopaedia reads.
#include "BattleScreenSupport.h"

#include <filesystem>
#include <map>

#include <pugixml.hpp>

#include "battlescreen/HeroIcon.h"
#include "battlescreen/MetUnits.h"
#include "core/Macros.h"
#include "core/NodePath.h"
#include "media/ImageManager.h"
#include "battlescreen/TowerPlace.h"
#include "battlescreen/UnitInfo.h"
#include "battlescreen/WaveIcon.h"
#include "scenes/SmartScene.h"
#include "storage/UserData.h"

namespace {

using UnitInfoIcons = BattleScreenTest;

std::vector<UnitInfo*> icons(GameLayer& layer) {
    std::vector<UnitInfo*> found;
    for (bw::Node* child : layer.getInterfaceNode()->getChildren())
        if (child->getName() == UnitInfo::kName)
            if (auto* icon = dynamic_cast<UnitInfo*>(child)) found.push_back(icon);
    return found;
}

// Builds `tower` on the next free place, as the build menu would.
void build(GameLayer& layer, const std::string& tower) {
    for (const auto& place : layer.getTowerPlaces()) {
        if (!place->getParent()) continue;
        layer.setSelectedTowerPlaces(place.get());
        layer.buildTower(tower);
        return;
    }
}

bw::Vec2 world(bw::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

TEST_F(UnitInfoIcons, TheFirstCreepOfAKindBringsOneIconWhosePageOpensOnATap) {
    start(1);
    EXPECT_TRUE(icons(layer()).empty()) << "the hero has no page, so no icon";
    ASSERT_FALSE(layer().getWaveIcons().empty());
    tap(layer().getWaveIcons().front()->getIconItem());
    for (int i = 0; i < 60 * 20 && icons(layer()).empty(); ++i) frames(1);
    ASSERT_EQ(icons(layer()).size(), 1u);
    UnitInfo* icon = icons(layer()).front();
    std::string kind;
    for (const auto& unit : board().units())
        if (unit->getType() == UnitType::creep) kind = unit->getName();
    ASSERT_FALSE(kind.empty());
    EXPECT_EQ(icon->getInfoPath(), "ini/unitinfo/" + kind + ".xml");
    EXPECT_TRUE(metUnits::isMet(kind));
    EXPECT_EQ(metUnits::list(), std::vector<std::string>{kind});

    // More of the same kind bring no second icon; the first has reached its slot.
    frames(60 * 3);
    EXPECT_EQ(icons(layer()).size(), 1u);
    EXPECT_LT(world(icon).distance(GameLayer::unitInfoSlot(0)), 1.0f);

    IntrusivePtr<UnitInfo> keep(icon);
    tap(icon->getChildByName("icon"));
    bw::Layer* page = scene->getTopLayer();
    ASSERT_NE(page, scene->getMainLayer()) << "the page is pushed over the battle";
    EXPECT_EQ(page->getName(), "unitinfo_" + kind);
    EXPECT_TRUE(icons(layer()).empty()) << "the leaving icon no longer holds a slot";
    // The battle below the page stands still; closing the page lets the icon shrink away.
    tap(getNodeByPath(page, "panel/menu/close"));
    frames(30);
    EXPECT_EQ(scene->getTopLayer(), scene->getMainLayer());
    EXPECT_FALSE(keep->getParent()) << "the icon has left";
}

TEST_F(UnitInfoIcons, IconsLeftBehindMoveUpAndMetKindsStayMetAcrossARestart) {
    start(1);
    build(layer(), "arrow");
    build(layer(), "cannon");
    build(layer(), "arrow");
    ASSERT_EQ(icons(layer()).size(), 2u) << "one per kind";
    frames(60 * 2);
    UnitInfo* first = icons(layer())[0];
    UnitInfo* second = icons(layer())[1];
    EXPECT_EQ(second->getInfoPath(), "ini/unitinfo/cannon.xml");
    EXPECT_LT(world(second).distance(GameLayer::unitInfoSlot(1)), 1.0f);
    first->cb_click(first);
    const size_t shown = scene->getGroups().size();
    first->cb_click(first);  // a second press of a leaving icon opens nothing more
    EXPECT_EQ(scene->getGroups().size(), shown);
    tap(getNodeByPath(scene->getTopLayer(), "panel/menu/close"));
    frames(60 * 2);
    EXPECT_LT(world(second).distance(GameLayer::unitInfoSlot(0)), 1.0f) << "the gap is closed";
    EXPECT_EQ(metUnits::list(), (std::vector<std::string>{"arrow", "cannon"}));

    scene->restartLevel();
    for (int i = 0; i < 240 && !layer().isTouchNormal(); ++i) frames(1);
    build(layer(), "cannon");
    EXPECT_TRUE(icons(layer()).empty()) << "a kind met once is not announced again";
}

TEST_F(UnitInfoIcons, ABrokenIconDescriptionOrAPageWithoutAPicture) {
    // A broken icon description gives no icon (the unit itself is not concerned).
    write(UnitInfo::kDescription, "");
    EXPECT_FALSE(UnitInfo::create("creep_light"));
    // A page naming no icon picture: the icon shows the stand-in picture.
    write(UnitInfo::kDescription, shipped(UnitInfo::kDescription));
    write("ini/unitinfo/creep_light.xml", R"(<p type="layerext"/>)");
    IntrusivePtr<UnitInfo> icon = UnitInfo::create("creep_light");
    ASSERT_TRUE(icon);
    auto* portrait = dynamic_cast<bw::Sprite*>(icon->getChildByPath("icon/portrait"));
    ASSERT_TRUE(portrait);
    EXPECT_TRUE(portrait->getTexture());
    EXPECT_FALSE(UnitInfo::hasPage("nosuchunit"));
    EXPECT_FALSE(UnitInfo::hasPage(""));
}

// The layer's own "showunitinfo" and "wiki" callbacks: a page by the sender's name, the
// encyclopaedia with the met kinds enabled through macros; nothing for what is missing.
TEST_F(UnitInfoIcons, TheBattleLayerOpensPagesByNameAndTheEncyclopaediaOfMetKinds) {
    write("ini/layers/wiki_units.xml", R"(<wiki type="layerext" name="wiki"><children>
        <node type="node" name="arrow" visible="##arrow_enabled##"/>
        <node type="node" name="cannon" visible="##cannon_enabled##"/></children></wiki>)");
    start(1);
    auto sender = bw::Node::create();
    sender->setName("nosuchunit");
    layer().showUnitInfo(sender.get());
    EXPECT_EQ(scene->getTopLayer(), scene->getMainLayer()) << "no page, nothing pushed";
    sender->setName("tesla");
    layer().showUnitInfo(sender.get());
    ASSERT_NE(scene->getTopLayer(), scene->getMainLayer());
    EXPECT_EQ(scene->getTopLayer()->getName(), "unitinfo_tesla");

    metUnits::remember("arrow");
    layer().showWiki(nullptr);
    bw::Layer* wiki = scene->getTopLayer();
    ASSERT_EQ(wiki->getName(), "wiki");
    EXPECT_TRUE(wiki->getChildByName("arrow")->isVisible());
    EXPECT_FALSE(wiki->getChildByName("cannon")->isVisible()) << "not met yet";
    EXPECT_EQ(xmlLoader::macros::get("arrow_enabled"), "arrow_enabled") << "the macros are erased after";
}

// Every shipped creep and tower kind has a page whose texts are rows of the language
// table in every language and whose picture the package draws, so a new kind without its
// page (or a page with a misspelt row) is found here rather than by a player.
TEST_F(UnitInfoIcons, EveryShippedCreepAndTowerHasAPageWithTextsAndAPicture) {
    std::vector<std::string> kinds;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(BW_ASSETS_DIR) + "/ini/units")) {
        pugi::xml_document unit;
        if (entry.is_regular_file() && unit.load_file(entry.path().c_str()) &&
            std::string(unit.document_element().attribute("unittype").as_string()) == "creep")
            kinds.push_back(unit.document_element().attribute("name").as_string());
    }
    pugi::xml_document towers, texts;
    ASSERT_TRUE(towers.load_file((std::string(BW_ASSETS_DIR) + "/ini/towers.xml").c_str()));
    for (pugi::xml_node tower : towers.document_element().children("tower")) kinds.push_back(tower.attribute("name").as_string());
    ASSERT_GE(kinds.size(), 10u);
    ASSERT_TRUE(texts.load_file((std::string(BW_ASSETS_DIR) + "/lang/languages.xml").c_str()));
    std::map<std::string, size_t> columns;  // row id -> texts in it
    for (pugi::xml_node row : texts.document_element().children("row")) {
        size_t filled = 0;
        for (pugi::xml_node v : row.children("v")) filled += std::string(v.text().as_string()).empty() ? 0 : 1;
        columns[row.child("k").text().as_string()] = filled;
    }
    const size_t languages = columns["id"];
    ASSERT_GE(languages, 2u);

    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(UnitInfo::hasPage(kind));
        IntrusivePtr<bw::Node> page = xmlLoader::load_node(UnitInfo::pagePath(kind));
        ASSERT_TRUE(dynamic_cast<bw::Layer*>(page.get())) << "a page is a layer the stack can show";
        pugi::xml_document description;
        ASSERT_TRUE(description.load_file((std::string(BW_ASSETS_DIR) + "/" + UnitInfo::pagePath(kind)).c_str()));
        for (const char* label : {"title", "text"}) {
            const pugi::xml_node node =
                description.document_element().child("children").child("node").child("children").find_child_by_attribute(
                    "name", label);
            const std::string row = node.attribute("text").as_string();
            EXPECT_EQ(columns[row], languages) << label << " [" << row << "] in every language";
        }
        IntrusivePtr<UnitInfo> icon = UnitInfo::create(kind);
        ASSERT_TRUE(icon);
        auto* portrait = dynamic_cast<bw::Sprite*>(icon->getChildByPath("icon/portrait"));
        ASSERT_TRUE(portrait && portrait->getTexture());
        const std::string picture =
            description.document_element().child("paramcollection").child("icon").attribute("value").as_string();
        IntrusivePtr<bw::Sprite> drawn = ImageManager::shared().sprite(picture);
        ASSERT_TRUE(drawn && drawn->getTexture()) << "the package draws [" << picture << "]";
        EXPECT_EQ(portrait->getTexture(), drawn->getTexture()) << "the icon shows the page's picture";
    }
}

// However many kinds wait to be looked at, each icon has a slot of its own on screen,
// clear of the hero's button in the bottom right corner.
TEST_F(UnitInfoIcons, EveryIconSlotIsOnScreenAndClearOfTheHeroButton) {
    start(1);
    const bw::Size visible = bw::Director::instance().getVisibleSize();
    bw::Node* hero = layer().getHeroIcon();
    ASSERT_TRUE(hero);
    const bw::Vec2 heroCentre = hero->getParent()->convertToWorldSpace(hero->getPosition());
    std::vector<bw::Vec2> slots;
    for (int i = 0; i < 16; ++i) {
        const bw::Vec2 slot = GameLayer::unitInfoSlot(i);
        EXPECT_TRUE(slot.x >= 32 && slot.x <= visible.width - 32 && slot.y >= 32 && slot.y <= visible.height - 80)
            << "slot " << i << " at " << slot.x << "," << slot.y;
        EXPECT_GE(slot.distance(heroCentre), 64.0f) << "slot " << i << " on the hero's button";
        for (const bw::Vec2& other : slots) EXPECT_GE(slot.distance(other), 64.0f) << "slot " << i << " overlaps";
        slots.push_back(slot);
    }
    EXPECT_EQ(GameLayer::unitInfoSlot(0), bw::Vec2(visible.width - 50, 550)) << "the first slot";
}

TEST(MetUnitsList, ReadsADamagedListAndKeepsEachNameOnce) {
    struct Case {
        const char* stored;
        const char* met;
        std::vector<std::string> expected;
    } cases[] = {
        {"", "arrow", {"arrow"}},
        {"arrow", "arrow", {"arrow"}},
        {"arrow,,creep_fast,", "ice", {"arrow", "creep_fast", "ice"}},
        {",creep_boss", "creep_boss", {"creep_boss"}},
        {"arrow", "bad,name", {"arrow"}},
        {"arrow", "", {"arrow"}},
    };
    bw::LogCapture log;
    for (const Case& c : cases) {
        UserData::shared().write("createdunits", std::string(c.stored));
        metUnits::remember(c.met);
        EXPECT_EQ(metUnits::list(), c.expected) << "[" << c.stored << "] + [" << c.met << "]";
    }
    EXPECT_FALSE(metUnits::isMet("bad,name"));
    EXPECT_TRUE(metUnits::isMet("ice"));
    UserData::shared().write("createdunits", std::string());
}

// The callback names the battle screen's classes book for their descriptions are the
// names they answer, and nothing else answers in their place.
TEST_F(UnitInfoIcons, EveryBookedCallbackNameIsAnswered) {
    start(1);
    for (const std::string& name : GameLayer::callbackNames()) {
        const std::string probe = name.back() == ':' ? name + "x" : name;
        EXPECT_TRUE(layer().get_callback_by_description(probe)) << probe;
    }
    EXPECT_FALSE(layer().get_callback_by_description("close")) << "a layer's own, not the battle layer's";
    ASSERT_TRUE(callbackContracts::find(GameLayer::kDescription));
    EXPECT_EQ(callbackContracts::find(GameLayer::kDescription)->names, GameLayer::callbackNames());

    IntrusivePtr<UnitInfo> icon = UnitInfo::create("arrow");
    ASSERT_TRUE(icon);
    for (const std::string& name : UnitInfo::callbackNames()) {
        const std::string probe = name.back() == ':' ? name + "x" : name;
        EXPECT_TRUE(icon->get_callback_by_description(probe)) << probe;
    }
    EXPECT_FALSE(icon->get_callback_by_description("timefast"));
    ASSERT_TRUE(callbackContracts::find(UnitInfo::kDescription));
    EXPECT_EQ(callbackContracts::find(UnitInfo::kDescription)->names, UnitInfo::callbackNames());
}

}  // namespace
