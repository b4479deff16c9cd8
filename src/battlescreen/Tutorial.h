#pragma once
// One tutorial page: a layer built from its own description that, through extra
// description properties, places itself next to a node of the running scene, blocks
// input, closes by a tap, chains to a next page and changes game state for the lesson.
#include <string>

#include "core/IntrusivePtr.h"
#include "engine/EventListener.h"
#include "engine/Node.h"
#include "scenes/NodeExt.h"

class Tutorial : public bw::Layer, public NodeExt {
public:
    // Property ids booked with the node builder by the tutorial manager.
    enum PropertyId {
        kAutoPos = 85,
        kParent,
        kAsBlockingLayer,
        kCloseByTap,
        kNextTutorial,
        kShopGift,
        kBlockGameLayer,
        kExcludeTower,
        kUnexcludeTower,
        kAddGold,
        kMinSilver,
        kWavesPause,
        kAddGears,
    };

    // The page named `name` built from `path`; never empty (a missing description is
    // logged by the loader and leaves an empty page).
    static IntrusivePtr<Tutorial> create(const std::string& name, const std::string& path);
    ~Tutorial() override;
    bool init(const std::string& path);
    using NodeExt::init;
    bw::Node* as_node_pointer() override { return this; }

    void enter();
    void exit();
    const std::string& next() const { return nextPage; }
    // Set once the manager has closed the page: a second close does nothing.
    bool isClosed() const { return closed; }
    void markClosed() { closed = true; }
    void cb_selectEnd(bw::Ref* sender, int ending);
    bool touchBegan(bw::Touch* touch, bw::Event* event);
    void touchEnded(bw::Touch* touch, bw::Event* event);

    // A page that closes by a tap closes by the back key too.
    void onKeyReleased(bw::KeyCode key, bw::Event* event) override;
    bool setProperty(int id, const std::string& value) override;
    using NodeExt::setProperty;
    NodeCallback get_callback_by_description(const std::string& name) override;

private:
    void setCloseByTap(bool on);

    std::string nextPage;
    bool closed = false;
    IntrusivePtr<bw::EventListenerTouchOneByOne> tapListener;
};
