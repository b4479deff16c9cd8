#pragma once
// A resizable frame drawn from nine pictures "FOLDER1.png" … "FOLDER9.png", row by row
// from the top left: corners keep their size, edges and centre stretch.
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "scenes/NodeKinds.h"

class Panel : public bw::Node, public PanelTarget {
public:
    static IntrusivePtr<Panel> create(const std::string& folder, const bw::Size& size);

    virtual bool init();
    bool init(const std::string& folder);
    bool init(const std::string& folder, const bw::Size& size);

    void setFolder(const std::string& folder) override;
    const std::string& getFolder() const { return folder; }
    void setContentSize(const bw::Size& size) override;
    void createFrames();
    void destroyFrames();
    // The pieces, row by row from the top left; a missing piece is null.
    const std::vector<IntrusivePtr<bw::Sprite>>& getFrames() const { return frames; }

private:
    std::vector<IntrusivePtr<bw::Sprite>> frames;
    std::string folder;
};
