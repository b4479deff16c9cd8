/*
 * Loads textures asynchronously behind a progress bar and calls back once when all are done.
 * create starts the plain textures, and addPlists may add atlas pictures, which raise the total.
 * Each completed load passes through progress, which registers matching atlases, counts the
 * picture and finishes when the count reaches the total.
 */
#include "scenes/LayerLoader.h"

#include "core/Convert.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "media/ImageManager.h"

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

LayerLoader::LayerLoader() {
    const bw::Size design = bw::Director::instance().getDesignResolutionSize();
    setPosition(design.width / 2, design.height / 2);
    auto holder = bw::Node::create();
    background = ImageManager::shared().sprite("images/progbar1.png");
    if (background) holder->addChild(background.get());
    bar = bw::ProgressTimer::create(ImageManager::shared().sprite("images/progbar2.png").get());
    bar->setType(bw::ProgressTimer::Type::BAR);
    // Changing only in x, with the midpoint at the left edge, makes the bar grow from left to
    // right.
    bar->setBarChangeRate(bw::Vec2(1, 0));
    bar->setMidpoint(bw::Vec2(0, 0.5f));
    bar->setPercentage(0);
    holder->addChild(bar.get(), 1);
    holder->setPosition(strToPoint("frame:0x-0.25"));
    addChild(holder.get());
}

IntrusivePtr<LayerLoader> LayerLoader::create(const std::vector<std::string>& textures, std::function<void()> onFinished) {
    auto loader = bw::make_intrusive<LayerLoader>();
    loader->textures = textures;
    loader->onFinished = std::move(onFinished);
    loader->start();
    // Not finished here: the caller may still queue atlases with addPlists. The first
    // frame decides; the timer holds the loader until then, whether shown or not.
    IntrusivePtr<LayerLoader> keep = loader;
    bw::Director::instance().getScheduler().scheduleOnce(
        [keep](float) {
            if (keep->textures.empty()) keep->finish();
        },
        bw::allocateTargetId(), 0, "LayerLoader_empty");
    return loader;
}

void LayerLoader::start() {
    loaded = 0;
    for (const std::string& path : textures) load(path, path);
}

void LayerLoader::load(const std::string& path, const std::string& key) {
    // The pending callback owns a reference, so the loader outlives every load it has started.
    IntrusivePtr<LayerLoader> keep(this);
    bw::TextureCache::instance().addImageAsync(path, [keep, path, key](bw::Texture* texture) {
        keep->progress(texture, path, key);
    });
}

void LayerLoader::addPlists(const std::vector<Plist>& pairs) {
    for (Plist pair : pairs) {
        // For "ui/a.plist" without a second part, the key becomes "ui/a.plist" and the picture
        // "ui/a.png". The pair and the picture are both stored before loading starts, since
        // progress searches the one and counts against the other.
        if (pair.second.empty()) pair.second = pair.first;
        plists.push_back(pair);
        // Other names stay in the list but start no load; they are registered only if a picture
        // with their key arrives.
        if (!endsWith(pair.first, ".plist")) continue;
        const std::string picture = pair.first.substr(0, pair.first.size() - 6) + ".png";
        textures.push_back(picture);
        load(picture, pair.second);
    }
}

void LayerLoader::checkLoadedPlist(const std::string& key) {
    bw::logf("%s", key.c_str());
    for (const Plist& pair : plists)
        if (pair.second == key) ImageManager::shared().load_plist(pair.first, pair.second);
}

void LayerLoader::progress(bw::Texture* texture, const std::string&, const std::string& key) {
    IntrusivePtr<LayerLoader> keep(this);
    // A picture that failed (the cache has logged it) still counts, so the bar reaches
    // its end; its atlas is not registered.
    if (texture) checkLoadedPlist(key);
    ++loaded;
    // Atlases are registered before this point, so the finish callback can already use them. With
    // one of four pictures loaded, the bar then shows 25.
    if (loaded >= textures.size()) finish();
    if (!textures.empty()) bar->setPercentage(100.f * static_cast<float>(loaded) / static_cast<float>(textures.size()));
}

void LayerLoader::finish() {
    if (finished) return;
    // Set before the callback, so a nested or later call returns at once.
    finished = true;
    bar->setPercentage(100);
    if (onFinished) {
        // Calling a copy keeps the function alive even if the callback replaces the member or
        // releases the loader.
        auto done = onFinished;
        done();
    }
}
