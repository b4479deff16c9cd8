/*
 * Exercises the shared-instance template, the global handle alias and the scoped log. The log
 * tests work on the one process-wide mlLog, so they read its depth or drain it first, while a
 * LogCapture gathers the lines to compare.
 */
#include "core/Singlton.h"

#include <gtest/gtest.h>

#include "core/IntrusivePtr.h"
#include "core/mlLog.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {

class CountingService : public Singlton<CountingService> {
public:
    void onCreate() {
        ++created;
        // Reaching the service again from its own hook gets the same instance.
        self = &shared();
    }
    // Counts hook runs on one object only; a second object would show in the address comparison
    // instead.
    int created = 0;
    CountingService* self = nullptr;
};

class PlainService : public Singlton<PlainService> {
public:
    int value = 7;
};

TEST(Singlton, CreatesOnceAndCallsTheDerivedHookOnce) {
    CountingService& first = CountingService::shared();
    CountingService& second = CountingService::shared();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.created, 1);
    EXPECT_EQ(first.self, &first);
}

TEST(Singlton, TypeWithoutHookUsesTheEmptyDefault) { EXPECT_EQ(PlainService::shared().value, 7); }

TEST(IntrusivePtrAlias, GlobalNamesAreTheEngineHandle) {
    IntrusivePtr<bw::Node> node = make_intrusive<bw::Node>();
    EXPECT_EQ(node->referenceCount(), 1u);
    IntrusivePtr<bw::Node> copy = node;
    EXPECT_EQ(node->referenceCount(), 2u);
}

TEST(mlLog, IndentsByScope) {
    bw::LogCapture logs;
    mlLog& log = mlLog::shared();
    size_t depth = log.depth();
    std::string indent(2 * depth, ' ');
    // Each open scope takes two characters, so at depth 2 the expected prefix is "| | ".
    for (size_t i = 0; i < depth; ++i) indent.replace(2 * i, 2, "| ");
    log.push("load");
    log.say("reading");
    log.pop();
    log.say("done");
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{": " + indent + "| load: pushed", ": " + indent + "| reading",
                                                      ": " + indent + "| load: poped", ": " + indent + "done"}));
    EXPECT_EQ(log.depth(), depth);
}

TEST(mlLog, PopWithoutScopeIsHarmless) {
    mlLog& log = mlLog::shared();
    while (log.depth() > 0) log.pop();
    // Capturing starts after the draining loop, so the single expected line comes from the pop at
    // depth 0.
    bw::LogCapture logs;
    log.pop();
    EXPECT_EQ(log.depth(), 0u);
    EXPECT_EQ(logs.lines().size(), 1u);
}

}  // namespace
