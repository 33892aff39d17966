// The registry of enabled GUI elements: changes queue up and apply in order at the next
// layer render, so an element enabled and disabled in between is never drawn.

#include "Runtime/GUIElements/GUIElement.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Drives the static registry through its queue calls and compares GetElements with the expected
// set. That state outlives a test, so the fixture clears it before and after each one. A queued
// change reaches GetElements only through ApplyPendingChanges, so the checks on contents follow
// that call, apart from the one that tests the delay itself.
class GUIElementRegistryTest : public testing::Test
{
protected:
    void SetUp() override { GUIElementRegistry::Clear(); }
    void TearDown() override { GUIElementRegistry::Clear(); }
};

TEST_F(GUIElementRegistryTest, ChangesApplyInQueuedOrderAtTheNextRender)
{
    GUIElementRegistry::QueueAdd(7);
    GUIElementRegistry::QueueAdd(3);
    EXPECT_TRUE(GUIElementRegistry::GetElements().empty()) << "nothing before the render";
    GUIElementRegistry::ApplyPendingChanges();
    EXPECT_EQ((std::set<int32_t>{3, 7}), GUIElementRegistry::GetElements());

    struct Case
    {
        const char* name;
        bool addFirst;
        bool present;
    };
    for (const Case& c : {Case{"enabled then disabled", true, false}, Case{"disabled then enabled", false, true}})
    {
        SCOPED_TRACE(c.name);
        // Drops what earlier steps left, 3 and 7 at first and then the previous case's outcome, so
        // the count of 5 below comes from this case alone.
        GUIElementRegistry::Clear();
        if (c.addFirst)
        {
            GUIElementRegistry::QueueAdd(5);
            GUIElementRegistry::QueueRemove(5);
        }
        else
        {
            GUIElementRegistry::QueueRemove(5);
            GUIElementRegistry::QueueAdd(5);
        }
        GUIElementRegistry::ApplyPendingChanges();
        EXPECT_EQ(c.present, GUIElementRegistry::GetElements().count(5) == 1);
    }
}

TEST_F(GUIElementRegistryTest, AnElementIsKeptOnceAndRemovedOnce)
{
    GUIElementRegistry::QueueAdd(9);
    GUIElementRegistry::QueueAdd(9);
    GUIElementRegistry::ApplyPendingChanges();
    EXPECT_EQ(1u, GUIElementRegistry::GetElements().size());
    GUIElementRegistry::QueueRemove(9);
    // 4 was never added: removing it has to be harmless and must not disturb the removal of 9
    // queued just before.
    GUIElementRegistry::QueueRemove(4);
    GUIElementRegistry::ApplyPendingChanges();
    EXPECT_TRUE(GUIElementRegistry::GetElements().empty());
}
} // namespace
