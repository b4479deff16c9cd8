#pragma once
// Runs the timed actions of every node; driven by the scheduler.
namespace bw {

class Node;

class ActionManager {
public:
    virtual ~ActionManager() = default;
    virtual void pauseTarget(Node* target) { (void)target; }
    virtual void resumeTarget(Node* target) { (void)target; }
    virtual void removeAllActionsFromTarget(Node* target) { (void)target; }
    virtual void update(float dt) { (void)dt; }
};

}  // namespace bw
