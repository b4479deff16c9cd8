#include "engine/TextureCache.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace bw {

// One asynchronous request. `ready` is written by the worker under the cache mutex; the
// rest belongs to the main thread.
struct TextureCache::Job {
    std::string request;   // the path as asked for (for the log line)
    std::string fullPath;  // resolved on the main thread; empty when missing
    int scale = 1;         // of that file
    Completion done;
    bool ready = false;
    bool ok = false;
    ImageInfo info;
    bool delivered = false;
};

TextureCache& TextureCache::instance() {
    // Never destroyed: textures may still be released by other process-wide objects at exit.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

std::string TextureCache::scaledTwin(const std::string& path) const {
    if (_pictureScale <= 1 || path.empty() || path[0] == '/') return "";
    if (path.rfind(kTwinFolder, 0) == 0) return "";  // a twin already
    const std::string twin = kTwinFolder + path;
    return FileUtils::instance().isFileExist(twin) ? twin : "";
}

TextureCache::Resolved TextureCache::resolve(const std::string& path, bool twinAllowed) const {
    const FileUtils& files = FileUtils::instance();
    if (twinAllowed) {
        const std::string twin = scaledTwin(path);
        if (!twin.empty()) return {files.fullPathForFilename(twin), _pictureScale};
    }
    // A picture of the twin folder is at its scale however it is asked for (an atlas named
    // by its 2x description, a loading screen reading it ahead).
    return {files.fullPathForFilename(path), path.rfind(kTwinFolder, 0) == 0 ? 2 : 1};
}

void TextureCache::reportMissing(const std::string& path, const char* problem) {
    if (!_reportedMissing.insert(path).second) return;
    if (problem && *problem)
        logf("cannot load texture [%s] (%s)", path.c_str(), problem);
    else
        logf("cannot load texture [%s]", path.c_str());
}

Texture* TextureCache::requested(const std::string& path) {
    if (_requestPictures != _generation || _requestFiles != FileUtils::instance().generation()) {
        _byRequest.clear();
        return nullptr;
    }
    auto it = _byRequest.find(path);
    return it == _byRequest.end() ? nullptr : it->second;
}

void TextureCache::rememberRequest(const std::string& path, Texture* texture) {
    const unsigned files = FileUtils::instance().generation();
    if (_requestPictures != _generation || _requestFiles != files) {
        _byRequest.clear();
        _requestPictures = _generation;
        _requestFiles = files;
    }
    _byRequest.emplace(path, texture);
}

IntrusivePtr<Texture> TextureCache::addImage(const std::string& path, bool logFailure) {
    if (Texture* known = requested(path)) return IntrusivePtr<Texture>(known);
    IntrusivePtr<Texture> texture = load(path, resolve(path), logFailure);
    // Every texture the cache drops moves its generation, so the raw pointer kept here
    // never outlives its texture's place in the cache.
    if (texture) rememberRequest(path, texture.get());
    return texture;
}

IntrusivePtr<Texture> TextureCache::addImageAsNamed(const std::string& path, bool logFailure) {
    return load(path, resolve(path, false), logFailure);
}

IntrusivePtr<Texture> TextureCache::load(const std::string& path, const Resolved& file, bool logFailure) {
    const std::string& full = file.fullPath;
    if (full.empty()) {
        if (logFailure) reportMissing(path);
        return nullptr;
    }
    auto it = _textures.find(full);
    if (it != _textures.end()) return it->second;
    ImageInfo info;
    if (!readImageInfo(full, info)) {
        if (logFailure) reportMissing(path, info.problem);
        return nullptr;
    }
    IntrusivePtr<Texture> t = Texture::createFromFile(full, info);
    t->setContentScale(static_cast<float>(file.scale));
    _textures[full] = t;
    notePicturesChanged();
    return t;
}

void TextureCache::addImageAsync(const std::string& path, Completion done) {
    auto job = std::make_shared<Job>();
    job->request = path;
    Resolved file = resolve(path);
    job->fullPath = std::move(file.fullPath);
    job->scale = file.scale;
    job->done = std::move(done);
    if (job->fullPath.empty() || _textures.count(job->fullPath)) {
        // Nothing to read: still answered on a later update, like every other request.
        job->ready = true;
    } else {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_worker.joinable()) _worker = std::thread([this] { workerLoop(); });
        _queue.push_back(job);
        ++_busy;
        _wake.notify_one();
    }
    Director::instance().getScheduler().performFunctionInMainThread([this, job] { pollJob(job); });
}

void TextureCache::workerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_stopping) return;
            job = _queue.front();
            _queue.pop_front();
        }
        ImageInfo info;
        bool ok = readImageInfo(job->fullPath, info);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            job->info = info;
            job->ok = ok;
            job->ready = true;
            --_busy;
        }
        _idle.notify_all();
    }
}

void TextureCache::waitForPendingLoads() {
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _busy == 0; });
}

void TextureCache::pollJob(const std::shared_ptr<Job>& job) {
    if (job->delivered) return;
    bool ready;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ready = job->ready;
    }
    if (!ready) {
        // Still reading: look again at the next update.
        Director::instance().getScheduler().performFunctionInMainThread([this, job] { pollJob(job); });
        return;
    }
    job->delivered = true;
    IntrusivePtr<Texture> texture;
    if (!job->fullPath.empty()) {
        auto it = _textures.find(job->fullPath);
        if (it != _textures.end()) {
            texture = it->second;  // cached meanwhile (or before the request)
        } else if (job->ok) {
            texture = Texture::createFromFile(job->fullPath, job->info);
            texture->setContentScale(static_cast<float>(job->scale));
            _textures[job->fullPath] = texture;
            notePicturesChanged();
        }
    }
    if (!texture) {
        if (!job->fullPath.empty() && *job->info.problem)
            logf("cannot load texture [%s] (%s)", job->request.c_str(), job->info.problem);
        else
            logf("cannot load texture [%s]", job->request.c_str());
    }
    Completion done = std::move(job->done);
    if (done) done(texture.get());
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = _textures.find(keyFor(path));
    if (it == _textures.end()) it = _textures.find(path);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second.get() == texture) {
            _textures.erase(it);
            notePicturesChanged();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = _textures.find(keyFor(path));
    if (it == _textures.end()) it = _textures.find(path);
    if (it == _textures.end()) return;
    _textures.erase(it);
    notePicturesChanged();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->referenceCount() == 1) {
            it = _textures.erase(it);
            notePicturesChanged();
        } else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    _textures.clear();
    notePicturesChanged();
    // Everything is looked up afresh, so a picture still missing is worth a line again.
    _reportedMissing.clear();
}

}  // namespace bw
