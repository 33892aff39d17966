// The run-time initialisation and clean-up table.
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The callbacks take no arguments, so they record their calls here, two characters each: the kind
// and then the tag.
std::string gCalls;

// Each tag makes a separate function, so the log shows which registration ran and when.
template <char Tag>
void Initialize() { gCalls += 'i'; gCalls += Tag; }
template <char Tag>
void Cleanup() { gCalls += 'c'; gCalls += Tag; }

class RuntimeInitialize : public testing::Test
{
protected:
    // The log is global and would otherwise still hold the calls of the previous test.
    void SetUp() override { gCalls.clear(); }
    // Each test gets its own table, which keeps these entries out of the process-wide one.
    std::unique_ptr<RuntimeInitializeTable> m_Table = std::make_unique<RuntimeInitializeTable>();
};

TEST_F(RuntimeInitialize, EmptyTableDoesNothing)
{
    m_Table->ExecuteInitializations();
    m_Table->ExecuteCleanup();
    EXPECT_EQ(gCalls, "");
    EXPECT_EQ(m_Table->GetCount(), 0u);
}

TEST_F(RuntimeInitialize, SetUpsRunByOrderAndCleanUpsInReverse)
{
    m_Table->Register(Initialize<'5'>, Cleanup<'5'>, 5);
    m_Table->Register(Initialize<'1'>, Cleanup<'1'>, 1);
    // A null callback is skipped, not called: x leaves no mark in the set-up log and y none in the
    // clean-up log.
    m_Table->Register(nullptr, Cleanup<'x'>, 2); // clean-up only
    m_Table->Register(Initialize<'3'>, Cleanup<'3'>, 3);
    m_Table->Register(Initialize<'y'>, nullptr, 4); // set-up only
    m_Table->ExecuteInitializations();
    EXPECT_EQ(gCalls, "i1i3iyi5");
    gCalls.clear();
    m_Table->ExecuteCleanup();
    EXPECT_EQ(gCalls, "c5c3cxc1");
}

TEST_F(RuntimeInitialize, FullTableRefusesWithAnError)
{
    // Entries with two null callbacks still take up a slot, so they fill the table without adding
    // anything to the log.
    for (size_t i = 0; i < RuntimeInitializeTable::kCapacity; ++i)
        ASSERT_TRUE(m_Table->Register(nullptr, nullptr, 0));
    LogCapture capture;
    EXPECT_FALSE(m_Table->Register(Initialize<'z'>, nullptr, 0));
    EXPECT_TRUE(capture.Contains("table is full"));
    // An empty log shows that the refused entry was not stored.
    m_Table->ExecuteInitializations();
    EXPECT_EQ(gCalls, "");
}

TEST_F(RuntimeInitialize, ProcessTableRegistrationReturnsTheOwner)
{
    // Static, because the registration stays in the process table after the test ends.
    static int owner;
    // Other code may have registered already, so only the increase by one is checked.
    const size_t before = GetRuntimeInitializeTable().GetCount();
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup(&owner, nullptr, nullptr), &owner);
    EXPECT_EQ(GetRuntimeInitializeTable().GetCount(), before + 1);
}
} // namespace
