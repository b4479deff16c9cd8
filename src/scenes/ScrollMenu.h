#pragma once
// A menu of image buttons on a grid inside a clipping window: dragged with one finger,
// snapped to whole cells when released, scrolled by cells from code.
#include <string>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "scenes/NodeKinds.h"
#include "scenes/Scissor.h"
#include "scenes/mlMenuItem.h"

class ScrollMenu : public Scissor<bw::Layer>, public ScrollMenuTarget {
public:
    // A drag starts once the finger is this far from where it went down.
    static constexpr float kDragThreshold = 25;
    // Seconds of the eased snap.
    static constexpr float kSnapSeconds = 0.2f;

    ScrollMenu() = default;
    ~ScrollMenu() override;
    // The whole design area, no clipping, touches on, scrolling off.
    bool init();

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled; }
    void setEnabled(bool on) override { setTouchEnabled(on); }
    bool isEnabled() const { return touchEnabled; }
    void setScrollEnabled(bool on) override { scrollEnabled = on; }
    bool isScrollEnabled() const { return scrollEnabled; }

    // --- items -------------------------------------------------------------------------
    mlMenuItem* push(const std::string& imageNormal, const std::string& imageSelected, const NodeCallback& callback);
    mlMenuItem* push(const std::string& imageNormal, const NodeCallback& callback);
    // A new item, added with addItem. Font before text, as the builder passes them.
    mlMenuItem* push(const std::string& imageNormal, const std::string& imageSelected, const std::string& imageDisabled,
                   const std::string& font, const std::string& text, NodeCallback callback) override;
    void addItem(mlMenuItem* item);
    void removeAllItems();
    size_t getItemsCount() const { return items.size(); }
    mlMenuItem* getItem(size_t index) const { return index < items.size() ? items[index].get() : nullptr; }
    mlMenuItem* getItemByName(const std::string& name) override;

    // --- layout and scrolling ---------------------------------------------------------------
    // Lays the items out in rows of `columns` cells; 0 or fewer columns keeps the layout
    // (logged).
    void align(int columns);
    void align() override { align(alignedColums); }
    // By whole cells (arrow buttons), eased, clamped at the ends.
    void scroll(int dx, int dy);
    void scrollLock() { scrollLocked = true; }
    void scrollUnLock() { scrollLocked = false; }
    bool isScrolling() const { return scrolling; }
    const bw::Vec2& getScrollPosition() const { return scrollPosition; }

    int getAlignedColums() const { return alignedColums; }
    void setAlignedColums(int columns) { alignedColums = columns; }
    bool getAllowScrollByX() const { return allowScrollByX; }
    void setAllowScrollByX(bool on) override { allowScrollByX = on; }
    bool getAllowScrollByY() const { return allowScrollByY; }
    void setAllowScrollByY(bool on) override { allowScrollByY = on; }
    const bw::Size& getGrisSize() const { return gridSize; }
    void setGrisSize(const bw::Size& size) { gridSize = size; }
    const bw::Vec2& getAlignedStartPosition() const { return alignedStartPosition; }
    void setAlignedStartPosition(const bw::Vec2& position) override { alignedStartPosition = position; }

    // ScrollMenuTarget spellings.
    void setAlignedColumns(int columns) override { setAlignedColums(columns); }
    void setGridSize(const bw::Size& size) override { setGrisSize(size); }
    // The clipping window; the container takes its size.
    void setScissorRect(const bw::Rect& rect) override;
    void setScissorEnabled(bool on) override { Scissor::setScissorEnabled(on); }
    void addChildNotScissor(bw::Node* child, int z) override { Scissor::addChildNotScissor(child, z); }
    using Scissor::addChildNotScissor;

    void select(mlMenuItem* item);
    void unselect(mlMenuItem* item);
    void activate(mlMenuItem* item);
    mlMenuItem* getSelectedItem() const { return selectedItem.get(); }

    // Drag clamping and grid snapping of a scroll position.
    bw::Vec2 fitPosition(const bw::Vec2& p) const;
    bw::Vec2 fitPositionByGrid(const bw::Vec2& p) const;

    void onEnter() override;

    // Virtual for lists that also drag their items out.
    virtual bool onTouchBegan(bw::Touch* touch, bw::Event* event);
    virtual void onTouchMoved(bw::Touch* touch, bw::Event* event);
    virtual void onTouchEnded(bw::Touch* touch, bw::Event* event);
    virtual void onTouchCancelled(bw::Touch* touch, bw::Event* event);

protected:
    // Hooks for lists that follow the drag (empty here).
    virtual void onScrollBegan(bw::Touch*, const bw::Vec2&) {}
    virtual void onScrollMoved(bw::Touch*, const bw::Vec2&) {}
    virtual void onScrollEnded(bw::Touch*, const bw::Vec2&) {}

    mlMenuItem* itemForTouch(bw::Touch* touch) const;
    void scrollMoved(bw::Touch* touch);
    void scrollEnded(bw::Touch* touch);
    // Moves every item by `delta`: eased while running, at once otherwise.
    void moveContent(const bw::Vec2& delta, bool eased);

    bool touchEnabled = false;
    bool scrollEnabled = false;
    IntrusivePtr<mlMenuItem> selectedItem, touchedItem;
    std::vector<IntrusivePtr<mlMenuItem>> items;
    bool scrolling = false;
    bool scrollLocked = false;
    bw::Vec2 scrollPosition;
    int alignedColums = 99999;
    bool allowScrollByX = true, allowScrollByY = true;
    bw::Size gridSize;
    bw::Vec2 alignedStartPosition;

private:
    void ensureListener();

    IntrusivePtr<bw::EventListenerTouchOneByOne> listener;
};
