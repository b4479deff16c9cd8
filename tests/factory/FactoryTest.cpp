/*
 * Checks the shared factory that turns names into objects, and the separate table from which it
 * makes scenes. A kind is booked under a name, directly or by a registrar that registration()
 * runs, and build() looks the name up, creates the object and, in its typed form, checks its
 * class. The factory lives as long as the process, so what one test books stays there for the
 * next; the tests therefore use names of their own, and the order matters where registration()
 * must not have run yet.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "factory/Factory.h"
#include "scenes/EventBase.h"
#include "scenes/MenuItemCooldown.h"
#include "scenes/Panel.h"
#include "scenes/ScrollMenu.h"
#include "scenes/Text.h"
#include "scenes/mlMenuItem.h"

namespace {

// Kinds standing in for the three ways a type is created.
class WithInit : public bw::Node {
public:
    // The factory makes the object itself, so the test can reach its initialiser just through a
    // static switch. A test that turns it off must turn it on again for those that follow.
    static inline bool succeed = true;
    static inline int inits = 0;
    bool init() {
        ++inits;
        return succeed;
    }
};

class WithCreate : public bw::Node {
public:
    static inline int creates = 0;
    static bw::IntrusivePtr<WithCreate> create() {
        ++creates;
        auto p = bw::make_intrusive<WithCreate>();
        // The name marks an object that came through create(); one made by the constructor alone
        // would not carry it.
        p->setName("made by create");
        return p;
    }
};

class NotANode : public bw::Ref {};

class WithPointer : public bw::Node {
public:
    static bw::IntrusivePtr<WithPointer> create(bw::Node* sprite) {
        auto p = bw::make_intrusive<WithPointer>();
        p->hadSprite = sprite != nullptr;
        return p;
    }
    // Starts as true so that the false seen by the test can come from nothing but create() being
    // called with a null pointer.
    bool hadSprite = true;
};

}  // namespace

TEST(Factory, TheConstructorTableHasTheEngineKinds) {
    for (const char* name : {"node", "layer"}) {
        auto object = Factory::shared().build<bw::Node>(name);
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(object->referenceCount(), 1u) << "the handle is the only owner";
    }
    EXPECT_TRUE(bw::dynamic_pointer_cast<bw::Layer>(Factory::shared().build("layer")));
}

TEST(Factory, TheGamesLabelAndPanelAreBuiltAsTheirClasses) {
    for (const char* name : {"text", "bmlabel"}) EXPECT_TRUE(Factory::shared().build<Text>(name)) << name;
    EXPECT_TRUE(Factory::shared().build<Panel>("panel"));
}

TEST(Factory, UnknownNamesAreLoggedAndGiveNull) {
    // Names must match exactly: another case, a trailing space or an empty name is unknown, and
    // the log line repeats the name as it was given.
    for (const char* name : {"Node", "nosuch", "", "node "}) {
        bw::LogCapture log;
        EXPECT_FALSE(Factory::shared().build(name)) << name;
        EXPECT_TRUE(log.contains(std::string("Factory say: type [") + name + "] not registred")) << name;
    }
}

TEST(Factory, EachKindIsCreatedItsOwnWay) {
    Factory& f = Factory::shared();
    f.book<WithInit>("test_init");
    f.book<WithCreate>("test_create");
    f.bookPointer<WithPointer>("test_pointer");

    WithInit::succeed = true;
    // The counter is static and may already have been raised, so the test compares with its value
    // before the build.
    const int inits = WithInit::inits;
    auto a = f.build<WithInit>("test_init");
    ASSERT_TRUE(a);
    EXPECT_EQ(WithInit::inits, inits + 1);
    EXPECT_EQ(a->referenceCount(), 1u);

    WithInit::succeed = false;
    EXPECT_FALSE(f.build("test_init")) << "a failed initialiser gives null";
    WithInit::succeed = true;

    auto b = f.build<WithCreate>("test_create");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getName(), "made by create");

    auto c = f.build<WithPointer>("test_pointer");
    ASSERT_TRUE(c);
    // A kind booked with bookPointer is built by calling its create() with null, so such a
    // create() has to accept null.
    EXPECT_FALSE(c->hadSprite);
}

TEST(Factory, TheTypedFormRefusesObjectsOfAnotherType) {
    Factory& f = Factory::shared();
    ASSERT_TRUE(f.build("action"));
    EXPECT_FALSE(f.build<bw::Node>("action")) << "an event, not a node";
    f.book<NotANode>("test_action");
    EXPECT_TRUE(f.build("test_action"));
    bw::LogCapture log;
    EXPECT_FALSE(f.build<bw::Node>("test_action"));
    // The object built is a plain node, and a base object is refused where a derived type is asked
    // for, just like one of an unrelated type.
    EXPECT_FALSE(f.build<WithCreate>("node"));
}

TEST(Factory, ALaterRegistrationReplacesTheEarlier) {
    Factory& f = Factory::shared();
    f.book<bw::Node>("test_twice");
    f.book<bw::Layer>("test_twice");
    EXPECT_TRUE(bw::dynamic_pointer_cast<bw::Layer>(f.build("test_twice")));
    // A function given by the caller replaces the booked class as well. It returns a handle to the
    // base type, and the typed build below finds the real class again.
    f.book("test_twice", [] { return bw::IntrusivePtr<bw::Ref>(bw::make_intrusive<WithCreate>()); });
    EXPECT_TRUE(f.build<WithCreate>("test_twice"));
}

TEST(Factory, RegistrationRunsTheSubsystemsRegistrarsAndLateOnesAtOnce) {
    Factory::addRegistrar([](Factory& f) { f.book<WithInit>("test_game_kind"); });
    // Holds just as long as nothing earlier in the process has called registration(): until then a
    // registrar is kept but not run.
    EXPECT_FALSE(Factory::shared().isRegistred("test_game_kind"));
    Factory::shared().registration();
    EXPECT_TRUE(Factory::shared().isRegistred("test_game_kind"));
    // Once registration() has run, a new registrar has nothing to wait for and is called inside
    // addRegistrar, so the kind is there on the next line.
    Factory::addRegistrar([](Factory& f) { f.book<WithInit>("test_late_kind"); });
    EXPECT_TRUE(Factory::shared().isRegistred("test_late_kind"));
}

TEST(Factory, ScenesComeFromTheirTableOrAnInjectedSource) {
    Factory& f = Factory::shared();
    f.bookScene("test_map", [] { return bw::Scene::create(); });
    f.bookScene("test_broken", [] { return bw::IntrusivePtr<bw::Scene>(); });
    EXPECT_TRUE(f.buildScene("test_map"));
    EXPECT_FALSE(f.buildScene("test_broken")) << "a failed initialisation gives null";
    {
        bw::LogCapture log;
        EXPECT_FALSE(f.buildScene("game1"));
        EXPECT_TRUE(log.contains("[game1]"));
    }
    std::vector<std::string> asked;
    // While a source is set, names go to it, and a null from it is the final answer for the
    // caller: "game0" gives a scene, "game1" nothing, and both are recorded in the order asked.
    f.setSceneSource([&](const std::string& name) {
        asked.push_back(name);
        return name == "game0" ? bw::Scene::create() : nullptr;
    });
    EXPECT_TRUE(f.buildScene("game0"));
    EXPECT_FALSE(f.buildScene("game1"));
    EXPECT_EQ(asked, (std::vector<std::string>{"game0", "game1"}));
    // Clearing the source brings the booked table back. It must also happen before the test ends,
    // because the source refers to the local list asked.
    f.setSceneSource(nullptr);
    EXPECT_TRUE(f.buildScene("test_map"));
}

TEST(Factory, ButtonsAndScrollMenusAreTheGameClassesAndTheCooldownComesWithRegistration) {
    Factory& f = Factory::shared();
    EXPECT_TRUE(f.build<mlMenuItem>("menuitem"));
    auto menu = f.build<ScrollMenu>("scrollmenu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isTouchEnabled()) << "initialised";
    // Nothing but registration() is needed (ctest runs each test in a fresh process).
    f.registration();
    auto cooldown = f.build<MenuItemCooldown>("menuitemcooldown");
    ASSERT_TRUE(cooldown);
    EXPECT_EQ(cooldown->getStateId(), MenuItemCooldown::kFilling);
}

// No unit is built in this program: the board events must come from registration() alone.
// After the registrar test, which needs a process where registration() has not run.
TEST(Factory, RegistrationBooksTheBoardEventsInAFreshProcess) {
    const char* names[] = {"createunit", "createwildfire", "areadamage", "wavegenerator", "playerdamage", "killtarget"};
    Factory::shared().registration();
    for (const char* name : names) EXPECT_TRUE(Factory::shared().build<EventBase>(name)) << name;
}
