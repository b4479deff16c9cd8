/*
 * Turns an event into a scene change on the director. Popping needs no scene name; push and
 * replace first obtain the new scene, either from the installed source or from the factory. When
 * no scene can be built, the failure is logged and the director is left untouched.
 */
#include "scenes/EventScene.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "factory/Factory.h"

namespace {

EventScene::SceneSource& source() {
    static EventScene::SceneSource s;
    return s;
}

IntrusivePtr<bw::Scene> buildScene(const std::string& name) {
    // An installed source has the last word: if it returns null, the factory is not asked as well.
    return source() ? source()(name) : Factory::shared().buildScene(name);
}

}  // namespace

void EventScene::setSceneSource(SceneSource s) { source() = std::move(s); }

void EventScene::execute(NodeExt*) {
    bw::Director& director = bw::Director::instance();
    if (action == "pop") {
        director.popScene();
        return;
    }
    // The action is checked before building, so a mistyped one costs no scene construction.
    if (action != "push" && action != "replace") {
        bw::logf("EventScene: unknown action [%s]", action.c_str());
        return;
    }
    IntrusivePtr<bw::Scene> next = buildScene(scene);
    if (!next) {
        bw::logf("EventScene: no scene [%s] to %s", scene.c_str(), action.c_str());
        return;
    }
    if (action == "push") {
        director.pushScene(next.get());
    } else {
        director.replaceScene(next.get());
    }
}

void EventScene::setParam(const std::string& name, const std::string& value) {
    if (name == "action") {
        action = value;
    } else if (name == "scene") {
        scene = value;
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventScene::getParam(const std::string& name) {
    if (name == "action") return action;
    if (name == "scene") return scene;
    return EventBase::getParam(name);
}
