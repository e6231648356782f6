/*
 * Checks how the notification centre behaves when observers are added or removed while a post is
 * under way, and how posts are filtered by object. Observers are keyed by target and name, and are
 * called in the order they were added. Callbacks append to a list whose contents show who was
 * called and when.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/NotificationCenter.h"

using namespace engine;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    // The centre is a singleton, so it is emptied before and after each test. Otherwise callbacks
    // referring to a destroyed fixture would stay registered.
    void SetUp() override { nc().removeAll(); }
    void TearDown() override { nc().removeAll(); }
    static NotificationCenter& nc() { return *NotificationCenter::getInstance(); }
    // Only the addresses matter: they serve as three distinct targets.
    int a = 0, b = 0, c = 0;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledAfterwards) {
    nc().addObserver(&a, [&](Ref*) {
        calls.push_back("a");
        nc().removeObserver(&b, "ping");
    }, "ping");
    nc().addObserver(&b, [&](Ref*) { calls.push_back("b"); }, "ping");
    nc().addObserver(&c, [&](Ref*) { calls.push_back("c"); }, "ping");
    nc().postNotification("ping");
    // b was registered when the post began but is skipped after its removal. c, later in the
    // order, is still reached.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostWaitsForTheNextPost) {
    nc().addObserver(&a, [&](Ref*) {
        calls.push_back("a");
        // The second post runs this again. The pair of b and "ping" is then already registered, so
        // the repeat is ignored and b is called once.
        nc().addObserver(&b, [&](Ref*) { calls.push_back("b"); }, "ping");
    }, "ping");
    nc().postNotification("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    nc().postNotification("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, ObserverRemovingItselfAndAllOfATarget) {
    nc().addObserver(&a, [&](Ref*) {
        calls.push_back("a");
        // Removes every registration of the target, "pong" included, while its own callback is
        // still running.
        nc().removeAllObservers(&a);
    }, "ping");
    nc().addObserver(&a, [&](Ref*) { calls.push_back("a-pong"); }, "pong");
    nc().addObserver(&a, [&](Ref*) { calls.push_back("duplicate"); }, "ping");  // same (target, name): ignored
    nc().postNotification("ping");
    nc().postNotification("ping");
    nc().postNotification("pong");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    // The return value counts the removed observers; none are left, since the callback removed
    // them all.
    EXPECT_EQ(nc().removeAllObservers(&a), 0);
}

TEST_F(NotificationCenterTest, ObjectIsPassedAndFilters) {
    auto mine = Node::create();
    auto other = Node::create();
    std::vector<Ref*> seenByAll, seenByFiltered;
    nc().addObserver(&a, [&](Ref* o) { seenByAll.push_back(o); }, "ev");
    // The last argument limits this observer to posts that carry that very object.
    nc().addObserver(&b, [&](Ref* o) { seenByFiltered.push_back(o); }, "ev", mine.get());
    nc().postNotification("ev", mine.get());
    nc().postNotification("ev", other.get());
    // A post without an object passes null to the unfiltered observer and does not match the
    // filter.
    nc().postNotification("ev");
    // The object matches but the name does not, so neither observer is called.
    nc().postNotification("other name", mine.get());
    EXPECT_EQ(seenByAll, (std::vector<Ref*>{mine.get(), other.get(), nullptr}));
    EXPECT_EQ(seenByFiltered, (std::vector<Ref*>{mine.get()}));
}
