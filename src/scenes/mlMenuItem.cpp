/*
 * Builds and runs an image button whose pictures and labels can be replaced after creation.
 * Picture setters swap a sprite, then call locateImages to centre the pictures and buildText to
 * put each label back on its picture; text and font setters need buildText alone. A press goes
 * through selected and unselected, which animate and notify, while activate passes an enabled
 * button's click to on_click for the sound, callback and event. The label pointers hold
 * references, so a label survives the picture it was on.
 */
#include "scenes/mlMenuItem.h"

#include "engine/ActionEase.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstants.h"
#include "engine/ActionTransform.h"
#include "media/AudioEngine.h"
#include "media/ImageManager.h"
#include "scenes/xmlLoader.h"

namespace {

// The label may use this much of its picture's width.
constexpr float kLabelWidthShare = 0.9f;

}  // namespace

IntrusivePtr<mlMenuItem> mlMenuItem::create() { return create("", "", "", "", "", nullptr); }

IntrusivePtr<mlMenuItem> mlMenuItem::create(const std::string& normal, const NodeCallback& callback) {
    return create(normal, "", "", "", "", callback);
}

IntrusivePtr<mlMenuItem> mlMenuItem::create(const std::string& normal, const std::string& selected,
                                            const NodeCallback& callback) {
    return create(normal, selected, "", "", "", callback);
}

IntrusivePtr<mlMenuItem> mlMenuItem::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, const std::string& font,
                                            const NodeCallback& callback) {
    return create(normal, selected, disabled, font, "", callback);
}

IntrusivePtr<mlMenuItem> mlMenuItem::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, const std::string& font,
                                            const std::string& text, const NodeCallback& callback) {
    auto item = bw::make_intrusive<mlMenuItem>();
    if (!item->initWithNormalImage(normal, selected, disabled, font, text, callback)) return nullptr;
    return item;
}

mlMenuItem::mlMenuItem() { setCascadeOpacityEnabled(true), setCascadeColorEnabled(true); }

bool mlMenuItem::initWithNormalImage(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const std::string& fontFile,
                                     const std::string& label, const NodeCallback& cb) {
    if (!NodeExt::init()) return false;
    setImageNormal(normal);
    setImageSelected(selected);
    setImageDisabled(disabled);
    font = fontFile;
    text = label;
    // The picture setters above may already have run buildText while font and text were still
    // empty, so this pass gives the labels their real content.
    buildText();
    callback = cb;
    return true;
}

// --- pictures ---------------------------------------------------------------------------

namespace {

IntrusivePtr<bw::Sprite> picture(const std::string& name) {
    return name.empty() ? nullptr : ImageManager::shared().sprite(name);
}

}  // namespace

void mlMenuItem::setImageNormal(const std::string& name) {
    if (name == imageNormal) return;
    imageNormal = name;
    IntrusivePtr<bw::Node> old = getNormalImage();
    auto sprite = picture(name);
    if (!sprite) {
        // Nothing to show instead: the old picture (and what it carries) stays.
        return;
    }
    // What the old picture carried (its label, a progress bar) moves onto the new one.
    if (old) {
        for (bw::Node* child : old->getChildren()) {
            IntrusivePtr<bw::Node> keep(child);
            old->removeChild(child, false);
            sprite->addChild(child, child->getLocalZOrder());
        }
    }
    setNormalImage(sprite.get());
    locateImages();
    buildText();
}

void mlMenuItem::setImageSelected(const std::string& name) {
    if (name == imageSelected) return;
    imageSelected = name;
    // A name without a sprite clears this picture, whereas the normal one would stay. Only the
    // label is carried over to a new sprite, by buildText; other children of the old picture are
    // not moved.
    setSelectedImage(picture(name).get());
    locateImages();
    buildText();
}

void mlMenuItem::setImageDisabled(const std::string& name) {
    if (name == imageDisabled) return;
    imageDisabled = name;
    setDisabledImage(picture(name).get());
    locateImages();
    buildText();
}

void mlMenuItem::locateImages() {
    bw::Node* normal = getNormalImage();
    // The normal picture sets the common area: at 200 by 80 the pictures are centred on (100, 40),
    // so a smaller pressed picture stays in the middle. Without a normal picture the button's own
    // size is used.
    const bw::Size area = normal ? normal->getContentSize() : getContentSize();
    const bw::Vec2 centre(area.width / 2, area.height / 2);
    for (bw::Node* image : {normal, getSelectedImage(), getDisabledImage()}) {
        if (!image) continue;
        image->setAnchorPoint({0.5f, 0.5f});
        image->setPosition(centre);
        image->setCascadeOpacityEnabled(true);
        image->setCascadeColorEnabled(true);
    }
}

// --- label -------------------------------------------------------------------------------

void mlMenuItem::setFont(const std::string& fontFile) {
    font = fontFile;
    buildText();
}

void mlMenuItem::setSystemFontName(const std::string& name) {
    systemFontName = name;
    buildText();
}

void mlMenuItem::setSystemFontSize(int size) {
    systemFontSize = size;
    buildText();
}

void mlMenuItem::setText(const std::string& value) {
    text = value;
    buildText();
}

void mlMenuItem::buildText() {
    auto fit = [this](bw::Node* image, IntrusivePtr<bw::Label>& label) {
        if (!image) return;
        if (!label) {
            label = bw::Label::create();
            label->setName("label");
        }
        // After a picture is replaced the label still belongs to the old one, so it is moved here.
        // Passing false detaches it without cleanup, and the member pointer keeps it alive between
        // the two parents.
        if (label->getParent() != image) {
            label->removeFromParentAndCleanup(false);
            image->addChild(label.get(), 1);
        }
        // A bitmap font wins over the system font. A size of -1 means none was set, and then a
        // system font name alone has no effect.
        if (!font.empty()) {
            label->setBMFontFilePath(font);
        } else if (systemFontSize != -1) {
            // A size without a font name keeps the default face at that size.
            if (!systemFontName.empty()) label->setSystemFontName(systemFontName);
            label->setSystemFontSize(static_cast<float>(systemFontSize));
        }
        const bw::Size area = image->getContentSize();
        label->setMaxLineWidth(area.width * kLabelWidthShare);
        label->setHorizontalAlignment(bw::TextHAlignment::CENTER);
        label->setString(text);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(area.width / 2, area.height / 2);
        label->setVisible(!text.empty());
    };
    fit(getNormalImage(), labelNormal);
    fit(getSelectedImage(), labelSelected);
    fit(getDisabledImage(), labelDisabled);
}

// --- press and release -------------------------------------------------------------------

void mlMenuItem::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    bw::MenuItemImage::setEnabled(enabled);
}

void mlMenuItem::runScaleEffect(float scale, float seconds) {
    for (bw::Node* image : {getNormalImage(), getSelectedImage()}) {
        if (!image) continue;
        // A quick release must end the shrink still running, or two actions would drive the scale
        // at once. Stopping by tag spares the picture's other actions.
        image->stopAllActionsByTag(kScaleEffectTag);
        auto action = bw::EaseIn::create(bw::ScaleTo::create(seconds, scale), 2.0f);
        action->setTag(kScaleEffectTag);
        image->runAction(action);
    }
}

void mlMenuItem::selected() {
    IntrusivePtr<mlMenuItem> self(this);  // handlers may remove the button
    bw::MenuItemImage::selected();
    // An event that runEvent reports as handled replaces the built-in shrink to 0.8; the callback
    // and the observers still run after it.
    if (!runEvent("selected") && scaleEffect) runScaleEffect(0.8f, 0.3f);
    if (callbackOnSelected) callbackOnSelected(this);
    selectedObservers.pushevent();
}

void mlMenuItem::unselected() {
    IntrusivePtr<mlMenuItem> self(this);
    bw::MenuItemImage::unselected();
    if (!runEvent("unselected") && scaleEffect) runScaleEffect(1.0f, 0.2f);
    unselectedObservers.pushevent();
}

void mlMenuItem::activate() {
    if (isEnabled()) on_click(this);
}

void mlMenuItem::on_click(bw::Ref* sender) {
    IntrusivePtr<mlMenuItem> self(this);
    // The macro is expanded at each click, not when the sound is set; an empty result means a
    // silent click.
    const std::string effect = xmlLoader::macros::parse(sound);
    if (!effect.empty()) AudioEngine::shared().playEffect(effect);
    if (callback) {
        if (delayOnActivate == 0) {
            // The handler may call setCallback on this button, so a copy is run rather than the
            // member it would overwrite.
            NodeCallback cb = callback;
            cb(sender);
        } else {
            // Another sender is held until the delayed call, which may outlive the press;
            // the button itself is alive whenever its own action runs (and holding it
            // there would keep a removed button alive).
            const bool bySelf = sender == static_cast<bw::Ref*>(this);
            IntrusivePtr<bw::Ref> other(bySelf ? nullptr : sender);
            auto call = bw::CallFunc::create([this, other, bySelf](bw::Node*) {
                // The callback is read when the delay ends, so one set or cleared in the meantime
                // takes effect.
                NodeCallback cb = callback;
                if (cb) cb(bySelf ? this : other.get());
            });
            runAction(bw::Sequence::create(bw::DelayTime::create(delayOnActivate), call));
        }
    }
    // This does not wait for the delay: with delayOnActivate at 0.5, the event and the observers
    // go first and the callback follows half a second later.
    runEvent("activated");
    activatedObservers.pushevent();
}

bool mlMenuItem::setProperty(const std::string& name, const std::string& value) {
    if (name == "onselected") {
        // The name is resolved at once because the provider stack that answers it is empty between
        // builds. The property counts as handled even when no callback is found.
        callbackOnSelected = xmlLoader::resolveCallback(value);
        return true;
    }
    return NodeExt::setProperty(name, value);
}
