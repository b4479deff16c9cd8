// Entries put into kept nodes read as freshly inserted ones: the key and value given, the
// old entry gone, a duplicate refused without losing the node.
#include "core/RecycledNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

TEST(RecycledNodes, ASetHoldsWhatWasInsertedLast) {
    std::unordered_set<int> set;
    RecycledNodes<std::unordered_set<int>> nodes;
    EXPECT_TRUE(nodes.insert(set, 1));
    EXPECT_TRUE(nodes.insert(set, 2));
    EXPECT_TRUE(nodes.erase(set, 1));
    EXPECT_FALSE(nodes.erase(set, 1)) << "already gone";
    EXPECT_TRUE(nodes.insert(set, 3)) << "into the node 1 left";
    EXPECT_FALSE(nodes.insert(set, 2)) << "a duplicate";
    EXPECT_EQ(set, (std::unordered_set<int>{2, 3}));
    EXPECT_TRUE(nodes.erase(set, 3));
    EXPECT_TRUE(nodes.insert(set, 4));
    EXPECT_TRUE(nodes.insert(set, 5)) << "the node the duplicate was refused with";
    EXPECT_EQ(set, (std::unordered_set<int>{2, 4, 5}));
}

TEST(RecycledNodes, AMapHoldsTheKeyAndValueGiven) {
    std::unordered_map<int, std::string> map;
    RecycledNodes<std::unordered_map<int, std::string>> nodes;
    EXPECT_TRUE(nodes.emplace(map, 1, std::string("one")));
    EXPECT_TRUE(nodes.erase(map, 1));
    EXPECT_TRUE(nodes.emplace(map, 2, std::string("two")));
    EXPECT_FALSE(nodes.emplace(map, 2, std::string("again")));
    EXPECT_EQ(map, (std::unordered_map<int, std::string>{{2, "two"}}));
}

}  // namespace
