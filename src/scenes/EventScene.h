#pragma once
// Changes scene: "push" or "replace" with a scene built by name, or "pop".
#include <functional>
#include <string>

#include "core/IntrusivePtr.h"
#include "engine/Node.h"
#include "scenes/EventBase.h"

class EventScene : public EventBase {
public:
    using SceneSource = std::function<IntrusivePtr<bw::Scene>(const std::string& name)>;
    // Start-up installs the factory's scene table; empty means the factory is asked.
    static void setSceneSource(SceneSource source);

    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    std::string action;
    std::string scene;
};
