#pragma once
// The game's image button: three pictures from the image catalogue, an optional label on
// each, a click sound, an optional delay before its action, a press animation that the
// description may replace with its own "selected"/"unselected" events, and observers.
#include <string>

#include "core/Observer.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "scenes/NodeExt.h"
#include "scenes/NodeKinds.h"

class mlMenuItem : public bw::MenuItemImage, public NodeExt, public MenuItemTarget {
public:
    // Tag of the press animation, so a new press stops the previous one.
    static constexpr int kScaleEffectTag = 291;

    static IntrusivePtr<mlMenuItem> create();
    static IntrusivePtr<mlMenuItem> create(const std::string& normal, const NodeCallback& callback);
    static IntrusivePtr<mlMenuItem> create(const std::string& normal, const std::string& selected,
                                           const NodeCallback& callback);
    static IntrusivePtr<mlMenuItem> create(const std::string& normal, const std::string& selected,
                                           const std::string& disabled, const std::string& font,
                                           const NodeCallback& callback);
    static IntrusivePtr<mlMenuItem> create(const std::string& normal, const std::string& selected,
                                           const std::string& disabled, const std::string& font,
                                           const std::string& text, const NodeCallback& callback);
    mlMenuItem();
    bool initWithNormalImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                             const std::string& font, const std::string& text, const NodeCallback& callback);

    bw::Node* as_node_pointer() override { return this; }
    // A button answers no callback names itself: "runevent:" and the rest reach the
    // dialog or screen around it (its own reactions are its "activated" events).
    NodeCallback get_callback_by_description(const std::string&) override { return nullptr; }

    // --- pictures and label (MenuItemTarget) -------------------------------------------
    void setImageNormal(const std::string& name) override;
    void setImageSelected(const std::string& name) override;
    void setImageDisabled(const std::string& name) override;
    const std::string& getImageNormal() const { return imageNormal; }
    const std::string& getImageSelected() const { return imageSelected; }
    const std::string& getImageDisabled() const { return imageDisabled; }
    void setFont(const std::string& fontFile) override;
    void setSystemFontName(const std::string& name) override;
    void setSystemFontSize(int size) override;
    void setText(const std::string& text) override;
    const std::string& getText() const { return text; }
    void setCallback(NodeCallback callback) override { this->callback = std::move(callback); }
    void setCallbackOnSelected(NodeCallback callback) { callbackOnSelected = std::move(callback); }
    void setScaleEffect(bool on) override { scaleEffect = on; }
    bool getScaleEffect() const { return scaleEffect; }
    void setSound(const std::string& name) override { sound = name; }
    const std::string& getSound() const { return sound; }
    void setDelayOnActivate(float seconds) override { delayOnActivate = seconds; }
    float getDelayOnActivate() const { return delayOnActivate; }
    bw::Label* getLabelNormal() const { return labelNormal.get(); }
    bw::Label* getLabelSelected() const { return labelSelected.get(); }
    bw::Label* getLabelDisabled() const { return labelDisabled.get(); }
    void setLabelNormal(bw::Label* label) { labelNormal = label; }
    void setLabelSelected(bw::Label* label) { labelSelected = label; }
    void setLabelDisabled(bw::Label* label) { labelDisabled = label; }

    // --- press and release --------------------------------------------------------------
    // Only a change of state is applied.
    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;
    // The engine's firing, as the menus call it: the button fires with itself as sender.
    void activate() override;
    // Sound, then the action (at once or after delayOnActivate, with the same sender),
    // then "activated" and the activated observers.
    virtual void on_click(bw::Ref* sender);

    // "onselected": the callback run when the button is pressed down.
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;

    Observer<mlMenuItem, void()> selectedObservers;
    Observer<mlMenuItem, void()> unselectedObservers;
    Observer<mlMenuItem, void()> activatedObservers;

protected:
    // Centres every picture on the normal picture's area.
    void locateImages();
    void buildText();
    // The press animation on the normal and pressed pictures.
    void runScaleEffect(float scale, float seconds);

    std::string imageNormal, imageSelected, imageDisabled;
    std::string font, systemFontName, text;
    std::string sound = "##sound_button##";
    int systemFontSize = -1;
    bool scaleEffect = true;
    NodeCallback callback, callbackOnSelected;
    float delayOnActivate = 0;
    IntrusivePtr<bw::Label> labelNormal, labelSelected, labelDisabled;
};
