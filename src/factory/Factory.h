#pragma once
// Creates the objects XML descriptions name by their short type names, and whole scenes
// by scene names.
#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/NameTable.h"
#include "core/Singlton.h"
#include "engine/Node.h"
#include "engine/Ref.h"

class Factory : public Singlton<Factory> {
public:
    // A creator held by the table.
    class IObject : public bw::Ref {
    public:
        ~IObject() override = default;
        // A new object, or null when its initialisation failed.
        virtual bw::IntrusivePtr<bw::Ref> build() = 0;
        // The same as a node; null when the object is none. Creators that know their
        // type answer without a checked cast.
        virtual bw::IntrusivePtr<bw::Node> buildNode() { return bw::dynamic_pointer_cast<bw::Node>(build()); }
    };

    // Creates a T in the way fixed for T: its own creation function when it has one that
    // hands back a T, otherwise construction followed by its initialiser when it has
    // one (false gives null), otherwise plain construction.
    template <class T>
    class Object : public IObject {
    public:
        bw::IntrusivePtr<bw::Ref> build() override {
            if constexpr (requires {
                              { T::create() } -> std::same_as<bw::IntrusivePtr<T>>;
                          }) {
                return T::create();
            } else if constexpr (requires(T& t) {
                                     { t.init() } -> std::convertible_to<bool>;
                                 }) {
                bw::IntrusivePtr<T> object = bw::make_intrusive<T>();
                if (!object->init()) return nullptr;
                return object;
            } else {
                return bw::make_intrusive<T>();
            }
        }
        bw::IntrusivePtr<bw::Node> buildNode() override {
            if constexpr (std::derived_from<T, bw::Node>) {
                bw::IntrusivePtr<bw::Ref> object = build();
                return bw::IntrusivePtr<bw::Node>(static_cast<T*>(object.get()));
            } else {
                return IObject::buildNode();
            }
        }
    };

    // For kinds whose creation function takes a pointer (the progress bar and its
    // sprite): created with none.
    template <class T>
    class ObjectPointer : public IObject {
    public:
        bw::IntrusivePtr<bw::Ref> build() override { return T::create(nullptr); }
    };

    // Any callable creator, for kinds that need arguments or a special creation.
    class ObjectFunction : public IObject {
    public:
        explicit ObjectFunction(std::function<bw::IntrusivePtr<bw::Ref>()> fn) : _fn(std::move(fn)) {}
        bw::IntrusivePtr<bw::Ref> build() override { return _fn ? _fn() : nullptr; }

    private:
        std::function<bw::IntrusivePtr<bw::Ref>()> _fn;
    };

    // Registers T under `name`; a later registration of the same name replaces it.
    template <class T>
    void book(const std::string& name) {
        book(name, bw::make_intrusive<Object<T>>());
    }
    template <class T>
    void bookPointer(const std::string& name) {
        book(name, bw::make_intrusive<ObjectPointer<T>>());
    }
    void book(const std::string& name, bw::IntrusivePtr<IObject> creator);
    void book(const std::string& name, std::function<bw::IntrusivePtr<bw::Ref>()> creator);
    // Moves with every booking: what was built under another kind may differ.
    unsigned generation() const { return _generation; }
    bool isRegistred(std::string_view name) const { return objects.find(name) != nullptr; }

    // A new object of the type registered under `name`; null (and logged) for an
    // unregistered name.
    bw::IntrusivePtr<bw::Ref> build(std::string_view name);
    // The same, checked-cast to T; null when the object is of another type.
    template <class T>
    bw::IntrusivePtr<T> build(std::string_view name) {
        if constexpr (std::same_as<T, bw::Node>) {
            return buildNode(name);
        } else {
            return bw::dynamic_pointer_cast<T>(build(name));
        }
    }
    // A new node of the type registered under `name`; null (and logged) for an
    // unregistered name, null for a type that is no node.
    bw::IntrusivePtr<bw::Node> buildNode(std::string_view name);

    // Adds the game's types: every registrar added with addRegistrar, in the order added.
    // Called once at start-up, before any description that uses a game type is read.
    void registration();
    // Subsystems add their types through a registrar. One added after registration()
    // has run is run at once, so late subsystems still land in the table.
    static void addRegistrar(std::function<void(Factory&)> registrar);

    // A new scene for a scene name, or null for a name no scene is booked under.
    using SceneCreator = std::function<bw::IntrusivePtr<bw::Scene>()>;
    bw::IntrusivePtr<bw::Scene> buildScene(const std::string& name);
    void bookScene(const std::string& name, SceneCreator creator);
    // Replaces the whole scene table by one callable (tests, tools); an empty callable
    // restores the table.
    using SceneSource = std::function<bw::IntrusivePtr<bw::Scene>(const std::string&)>;
    void setSceneSource(SceneSource source) { sceneSource = std::move(source); }

private:
    friend class Singlton<Factory>;
    Factory();

    IObject* creator(std::string_view name) const;

    // Looked up by the type name as the description holds it: no string per lookup.
    NameTable<bw::IntrusivePtr<IObject>> objects;
    unsigned _generation = 0;
    std::map<std::string, SceneCreator> scenes;
    SceneSource sceneSource;
    bool registred = false;
};
