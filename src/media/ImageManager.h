#pragma once
// Sprite frames of texture atlases under "atlas::frame" names, kept in stacked resource
// scopes, and sprites created by such a name or, failing that, from a plain image file.
#include <deque>
#include <map>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Singlton.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

class ImageManager : public Singlton<ImageManager> {
public:
    // One resource scope: what was registered while it was on top, kept alive by it.
    struct Resources {
        std::map<std::string, IntrusivePtr<bw::SpriteFrame>> frames;  // "atlas::frame" -> frame
        std::map<std::string, IntrusivePtr<bw::Texture>> textures;     // atlas description -> texture
        std::map<std::string, std::string> atlases;                    // atlas name -> description
    };

    // Opens the bottom scope, so that lookups always have one.
    ImageManager();

    // Opens a new, empty top scope.
    void push();
    // Closes the top scope and drops its textures from the texture cache. The bottom scope
    // holds the title screen's atlases for the whole run and is never closed.
    void pop();
    // For each level: closes the previous level's scope (everything above the bottom) before
    // opening the new one, so only one level's textures are alive at a time.
    void pushLevelScope();
    size_t scopeCount() const { return scopes.size(); }

    // Registers the frames of an atlas in the top scope under `name` + "::" + frame name
    // (`name` empty: the description path). Once per atlas name and scope.
    void load_plist(const std::string& plistPath, const std::string& name);

    // The frame of that full name in the first (bottom) scope; empty when unknown.
    IntrusivePtr<bw::SpriteFrame> spriteFrame(const std::string& name) const;
    // From the frame of that name, else from the image file of that name; empty (logged)
    // when neither exists.
    IntrusivePtr<bw::Sprite> sprite(const std::string& name) const;
    IntrusivePtr<bw::Texture> texture(const std::string& path) const;
    // The texture recorded for an atlas description in the first scope; empty (logged)
    // when there is none.
    IntrusivePtr<bw::Texture> textureForPLIST(const std::string& plistPath) const;

private:
    bool heldByOtherScope(const bw::Texture* texture) const;

    std::deque<Resources> scopes;
};
