#pragma once
// What the node builder needs from the game's own node kinds (image buttons, labels,
// panels, scroll menus, scenes with a layer stack). The builder talks to these
// interfaces only, so those kinds can land without the builder knowing their classes.
#include <functional>
#include <string>

#include "core/Strech.h"
#include "engine/Geometry.h"

namespace bw {
class Layer;
class Node;
class Ref;
}  // namespace bw

// Sender of a callback: the object that fired (usually a menu item).
using NodeCallback = std::function<void(bw::Ref* sender)>;

// The game's image button: pictures and label font by name, click sound, press effect.
class MenuItemTarget {
public:
    virtual ~MenuItemTarget() = default;
    virtual void setImageNormal(const std::string& name) = 0;
    virtual void setImageSelected(const std::string& name) = 0;
    virtual void setImageDisabled(const std::string& name) = 0;
    virtual void setFont(const std::string& fontFile) = 0;
    virtual void setSystemFontName(const std::string& name) = 0;
    virtual void setSystemFontSize(int size) = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setCallback(NodeCallback callback) = 0;
    virtual void setScaleEffect(bool on) = 0;
    virtual void setSound(const std::string& name) = 0;
    virtual void setDelayOnActivate(float seconds) = 0;
};

// The game's label on top of the engine label: keeps its untranslated source text and
// its stretch rule, and follows language changes.
class TextTarget {
public:
    virtual ~TextTarget() = default;
    virtual void setSourceString(const std::string& text) = 0;
    virtual void setStrech(const Strech& rule) = 0;
    virtual void setTTFFontName(const std::string& name) = 0;
    virtual void setTTFFontSize(unsigned size) = 0;
    virtual void useLocation(bool on) = 0;
};

// A resizable frame drawn from the numbered pieces of a folder.
class PanelTarget {
public:
    virtual ~PanelTarget() = default;
    virtual void setFolder(const std::string& folder) = 0;
};

// A scrolling grid of items with a clipping area.
class ScrollMenuTarget {
public:
    virtual ~ScrollMenuTarget() = default;
    // The item of that name, or null.
    virtual bw::Node* getItemByName(const std::string& name) = 0;
    // Appends a new item and hands it back (null when it could not be made).
    virtual bw::Node* push(const std::string& imageNormal, const std::string& imageSelected,
                           const std::string& imageDisabled, const std::string& font, const std::string& text,
                           NodeCallback callback) = 0;
    // Lays the items out again in the configured number of columns.
    virtual void align() = 0;
    // Adds a child outside the clipping area.
    virtual void addChildNotScissor(bw::Node* child, int localZOrder) = 0;

    virtual void setAlignedColumns(int columns) = 0;
    virtual void setAlignedStartPosition(const bw::Vec2& position) = 0;
    virtual void setGridSize(const bw::Size& size) = 0;
    virtual void setScissorRect(const bw::Rect& rect) = 0;
    virtual void setScissorEnabled(bool on) = 0;
    virtual void setScrollEnabled(bool on) = 0;
    virtual void setAllowScrollByX(bool on) = 0;
    virtual void setAllowScrollByY(bool on) = 0;
    virtual void setEnabled(bool on) = 0;
};

// A scene that holds a stack of layers (dialogs, shops) over its main layer.
class LayerStackTarget {
public:
    virtual ~LayerStackTarget() = default;
    virtual void pushLayer(bw::Layer* layer, bool exclusive, bool deferred) = 0;
};
