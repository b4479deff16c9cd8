// What the shipped unit descriptions animate: every action an event list starts or stops,
// and every property it sets, acts on a named child of the unit (its skin, a coin, a
// muzzle), never on the unit node whose position, scale and rotation the board reads. A
// list that moved the unit itself would change the battle, and the pinned trace hashes
// with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <pugixml.hpp>

namespace fs = std::filesystem;

namespace {

void collectNodeNames(const pugi::xml_node& node, std::set<std::string>& names) {
    for (const pugi::xml_node& child : node.children()) {
        if (std::string(child.name()) == "node" && child.attribute("name")) names.insert(child.attribute("name").value());
        collectNodeNames(child, names);
    }
}

TEST(ShippedUnitPresentation, EventListsAnimateOnlyNamedChildrenOfTheUnit) {
    size_t files = 0, actions = 0;
    bool sawDamageFlash = false;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(BW_ASSETS_DIR) + "/ini/units")) {
        if (entry.path().extension() != ".xml") continue;
        SCOPED_TRACE(entry.path().string());
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(entry.path().c_str()));
        const pugi::xml_node unit = doc.child("unit");
        if (!unit) continue;
        ++files;
        std::set<std::string> children;
        collectNodeNames(unit.child("children"), children);
        for (const pugi::xml_node& list : unit.child("events").children("list")) {
            for (const pugi::xml_node& step : list.children()) {
                const std::string kind = step.name();
                if (kind != "runaction" && kind != "stopaction" && kind != "setproperty") continue;
                ++actions;
                // Without a target a property lands on the unit itself.
                const std::string target = step.attribute("target").value();
                const pugi::xml_attribute what = kind == "setproperty" ? step.attribute("property") : step.attribute("action");
                EXPECT_TRUE(children.count(target))
                    << list.attribute("name").value() << ": " << kind << " [" << what.value() << "] on [" << target
                    << "], which is not a child of the unit";
                sawDamageFlash = sawDamageFlash || std::string(list.attribute("name").value()) == "on_damage";
            }
        }
    }
    EXPECT_GT(files, 10u);
    EXPECT_GT(actions, 20u);
    EXPECT_TRUE(sawDamageFlash) << "no creep shows its hits";
}

}  // namespace
