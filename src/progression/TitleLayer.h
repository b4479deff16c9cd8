#pragma once
// The first screen: the title description, the common pictures loaded behind a bar, then
// the campaign map pushed over it. A profile button skips the wait.
// Contract of "layer_short.xml": the entity "resources" ("textures"/"path",
// "atlases"/"path","name"); actions "appearance" and "disappearance" (their durations
// time the load and the map, 1 s without them); event lists "appearance" and
// "disappearance"; parameter "loadbar_pos" (a point). Callbacks offered: "userprofile:NAME".
#include <string>
#include <utility>
#include <vector>

#include "core/IntrusivePtr.h"
#include "scenes/NodeExtKinds.h"

class TitleLayer : public LayerExt {
public:
    static constexpr int kLoaderTag = 999;
    // The delayed push that follows the loader's completion.
    static constexpr int kPushMapTag = 998;

    // Empty when the title description cannot be read.
    static IntrusivePtr<TitleLayer> create();
    bool init() override;
    // Plays the map music, which the map carries on. Back from the map (its back button
    // pops it), the title offers its buttons again and pushes no map by itself.
    void onEnter() override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    NodeCallback get_callback_by_description(const std::string& name) override;
    // "userprofile:NAME" with the layer's own, as data for content checks; booked for the
    // description and its twins per language.
    static const CallbackNames& callbackNames();
    static void bookCallbackContracts();

    void loadResource();
    // Counts the calls: loadResource() makes the first, the loader's completion the
    // second, and from then on the map follows the "disappearance" delay.
    void disappearance();
    using LayerExt::disappearance;
    // Pushes the map over the title, once until the title shows again.
    void pushMap();
    void setProfile(const std::string& name);
    // Macros of the profile chooser: NAME_stars_obtained, NAME_stars_total and
    // NAME_activated for the default profile, "profile1" and "profile2" (the store stays
    // on the last one).
    void prepairProfiles();

    // The description read: "ini/titlescene/" + language + "/layer_short.xml" when there
    // is one, else "ini/titlescene/layer_short.xml".
    static std::string descriptionPath();

    const std::vector<std::string>& getTextures() const { return textures; }
    const std::vector<std::pair<std::string, std::string>>& getAtlases() const { return atlases; }
    int getCompletions() const { return completions; }
    bool isMapPushed() const { return mapPushed; }

private:
    // The duration of the named action, 1 s when there is none.
    float actionDuration(const std::string& name) const;
    void comeBack();

    std::vector<std::string> textures;
    std::vector<std::pair<std::string, std::string>> atlases;
    int completions = 0;
    bool mapPushed = false;
};
