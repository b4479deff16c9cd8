#pragma once
// Actions built from other actions: one after another, side by side, repeated.
#include <cstddef>
#include <vector>

#include "engine/Action.h"

namespace bw {

// Parts run one after another. A frame that jumps past a part still gives it its final
// update(1) and stop, so no end state and no instant part is skipped, and instant parts
// fire in order exactly once. Only the last part may be endless (the sequence is then
// endless too).
class Sequence : public ActionInterval {
public:
    // Null parts are skipped; parts after an endless one could never run and are dropped
    // (logged). Null when no part remains.
    static IntrusivePtr<Sequence> create(std::vector<IntrusivePtr<Action>> parts);
    template <class... A>
    static IntrusivePtr<Sequence> create(const IntrusivePtr<A>&... parts) {
        return create(std::vector<IntrusivePtr<Action>>{IntrusivePtr<Action>(parts)...});
    }

    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    bool isTimed() const override { return !_tail; }
    void cancel() override;

    Sequence(std::vector<IntrusivePtr<FiniteTimeAction>> timed, IntrusivePtr<Action> tail);

private:
    // Brings the timed parts to local time `time` (seconds); `toEnd` finishes them all.
    void advanceTo(float time, bool toEnd);
    float partEnd(size_t index) const;

    std::vector<IntrusivePtr<FiniteTimeAction>> _parts;
    std::vector<float> _ends;   // end time of each part from the start of the sequence
    IntrusivePtr<Action> _tail;  // endless last part, started when the timed ones are over
    size_t _index = 0;           // the part running now (== _parts.size() when all are over)
    float _indexEnd = 0;         // _ends[_index] (infinite past the last), kept at hand per frame
    bool _partStarted = false;
    bool _tailStarted = false;
};

// Parts run at the same time; as long as the longest part (endless when a part is).
class Spawn : public ActionInterval {
public:
    // Null parts are skipped; null when no part remains.
    static IntrusivePtr<Spawn> create(std::vector<IntrusivePtr<Action>> parts);
    template <class... A>
    static IntrusivePtr<Spawn> create(const IntrusivePtr<A>&... parts) {
        return create(std::vector<IntrusivePtr<Action>>{IntrusivePtr<Action>(parts)...});
    }

    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    bool isTimed() const override { return !_endless; }
    void cancel() override;

    explicit Spawn(std::vector<IntrusivePtr<Action>> parts);

private:
    enum class PartState : unsigned char { Idle, Running, Finished };
    void advanceTo(float time, bool toEnd);

    std::vector<IntrusivePtr<Action>> _parts;
    std::vector<float> _durations;  // < 0 for endless parts
    std::vector<PartState> _states;
    bool _endless = false;
};

// Runs a timed action `times` times in a row.
class Repeat : public ActionInterval {
public:
    // Null for a null or endless action, and for times <= 0 (logged).
    static IntrusivePtr<Repeat> create(const IntrusivePtr<Action>& action, int times);

    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;
    unsigned getTimes() const { return _times; }

    Repeat(IntrusivePtr<FiniteTimeAction> inner, unsigned times);

private:
    IntrusivePtr<FiniteTimeAction> _inner;
    unsigned _times;
    unsigned _completed = 0;
    bool _innerStarted = false;
};

// Runs a timed action again and again; never done.
class RepeatForever : public Action {
public:
    // Null for a null or endless action (logged).
    static IntrusivePtr<RepeatForever> create(const IntrusivePtr<Action>& action);

    IntrusivePtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void cancel() override;

    explicit RepeatForever(IntrusivePtr<FiniteTimeAction> inner);

private:
    IntrusivePtr<FiniteTimeAction> _inner;
    bool _innerStarted = false;
};

}  // namespace bw
