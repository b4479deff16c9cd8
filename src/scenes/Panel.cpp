/*
 * Draws a frame as up to nine sprites, rebuilt from scratch whenever the folder or the content
 * size is set. Both setters lead to createFrames(), which builds nothing until there is a folder
 * and a size without zeros, so they may come in either order. It then places the pieces by a fixed
 * anchor table and stretches the middle row and column over the gap between the corners.
 */
#include "scenes/Panel.h"

#include "engine/Log.h"
#include "media/ImageManager.h"
#include "scenes/BuildReport.h"

namespace {

const bw::Vec2 kAnchors[9] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};

}  // namespace

IntrusivePtr<Panel> Panel::create(const std::string& folder, const bw::Size& size) {
    auto panel = bw::make_intrusive<Panel>();
    if (!panel->init(folder, size)) return nullptr;
    return panel;
}

bool Panel::init() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool Panel::init(const std::string& name) {
    if (!init()) return false;
    setFolder(name);
    return true;
}

bool Panel::init(const std::string& name, const bw::Size& size) {
    if (!init(name)) return false;
    setContentSize(size);
    return true;
}

void Panel::setFolder(const std::string& name) {
    folder = name;
    createFrames();
}

void Panel::setContentSize(const bw::Size& size) {
    bw::Node::setContentSize(size);
    createFrames();
}

void Panel::destroyFrames() {
    for (const auto& frame : frames)
        if (frame && frame->getParent() == this) removeChild(frame.get(), true);
    frames.clear();
}

void Panel::createFrames() {
    destroyFrames();
    const bw::Size size = getContentSize();
    if (folder.empty() || size.width == 0 || size.height == 0) return;
    for (int i = 0; i < 9; ++i) {
        const std::string name = folder + std::to_string(i + 1) + ".png";
        IntrusivePtr<bw::Sprite> piece = ImageManager::shared().sprite(name);
        // Content checks name the piece the description's folder lacks.
        if (!piece) xmlLoader::reportProblem("missing image [" + name + "]");
        if (piece) {
            // The same fraction serves as anchor and position, so a piece touches the border from
            // inside: piece 9 with (1, 0) has its lower right corner at (width, 0).
            piece->setAnchorPoint(kAnchors[i]);
            piece->setPosition(kAnchors[i].x * size.width, kAnchors[i].y * size.height);
            addChild(piece.get());
        }
        // A null goes in too, so index i stays piece i + 1.
        frames.push_back(piece);
    }
    auto pieceSize = [this](int i) { return frames[i] ? frames[i]->getContentSize() : bw::Size(); };
    // A missing or empty piece leaves the pieces that depend on it unstretched rather
    // than dividing by its zero size.
    auto usable = [&](int i) {
        const bw::Size s = pieceSize(i);
        if (s.width > 0 && s.height > 0) return true;
        bw::logf("Panel: piece [%s%d.png] is missing or empty; the panel is not stretched by it", folder.c_str(), i + 1);
        return false;
    };
    // Both corners are asked, so each missing one gets its line.
    const bool firstCorner = usable(0);
    const bool corners = usable(8) && firstCorner;
    const bool top = usable(1);
    const bool middle = usable(4);
    if (!corners) return;
    const float gapW = size.width - (pieceSize(0).width + pieceSize(8).width);
    const float gapH = size.height - (pieceSize(0).height + pieceSize(8).height);
    if (top) {
        // With width 200 and corners 30 wide the gap is 140; a top piece 20 wide then gives the
        // middle column a scale of 7.
        const float sx = gapW / pieceSize(1).width;
        for (int i : {1, 4, 7})
            if (frames[i]) frames[i]->setScaleX(sx);
    }
    if (middle) {
        // The centre piece's height sets the scale for the whole middle row, so pieces 4 and 6 fit
        // when they are as high.
        const float sy = gapH / pieceSize(4).height;
        for (int i : {3, 4, 5})
            if (frames[i]) frames[i]->setScaleY(sy);
    }
}
