// DynamicArray: capacity growth, exact reservation, borrowed storage (never freed, copied
// before it grows), clearing, aliasing inserts and failures that leave the array as it was.
#include "foundation/Allocator/DynamicArray.h"

#include "foundation/Allocator/BaseAllocator.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Copies into a vector so that a failed EXPECT_EQ compares and prints whole contents.
std::vector<int32_t> Items(const DynamicArray<int32_t>& array) { return {array.begin(), array.end()}; }

// The label's allocator serves other code as well, so tests compare this figure with one taken
// earlier and not with zero.
size_t LabelBytes(MemoryLabel label) { return GetMemoryManager().GetAllocator(label)->GetAllocatedMemorySize(); }
} // namespace

TEST(DynamicArray, AppendingDoublesFromOneAndReserveIsExact)
{
    DynamicArray<int32_t> array(kMemDynamicArray);
    std::vector<size_t> capacities;
    for (int32_t i = 0; i < 9; ++i)
    {
        ASSERT_TRUE(array.PushBack(i));
        capacities.push_back(array.Capacity());
    }
    // Growth happens when a push meets a full array: the pushes that bring the size to 1, 2, 3, 5
    // and 9 give capacities 1, 2, 4, 8 and 16.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_TRUE(array.Reserve(37));
    EXPECT_EQ(array.Capacity(), 37u);
    EXPECT_TRUE(array.Reserve(20)); // never shrinks
    EXPECT_EQ(array.Capacity(), 37u);
    EXPECT_EQ(Items(array), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // Growing from 9 to 11 items fills the two new ones, at 9 and 10, with the given value.
    ASSERT_TRUE(array.Resize(11, -1));
    EXPECT_EQ(array.Back(), -1);
    EXPECT_EQ(array[9], -1);
    // The end index is exclusive: items 2 to 8 go, and the two -1 items close up behind 0 and 1.
    array.Erase(2, 9);
    EXPECT_EQ(Items(array), (std::vector<int32_t>{0, 1, -1, -1}));
    ASSERT_TRUE(array.Insert(1, array[3])); // the value lives inside the array
    EXPECT_EQ(Items(array), (std::vector<int32_t>{0, -1, 1, -1, -1}));
    // The source range lies in the array being assigned, so its items must survive until they have
    // been moved to the front.
    ASSERT_TRUE(array.Assign(array.begin() + 1, array.begin() + 3));
    EXPECT_EQ(Items(array), (std::vector<int32_t>{-1, 1}));
}

TEST(DynamicArray, BorrowedStorageIsCopiedBeforeGrowingAndNeverFreed)
{
    int32_t external[3] = {7, 8, 9};
    const size_t before = LabelBytes(kMemUtility);
    {
        DynamicArray<int32_t> array(kMemUtility);
        // Capacity equals the count of borrowed items, which leaves no spare slot, so the next
        // push has to leave the borrowed storage.
        array.AssignExternal(external, 3);
        EXPECT_FALSE(array.OwnsData());
        EXPECT_EQ(array.Capacity(), 3u);
        EXPECT_EQ(array.Data(), external);
        array[0] = 70; // in place: the borrowed items themselves
        EXPECT_EQ(external[0], 70);

        ASSERT_TRUE(array.PushBack(10));
        EXPECT_TRUE(array.OwnsData());
        EXPECT_NE(array.Data(), external);
        EXPECT_EQ(Items(array), (std::vector<int32_t>{70, 8, 9, 10}));
        // Doubling starts from the borrowed capacity of 3, not from 1.
        EXPECT_EQ(array.Capacity(), 6u);
        EXPECT_GT(LabelBytes(kMemUtility), before);
        array[1] = 80;
        EXPECT_EQ(external[1], 8) << "the copy is the array's own";
    }
    EXPECT_EQ(LabelBytes(kMemUtility), before) << "the owned copy is freed, the borrowed items are not";
    LogCapture capture;
    {
        DynamicArray<int32_t> array(kMemUtility);
        array.AssignExternal(external, 3);
        // Erasing does not need to grow, so it works in the borrowed storage: {70, 8, 9} shifts
        // down and external[0] becomes 8, as checked at the end.
        array.Erase(0, 1);
        array.Clear();
        EXPECT_EQ(array.Data(), nullptr);
    } // a free of the stack array would be reported as memory of no allocator
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(external[0], 8);
}

TEST(DynamicArray, ClearFreesAndFailuresLeaveTheArrayAsItWas)
{
    DynamicArray<int32_t> array(kMemDynamicArray);
    ASSERT_TRUE(array.Resize(5, 3));
    const int32_t* data = array.Data();
    // The size_t operand makes the sum a size_t, so one past the maximum cannot wrap around to a
    // small count that would be accepted.
    EXPECT_FALSE(array.Reserve(DynamicArray<int32_t>::kMaxCount + size_t(1)));
    EXPECT_FALSE(array.Resize(size_t(1) << 40));
    // The same pointer, size and capacity show that both requests were refused before the old
    // storage was touched.
    EXPECT_EQ(array.Data(), data);
    EXPECT_EQ(array.Size(), 5u);
    EXPECT_EQ(array.Capacity(), 5u);

    array.Clear();
    EXPECT_EQ(array.Size(), 0u);
    EXPECT_EQ(array.Capacity(), 0u);
    EXPECT_EQ(array.Data(), nullptr);

    DynamicArray<int32_t> copy(kMemUtility);
    ASSERT_TRUE(array.PushBack(4));
    // Assignment copies the items but not the label, so the copy's memory stays with kMemUtility
    // although the source uses kMemDynamicArray.
    copy = array;
    EXPECT_EQ(copy.Label(), kMemUtility) << "a copy keeps its own label";
    EXPECT_EQ(Items(copy), (std::vector<int32_t>{4}));
    // Moving, in contrast, gives the new array the label of its source.
    DynamicArray<int32_t> moved(std::move(copy));
    EXPECT_EQ(moved.Label(), kMemUtility);
    EXPECT_EQ(Items(moved), (std::vector<int32_t>{4}));
}
