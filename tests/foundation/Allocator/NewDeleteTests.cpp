// The global operators new and delete: they reach the manager under "NewDelete", and plain new
// throws std::bad_alloc when no memory is had.
#include "foundation/Allocator/BaseAllocator.h"
#include "foundation/Allocator/IphoneNewLabelAllocator.h"
#include "foundation/Allocator/MemoryManager.h"
#include "tests/foundation/Allocator/AllocatorTestPatterns.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

// Impossible sizes must come back as null, as from the system heap, rather than stop the process.
#if defined(ZZ_ASAN)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif
#if defined(ZZ_TSAN)
// The sanitizer runtime looks this hook up by its exact name while the process starts, so it needs
// C linkage and must stay outside the unnamed namespace below.
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace
{
BaseAllocator* NewDeleteAllocator() { return GetMemoryManager().GetAllocator(kMemNewDelete); }

TEST(NewDelete, PlainNewAndContainersReachTheNewDeleteAllocator)
{
    BaseAllocator* newDelete = NewDeleteAllocator();
    ASSERT_NE(newDelete, nullptr);
    EXPECT_STREQ(newDelete->GetName(), "IOS new_delete");

    // Three routes into the global operators: a new expression, and the standard allocator behind
    // a vector and a string.
    int* single = new int(5);
    std::vector<double> many(1000, 1.5);
    // 500 characters are far more than a string object can hold inside itself, so the text is on
    // the heap. A short string would keep its data on the stack, and the owner lookup would fail.
    std::string text(500, 'x');
    for (const void* p : {static_cast<const void*>(single), static_cast<const void*>(many.data()),
                          static_cast<const void*>(text.data())})
    {
        EXPECT_EQ(GetMemoryManager().GetAllocatorContainingPtr(p), newDelete);
        EXPECT_TRUE(IsAlignedTo(p, 16));
    }
    delete single;
    // The pointer serves only as an address to look up here; the memory behind it is gone.
    EXPECT_FALSE(newDelete->Contains(single));
}

TEST(NewDelete, AlignedNewHonoursTheAlignment)
{
    struct alignas(64) Wide
    {
        char bytes[64];
    };
    // An alignment of 64 is above what plain new guarantees, so the compiler picks the operator
    // new overloads that take std::align_val_t. The deletes below choose their aligned forms from
    // the same type.
    Wide* one = new Wide;
    Wide* array = new Wide[3];
    EXPECT_TRUE(IsAlignedTo(one, 64));
    EXPECT_TRUE(IsAlignedTo(array, 64));
    EXPECT_EQ(GetMemoryManager().GetAllocatorContainingPtr(one), NewDeleteAllocator());
    delete one;
    delete[] array;
}

TEST(NewDelete, ZeroSizeRequestsGiveDistinctBlocks)
{
    // The operators are called directly because a compiler may drop a matched new and delete
    // expression pair altogether.
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    void* c = ::operator new[](0);
    void* d = ::operator new(0, std::nothrow);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, d);
    // The cast is unchecked: it holds only while the allocator behind kMemNewDelete is of this
    // type.
    auto* newDelete = static_cast<IphoneNewLabelAllocator*>(NewDeleteAllocator());
    // Plain new asks for 4 bytes, nothrow new for the 0 bytes given.
    EXPECT_GE(newDelete->GetSystemBlockSize(a), 4u);
    EXPECT_TRUE(IsAlignedTo(a, 16));
    ::operator delete(a);
    ::operator delete(b);
    ::operator delete[](c);
    ::operator delete(d, std::nothrow);
}

TEST(NewDelete, BlocksDeletedOnAnotherThreadAreReleased)
{
    BaseAllocator* newDelete = NewDeleteAllocator();
    constexpr int kBlocks = 64;
    // Sizes nothing else in the test asks for, so that no freed address is handed out again
    // before it is checked.
    void* blocks[kBlocks] = {};
    bool allOwned = true;
    // The first thread has ended before the second one starts, so the blocks outlive the thread
    // that made them. The joins also make the plain writes to blocks and allOwned visible to the
    // reader without a lock.
    std::thread([&] {
        for (int i = 0; i < kBlocks; ++i)
        {
            // The sizes cycle through 700, 716, 732 and 748, sixteen blocks of each.
            blocks[i] = ::operator new(700 + (i % 4) * 16);
            allOwned = allOwned && GetMemoryManager().GetAllocatorContainingPtr(blocks[i]) == newDelete;
        }
    }).join();
    EXPECT_TRUE(allOwned);
    std::thread([&] {
        for (void* p : blocks)
            ::operator delete(p);
    }).join();
    // The lookups start only after the last delete, so each address is tested with the whole batch
    // released.
    for (void* p : blocks)
        EXPECT_EQ(GetMemoryManager().GetAllocatorContainingPtr(p), nullptr);
}

// Freeing under another label than the allocation's finds the owner, on the common paths too.
TEST(NewDelete, BlocksFreedUnderAnotherLabelReachTheirOwner)
{
    MemoryManager& manager = GetMemoryManager();
    for (size_t size : {size_t(48), size_t(900), size_t(6000)})
    {
        SCOPED_TRACE(size);
        void* newed = ::operator new(size);
        FreeWithLabel(newed, kMemDefault);
        EXPECT_EQ(manager.GetAllocatorContainingPtr(newed), nullptr);

        BaseAllocator* defaultAllocator = manager.GetAllocator(kMemDefault);
        // The count is taken before the allocation, so the comparison after the delete shows that
        // the owner's own bookkeeping went up and came back down.
        const int live = defaultAllocator->GetNumberOfAllocations();
        void* labelled = MallocWithLabel(size, 16, kMemDefault);
        EXPECT_EQ(manager.GetAllocatorContainingPtr(labelled), defaultAllocator);
        // Called through a pointer so that the compiler does not see the free.
        void (*volatile plainDelete)(void*) noexcept = static_cast<void (*)(void*) noexcept>(&::operator delete);
        plainDelete(labelled);
        EXPECT_EQ(manager.GetAllocatorContainingPtr(labelled), nullptr);
        EXPECT_EQ(defaultAllocator->GetNumberOfAllocations(), live);
    }
}

TEST(NewDelete, ImpossibleSizeThrowsBadAllocAfterTheReport)
{
    // Volatile hides the constant from the compiler, which could otherwise judge or remove the
    // call while compiling. 2^62 bytes is more than a process can address.
    volatile size_t impossible = size_t(1) << 62;
    LogCapture capture;
    EXPECT_THROW(static_cast<void>(::operator new(impossible)), std::bad_alloc);
    EXPECT_TRUE(capture.Contains("MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New\n"));
    // Each form is checked against an emptied capture, so an earlier report cannot satisfy a later
    // check.
    capture.Clear();
    EXPECT_THROW(static_cast<void>(::operator new[](impossible)), std::bad_alloc);
    EXPECT_TRUE(capture.Contains("Line:0 in Overloaded New[]\n"));
    capture.Clear();
    EXPECT_THROW(static_cast<void>(::operator new(impossible, std::align_val_t(64))), std::bad_alloc);
    EXPECT_TRUE(capture.Contains("with 64 alignment"));
    // The nothrow forms signal the same failure by returning null, so an exception escaping here
    // would fail the test.
    EXPECT_EQ(::operator new(impossible, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](impossible, std::align_val_t(32), std::nothrow), nullptr);
}

int s_NewHandlerCalls = 0;
// operator new calls the installed handler after a failed attempt and then tries again, until it
// succeeds or finds no handler. Removing itself is what ends that loop: attempt fails, handler
// runs and the count becomes 1, second attempt fails, no handler is left, std::bad_alloc is
// thrown.
void CountingNewHandler()
{
    ++s_NewHandlerCalls;
    std::set_new_handler(nullptr);
}

TEST(NewDelete, NewHandlerRunsBeforeBadAlloc)
{
    volatile size_t impossible = size_t(1) << 62;
    LogCapture capture;
    s_NewHandlerCalls = 0;
    std::set_new_handler(CountingNewHandler);
    EXPECT_THROW(static_cast<void>(::operator new(impossible)), std::bad_alloc);
    EXPECT_EQ(s_NewHandlerCalls, 1);
    // This also shows that no handler is left installed for the tests that run later in the
    // process.
    EXPECT_EQ(std::get_new_handler(), nullptr);
}
} // namespace
