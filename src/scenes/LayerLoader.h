#pragma once
// A loading layer: loads textures and atlas pictures in the background behind a
// progress bar and calls its completion callback once every one has arrived (or failed).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

class LayerLoader : public bw::Layer {
public:
    // (atlas description path, atlas name); an empty name stands for the path itself.
    using Plist = std::pair<std::string, std::string>;

    // Starts loading at once. With nothing queued by the next frame (addPlists may still
    // queue atlases right after this call) it finishes on that frame.
    static IntrusivePtr<LayerLoader> create(const std::vector<std::string>& textures, std::function<void()> onFinished);
    LayerLoader();

    void addPlists(const std::vector<Plist>& pairs);

    size_t getLoaded() const { return loaded; }
    size_t getTextureCount() const { return textures.size(); }
    bool isFinished() const { return finished; }
    bw::ProgressTimer* getBar() const { return bar.get(); }

private:
    void start();
    void load(const std::string& path, const std::string& key);
    void progress(bw::Texture* texture, const std::string& path, const std::string& key);
    void checkLoadedPlist(const std::string& key);
    void finish();

    std::vector<std::string> textures;
    std::vector<Plist> plists;
    size_t loaded = 0;
    bool finished = false;
    std::function<void()> onFinished;
    IntrusivePtr<bw::Sprite> background;
    IntrusivePtr<bw::ProgressTimer> bar;
};
