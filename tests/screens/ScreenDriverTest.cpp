// The screen driver itself, on engine node kinds: every later screen test leans on it
// finding, tapping, dragging and picturing exactly what it is told to.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ClippingNode.h"
#include "engine/ColorRect.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/PngImage.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "support/ScreenDriver.h"

using bw::Color3B;
using bw::Size;
using bw::Vec2;
using bw::testing::ScreenDriver;

namespace {

// A 1366 × 768 screen with a layer "menu" (offset by 100, 50) holding an engine menu of
// two 200 × 80 buttons "play" and "quit" and a caption label.
struct MenuScreen {
    IntrusivePtr<bw::Node> layer = bw::Layer::create();
    IntrusivePtr<bw::Menu> menu = bw::Menu::create();
    std::vector<std::string> fired;

    MenuScreen() {
        layer->setName("root");
        layer->setPosition(Vec2(100, 50));
        menu->setName("menu");
        menu->setPosition(Vec2(0, 0));
        addButton("play", Vec2(300, 400));
        addButton("quit", Vec2(300, 200));
        layer->addChild(menu.get());
        auto title = bw::Label::createWithSystemFont("Bulwarkia", "Arial", 40);
        title->setName("title");
        layer->addChild(title.get());
    }
    void addButton(const std::string& name, const Vec2& at) {
        auto item = bw::MenuItemImage::create(bw::ColorRect::create(Color3B(0, 200, 0), 255, Size(200, 80)).get());
        item->setName(name);
        item->setPosition(at);
        item->setCallback([this, name](bw::Ref*) { fired.push_back(name); });
        menu->addChild(item.get());
    }
};

// The written picture read back as RGBA rows from the top (empty when unreadable).
std::vector<uint8_t> readPng(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> pixels;
    if (!bw::decodePng(bytes.data(), bytes.size(), 4096, pixels, w, h)) return {};
    return pixels;
}

}  // namespace

TEST(ScreenDriver, TapsTheButtonAtAPathAndRefusesMissingOrHiddenOnes) {
    ScreenDriver driver;
    MenuScreen screen;
    driver.show(screen.layer.get());

    EXPECT_TRUE(driver.tap("root/menu/play"));
    EXPECT_EQ(screen.fired, std::vector<std::string>{"play"});

    driver.find("root/menu/quit")->setVisible(false);
    struct Case {
        const char* path;
    } refused[] = {{"root/menu/quit"}, {"root/menu/nothing"}, {"menu/play"}};
    for (const Case& c : refused) EXPECT_FALSE(driver.tap(c.path)) << c.path;
    EXPECT_EQ(screen.fired, std::vector<std::string>{"play"});

    // A tap beside every button fires nothing; one on the shown button's corner does.
    driver.tap(Vec2(10, 10));
    const Vec2 corner = driver.centre("root/menu/play") + Vec2(95, 35);
    driver.tap(corner);
    EXPECT_EQ(screen.fired, (std::vector<std::string>{"play", "play"}));
}

TEST(ScreenDriver, ReadsTextVisibilityAndPlaceThroughAncestors) {
    ScreenDriver driver;
    MenuScreen screen;
    auto caption = bw::Label::createWithSystemFont("Start", "Arial", 20);
    EXPECT_EQ(driver.find("root"), nullptr);  // no scene yet
    screen.menu->getChildByName("play")->addChild(caption.get());
    driver.show(screen.layer.get());

    EXPECT_EQ(driver.text("root/title"), "Bulwarkia");
    EXPECT_EQ(driver.text("root/menu/play"), "Start");  // a button's caption
    EXPECT_EQ(driver.text("root/menu/quit"), "");
    EXPECT_EQ(driver.text("root/missing"), "");

    // Anchor (0.5, 0.5) of a 200 × 80 item at (300, 400) inside a layer at (100, 50).
    screen.layer->setScale(2);
    const Vec2 at = driver.worldPosition("root/menu/play");
    EXPECT_NEAR(at.x, 100 + 2 * 300, 1e-3);
    EXPECT_NEAR(at.y, 50 + 2 * 400, 1e-3);

    EXPECT_TRUE(driver.visible("root/menu/play"));
    screen.menu->setVisible(false);
    EXPECT_FALSE(driver.visible("root/menu/play"));
    EXPECT_FALSE(driver.visible("root/missing"));
}

TEST(ScreenDriver, DeliversDragPinchWheelAndBackAsTheWindowWould) {
    ScreenDriver driver;
    auto scene = bw::Scene::create();
    driver.run(scene.get());

    std::vector<std::vector<Vec2>> moves;  // every batch of moves, each finger's location
    std::vector<size_t> began, ended;
    auto touches = bw::EventListenerTouchAllAtOnce::create();
    auto where = [](const std::vector<bw::Touch*>& ts) {
        std::vector<Vec2> out;
        for (auto* t : ts) out.push_back(t->getLocation());
        return out;
    };
    touches->onTouchesBegan = [&](const std::vector<bw::Touch*>& ts, bw::Event*) { began.push_back(ts.size()); };
    touches->onTouchesMoved = [&](const std::vector<bw::Touch*>& ts, bw::Event*) { moves.push_back(where(ts)); };
    touches->onTouchesEnded = [&](const std::vector<bw::Touch*>& ts, bw::Event*) { ended.push_back(ts.size()); };
    float wheel = 0;
    Vec2 wheelAt;
    auto mouse = bw::EventListenerMouse::create();
    mouse->onMouseScroll = [&](bw::EventMouse* e) {
        wheel += e->getWheelAmount();
        wheelAt = e->getLocation();
    };
    int backs = 0;
    auto keys = bw::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](bw::KeyCode key, bw::Event*) { backs += key == bw::KeyCode::Back; };
    auto& input = bw::Director::instance().getEventDispatcher();
    input.addEventListenerWithFixedPriority(touches.get(), 1);
    input.addEventListenerWithFixedPriority(mouse.get(), 1);
    input.addEventListenerWithFixedPriority(keys.get(), 1);

    const unsigned before = bw::Director::instance().getTotalFrames();
    driver.drag(Vec2(100, 100), Vec2(140, 60), 4);
    EXPECT_EQ(bw::Director::instance().getTotalFrames() - before, 6u);  // a frame after each event
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_NEAR(moves[0][0].x, 110, 1e-3);
    EXPECT_NEAR(moves[3][0].y, 60, 1e-3);

    moves.clear();
    driver.pinch(Vec2(500, 300), 100, 300, 2);
    ASSERT_EQ(moves.size(), 2u);
    ASSERT_EQ(moves[1].size(), 2u);
    EXPECT_NEAR(std::fabs(moves[1][1].x - moves[1][0].x), 300, 1e-3);
    EXPECT_NEAR((moves[1][1].y + moves[1][0].y) / 2, 300, 1e-3);
    EXPECT_EQ(began, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(ended, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(input.getActiveTouchCount(), 0u);

    // One finger of two lifted: the other stays down and keeps moving.
    driver.fingerDown(0, Vec2(10, 10));
    driver.fingerDown(1, Vec2(50, 10));
    driver.fingerUp(1, Vec2(50, 10));
    driver.fingerMove(0, Vec2(20, 10));
    EXPECT_EQ(input.getActiveTouchCount(), 1u);
    driver.fingerUp(0, Vec2(20, 10));

    driver.wheel(-2, Vec2(700, 400));
    EXPECT_FLOAT_EQ(wheel, -2);
    EXPECT_FLOAT_EQ(wheelAt.x, 700);
    driver.back();
    EXPECT_EQ(backs, 1);
}

TEST(ScreenDriver, AdvancesWholeFramesAtItsStep) {
    ScreenDriver driver(Size(1366, 768), 0.1f);
    auto scene = bw::Scene::create();
    driver.run(scene.get());
    const unsigned before = bw::Director::instance().getTotalFrames();
    driver.advance(0.95f);
    EXPECT_EQ(bw::Director::instance().getTotalFrames() - before, 10u);
    driver.advance(0);
    EXPECT_EQ(bw::Director::instance().getTotalFrames() - before, 11u);
}

TEST(ScreenDriver, PictureShowsColoursTexturesClipsAndOpacity) {
    ScreenDriver driver(Size(200, 100));
    auto root = bw::Node::create();
    // Left half opaque red, a half-transparent white square over the right half's black.
    auto red = bw::ColorRect::create(Color3B(255, 0, 0), 255, Size(100, 100));
    root->addChild(red.get());
    auto veil = bw::ColorRect::create(Color3B(255, 255, 255), 128, Size(20, 20));
    veil->setPosition(Vec2(160, 10));
    root->addChild(veil.get());
    // A 1 × 2 picture, top texel green, bottom blue, drawn 20 × 40 with sharp pixels: the
    // top of the picture must be up in the image.
    auto texture = bw::Texture::createGenerated("driver-test-bars", 1, 2, [] {
        return std::vector<uint8_t>{0, 255, 0, 255, 0, 0, 255, 255};
    });
    auto bars = bw::Sprite::createWithTexture(texture.get());
    bars->setPixelated(true);
    bars->setAnchorPoint(Vec2(0, 0));
    bars->setScale(20);
    bars->setPosition(Vec2(120, 50));
    root->addChild(bars.get());
    // A red square that is clipped to its left half.
    auto clip = bw::ClippingNode::create(bw::Rect(0, 0, 10, 20));
    clip->setPosition(Vec2(170, 60));
    clip->addChild(bw::ColorRect::create(Color3B(255, 0, 0), 255, Size(20, 20)).get());
    root->addChild(clip.get());
    driver.show(root.get());

    const std::string path = driver.savePicture("driver_colours", 1.0f);
    ASSERT_FALSE(path.empty());
    int w = 0, h = 0;
    const std::vector<uint8_t> px = readPng(path, w, h);
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 100);
    // (design x, design y) → expected RGB.
    struct Probe {
        float x, y;
        int r, g, b;
    } probes[] = {
        {50, 50, 255, 0, 0},    // red rectangle
        {150, 40, 0, 0, 0},     // background
        {170, 20, 128, 128, 128},  // white at opacity 128 over black
        {125, 85, 0, 255, 0},   // top half of the bars
        {125, 55, 0, 0, 255},   // bottom half
        {175, 70, 255, 0, 0},   // inside the clip
        {185, 70, 0, 0, 0},     // clipped away
    };
    for (const Probe& p : probes) {
        const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
        const uint8_t* c = &px[(static_cast<size_t>(y) * w + x) * 4];
        EXPECT_NEAR(c[0], p.r, 2) << p.x << "," << p.y;
        EXPECT_NEAR(c[1], p.g, 2) << p.x << "," << p.y;
        EXPECT_NEAR(c[2], p.b, 2) << p.x << "," << p.y;
        EXPECT_EQ(c[3], 255);
    }
}

TEST(ScreenDriver, PictureOfANodeScaledFarBeyondTheFrameIsFilledNotOverflowed) {
    ScreenDriver driver(Size(40, 20));
    auto huge = bw::ColorRect::create(Color3B(0, 0, 255), 255, Size(1, 1));
    huge->setAnchorPoint(Vec2(0.5f, 0.5f));
    huge->setPosition(Vec2(20, 10));
    huge->setScale(1e12f);
    driver.show(huge.get());
    int w = 0, h = 0;
    const std::vector<uint8_t> px = readPng(driver.savePicture("driver_huge", 1.0f), w, h);
    ASSERT_EQ(px.size(), 40u * 20u * 4u);
    for (size_t i = 0; i < px.size(); i += 4) ASSERT_EQ(px[i + 2], 255) << "pixel " << i / 4;
}
