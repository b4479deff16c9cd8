#pragma once
// Textures by resolved file path. Loading reads only the image header (headless drawing
// needs nothing more); the asynchronous form does that on a background thread.
//
// At a picture scale of 2 a plain picture "P" is taken from its sharper twin "2x/P" when the
// search paths have one; that texture carries content scale 2, so it draws at P's size, as
// does any picture asked for under "2x/". Atlas and font pages are always taken as named:
// their regions count their own pixels.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/Texture.h"

namespace bw {

// The folder of the sharper twins, below every search path.
constexpr const char* kTwinFolder = "2x/";

class TextureCache {
public:
    using Completion = std::function<void(Texture*)>;

    static TextureCache& instance();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The cached texture of `path` (search paths apply), loading it on a miss; null when
    // the file is missing or not an image (with one log line naming the path, unless the
    // caller reports the failure itself).
    IntrusivePtr<Texture> addImage(const std::string& path, bool logFailure = true);
    // The same, never taking a scaled twin (atlas and font pages).
    IntrusivePtr<Texture> addImageAsNamed(const std::string& path, bool logFailure = true);
    // Loads in the background. `done` runs on the main thread at the start of a later
    // scheduler update — never inside this call — exactly once, with the texture or with
    // null on failure. A texture already cached is delivered the same way.
    void addImageAsync(const std::string& path, Completion done);
    // Blocks until the background thread has read every queued file (their completions
    // still arrive with the next scheduler update). For loading screens and tests.
    void waitForPendingLoads();

    // Null when not cached (no loading).
    Texture* getTextureForKey(const std::string& path) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& path);
    // Drops the textures nobody else holds (reference count 1: only the cache).
    void removeUnusedTextures();
    // Forgets every texture and every picture reported missing (new search paths).
    void removeAllTextures();
    size_t size() const { return _textures.size(); }
    // Grows whenever the pictures a name can give may have changed (a texture cached or
    // dropped, an atlas scope opened or closed), so what was built from them can tell it
    // is still current.
    unsigned generation() const { return _generation; }
    void notePicturesChanged() { ++_generation; }

    // 1 or 2 (anything else counts as 1). Textures already made keep their pictures.
    void setPictureScale(int scale) {
        const int next = scale == 2 ? 2 : 1;
        if (next != _pictureScale) notePicturesChanged();
        _pictureScale = next;
    }
    int getPictureScale() const { return _pictureScale; }
    // The name of the sharper twin of `path` at the picture scale ("2x/" + path) when the
    // search paths have it; empty at scale 1, for a full path or without a twin.
    std::string scaledTwin(const std::string& path) const;

private:
    TextureCache();  // the process-wide instance only: queued completions point back at it
    struct Job;
    void workerLoop();
    void pollJob(const std::shared_ptr<Job>& job);
    // The file a name stands for (its twin when one is taken) and that file's scale.
    struct Resolved {
        std::string fullPath;
        int scale = 1;
    };
    Resolved resolve(const std::string& path, bool twinAllowed = true) const;
    std::string keyFor(const std::string& path) const { return resolve(path).fullPath; }
    IntrusivePtr<Texture> load(const std::string& path, const Resolved& file, bool logFailure);

    std::map<std::string, IntrusivePtr<Texture>> _textures;  // by resolved full path
    // Textures by the name addImage was asked for, trusted while neither the pictures
    // (this cache's generation) nor the files (the file lookup's generation) have moved:
    // a sprite made from a loaded picture then costs one lookup, no path built.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, Texture*, NameHash, std::equal_to<>> _byRequest;
    unsigned _requestPictures = 0;
    unsigned _requestFiles = 0;
    Texture* requested(const std::string& path);
    void rememberRequest(const std::string& path, Texture* texture);
    int _pictureScale = 1;
    unsigned _generation = 0;
    // Pictures already reported missing: a battle without artwork would otherwise log one
    // line per unit it creates.
    std::set<std::string> _reportedMissing;
    void reportMissing(const std::string& path, const char* problem = "");

    // Background reading. The worker only reads files; the cache itself is touched on the
    // main thread alone.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::shared_ptr<Job>> _queue;
    int _busy = 0;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace bw
