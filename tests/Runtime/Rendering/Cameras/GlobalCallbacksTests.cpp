// Callback lists, the module table and the constant name table behind interned names.
#include "Runtime/BaseClasses/InternedString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Rendering/NameTable.h"

#include <gtest/gtest.h>

namespace
{
int s_Calls = 0;
void Count() { ++s_Calls; }
// Adds 2 where Count adds 1, so the total tells which of them ran.
void CountTwice() { s_Calls += 2; }
int s_Initialized = 0;
void MarkInitialized() { ++s_Initialized; }
} // namespace

TEST(GlobalCallbacksTest, FullListIgnoresMoreAndUnregisterClearsEverySlot)
{
    CallbackArray list;
    for (int i = 0; i < CallbackArray::kSlotCount; ++i)
        list.Register(&Count);
    // The list is full, so this is dropped; had it been taken, the sum would be the slot count
    // plus 2.
    list.Register(&CountTwice);
    s_Calls = 0;
    list.Invoke();
    EXPECT_EQ(CallbackArray::kSlotCount, s_Calls);
    // One call clears all the slots holding this function, and the next registration shows that
    // they can be used again.
    list.Unregister(&Count);
    s_Calls = 0;
    list.Invoke();
    EXPECT_EQ(0, s_Calls);
    list.Register(&CountTwice);
    list.Invoke();
    EXPECT_EQ(2, s_Calls);
}

TEST(GlobalCallbacksTest, ModulesRegisterBuiltinsFirstThenInitialiseInOrder)
{
    // The table is global, so the test starts from an empty one to get exact counts.
    ClearModuleCallbacks();
    InitializeModules();
    EXPECT_EQ(7, GetRegisteredModuleCount());
    // Either callback of a module may be null.
    RegisterModuleCallbacks({nullptr, &MarkInitialized});
    s_Initialized = 0;
    InitializeModules();
    // A second initialisation does not add the built-in modules again: 7 plus the one above.
    EXPECT_EQ(8, GetRegisteredModuleCount());
    EXPECT_EQ(1, s_Initialized);
    ClearModuleCallbacks();
}

TEST(NameTableTest, TableNamesAreSharedAndOthersAreCopies)
{
    NameTable::Cleanup();
    NameTable::Initialize();
    InternedString empty;
    empty.Assign("", kMemBaseObject);
    EXPECT_FALSE(empty.IsHeapCopy());
    InternedString text;
    text.Assign("TextMesh", kMemBaseObject);
    EXPECT_FALSE(text.IsHeapCopy());
    // Compares pointers: the string refers to the table's own text.
    EXPECT_EQ(NameTable::Find("TextMesh"), text.c_str());
    InternedString a, b;
    a.Assign("Player", kMemBaseObject);
    b.Assign("Player", kMemBaseObject);
    EXPECT_TRUE(a.IsHeapCopy());
    // Equal text assigned separately gives separate buffers, whereas the copy constructor below
    // shares one and counts the reference.
    EXPECT_NE(a.c_str(), b.c_str());
    InternedString copy(a);
    EXPECT_EQ(a.c_str(), copy.c_str());
    EXPECT_EQ(2u, copy.GetReferenceCount());
    a.Assign("", kMemBaseObject);
    EXPECT_STREQ("Player", copy.c_str());
    // Reassigning the source gave up its reference, 2 down to 1, and left the shared text intact.
    EXPECT_EQ(1u, copy.GetReferenceCount());
}
