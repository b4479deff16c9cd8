#pragma once
// Area fire for the board's "createwildfire" event: a holder of flames put around a node
// that clears itself after 10 s. The board installs these builders into the event
// (installWildFireBuilders), so every battle, drawn or headless, burns the same way.
#include "core/IntrusivePtr.h"
#include "engine/Node.h"

class WildFire : public bw::Node {
public:
    static constexpr float kLifetime = 10.0f;
    static constexpr float kOffset = 60.0f;  // from the node to the groove's middle

    // Flames all around `target`.
    static IntrusivePtr<WildFire> createFire(bw::Node* target);
    // A groove and a circle of flames out along one diagonal from `target`; the holder goes
    // under `parent` when there is one, else under the target.
    static IntrusivePtr<WildFire> create45(bw::Node* target, bw::Node* parent);
    static IntrusivePtr<WildFire> create135(bw::Node* target, bw::Node* parent);
    static IntrusivePtr<WildFire> create225(bw::Node* target, bw::Node* parent);
    static IntrusivePtr<WildFire> create315(bw::Node* target, bw::Node* parent);

    ~WildFire() override;
    float timeLeft() const { return _left; }

private:
    static IntrusivePtr<WildFire> createAlong(bw::Node* target, bw::Node* parent, float degrees);
    void attachTo(bw::Node* holderParent, const bw::Vec2& position);
    void tick(float dt);
    float _left = kLifetime;
    bool _ticking = false;
};

// Puts WildFire's builders into EventWildFire unless some are installed already (a test's).
void installWildFireBuilders();
