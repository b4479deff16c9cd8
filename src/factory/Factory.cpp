#include "factory/Factory.h"

#include "engine/Log.h"
#include "factory/GameKinds.h"
#include "scenes/FrameworkKinds.h"

namespace {

std::vector<std::function<void(Factory&)>>& registrars() {
    static std::vector<std::function<void(Factory&)>> list;
    return list;
}

}  // namespace

// The framework's own kinds are booked by the scenes layer, which owns their classes.
Factory::Factory() { bookFrameworkKinds(*this); }

void Factory::book(const std::string& name, bw::IntrusivePtr<IObject> creator) {
    objects.set(name, std::move(creator));
    ++_generation;
}

void Factory::book(const std::string& name, std::function<bw::IntrusivePtr<bw::Ref>()> creator) {
    book(name, bw::make_intrusive<ObjectFunction>(std::move(creator)));
}

Factory::IObject* Factory::creator(std::string_view name) const {
    const bw::IntrusivePtr<IObject>* found = objects.find(name);
    if (!found || !*found) {
        bw::logf("Factory say: type [%.*s] not registred", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    return found->get();
}

bw::IntrusivePtr<bw::Ref> Factory::build(std::string_view name) {
    IObject* object = creator(name);
    return object ? object->build() : nullptr;
}

bw::IntrusivePtr<bw::Node> Factory::buildNode(std::string_view name) {
    IObject* object = creator(name);
    return object ? object->buildNode() : nullptr;
}

// The game's kinds: those of this library first, then the registrars of subsystems that
// add theirs (inventory screens, cooldown menu items, quest tasks and awards).
void Factory::registration() {
    bookGameKinds(*this);
    bookFrameworkGameKinds(*this);
    // Indexes, not iterators: a registrar may add another one, which this loop then runs.
    for (size_t i = 0; i < registrars().size(); ++i) {
        auto registrar = registrars()[i];
        registrar(*this);
    }
    registred = true;
}

void Factory::addRegistrar(std::function<void(Factory&)> registrar) {
    if (!registrar) return;
    registrars().push_back(registrar);
    Factory& f = Factory::shared();
    if (f.registred) registrar(f);
}

// The scene subsystems book "inventory", "game0" and "map" here as their classes land.
void Factory::bookScene(const std::string& name, SceneCreator creator) { scenes[name] = std::move(creator); }

bw::IntrusivePtr<bw::Scene> Factory::buildScene(const std::string& name) {
    if (sceneSource) return sceneSource(name);
    auto it = scenes.find(name);
    if (it == scenes.end() || !it->second) {
        bw::logf("Factory say: scene [%s] not registred", name.c_str());
        return nullptr;
    }
    return it->second();
}
