// The memory manager: label routing, alignment, the installation life cycle, moves between
// allocators, failures and the out-of-memory report, system-heap blocks, external allocations.
#include "foundation/Allocator/BaseAllocator.h"
#include "foundation/Allocator/DynamicHeapAllocator.h"
#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Allocator/TLSAllocator.h"
#include "foundation/Allocator/ZozezDefaultAllocator.h"
#include "tests/foundation/Allocator/AllocatorTestPatterns.h"
#include "foundation/Logging/LogAssert.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>

namespace
{
// Made during static initialisation, before the test main installs the main allocators.
struct PreInstallBlocks
{
    // Recorded in the constructor because the manager is active by the time a test could ask.
    bool managerWasActive;
    void* block;
    int* newed;
    PreInstallBlocks()
    {
        managerWasActive = GetMemoryManager().IsActive();
        block = MallocWithLabel(100, 16, kMemBaseObject);
        FillAllocatorPattern(block, 100, 11);
        newed = new int(7);
    }
};
// There is no destructor to release the two blocks; the first test below does that.
PreInstallBlocks s_PreInstallBlocks;

// Names the owner found from the address alone. A pointer without an owner gives a real string, so
// a string comparison never receives null.
const char* OwnerName(const void* p)
{
    BaseAllocator* owner = GetMemoryManager().GetAllocatorContainingPtr(p);
    return owner ? owner->GetName() : "none";
}

TEST(MemoryManager, BlocksFromBeforeInstallationAreFreedWithAnyLabel)
{
    MemoryManager& manager = GetMemoryManager();
    EXPECT_FALSE(s_PreInstallBlocks.managerWasActive);
    ASSERT_TRUE(manager.IsActive());
    BaseAllocator* fallback = manager.GetFallbackAllocator();
    EXPECT_EQ(manager.GetAllocatorContainingPtr(s_PreInstallBlocks.block), fallback);
    EXPECT_EQ(manager.GetAllocatorContainingPtr(s_PreInstallBlocks.newed), fallback);
    EXPECT_TRUE(CheckAllocatorPattern(s_PreInstallBlocks.block, 100, 11));

    const int liveBefore = fallback->GetNumberOfAllocations();
    const size_t requestedBefore = fallback->GetAllocatedMemorySize();
    // The label is wrong on purpose: kMemTexture now leads to ALLOC_GFX, but the block came from
    // the fallback allocator and has to be returned there.
    FreeWithLabel(s_PreInstallBlocks.block, kMemTexture);
    delete s_PreInstallBlocks.newed;
    EXPECT_EQ(fallback->GetNumberOfAllocations(), liveBefore - 2);
    // Requested bytes are counted without overhead, so the figure falls by exactly the 100 bytes
    // and the one int.
    EXPECT_EQ(fallback->GetAllocatedMemorySize(), requestedBefore - 100 - sizeof(int));
}

// A label and the name of the allocator expected to serve it.
struct RouteCase
{
    MemoryLabel label;
    const char* allocator;
};

TEST(MemoryManager, LabelsReachTheirAllocators)
{
    // Several labels share one allocator, so a label cannot be worked out from a block's owner.
    // kMemTempAlloc reaches the thread's own stack because this thread has been initialised.
    const RouteCase cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"},        {kMemSTL, "ALLOC_DEFAULT"},
        {kMemTempOverflow, "ALLOC_DEFAULT"},   {kMemManager, "ALLOC_DEFAULT"},
        {kMemNewDelete, "IOS new_delete"},     {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemDynamicGeometry, "ALLOC_GFX"},    {kMemVertexData, "ALLOC_GFX"},
        {kMemImmediateGeometry, "ALLOC_GFX"},  {kMemGeometry, "ALLOC_GFX"},
        {kMemBatchedGeometry, "ALLOC_GFX"},    {kMemTexture, "ALLOC_GFX"},
        {kMemProfiler, "ALLOC_PROFILER"},      {kMemMemoryProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"}, {kMemStaticString, "ALLOC_FALLBACK"},
        {kMemTempAlloc, "ALLOC_TEMP_THREAD"},  {kMemWinRTTLS, "ALLOC_DEFAULT"},
    };
    for (const RouteCase& c : cases)
    {
        SCOPED_TRACE(GetMemoryLabelName(c.label));
        ASSERT_NE(GetMemoryManager().GetAllocator(c.label), nullptr);
        EXPECT_STREQ(GetMemoryManager().GetAllocator(c.label)->GetName(), c.allocator);
        void* p = MallocWithLabel(40, 16, c.label);
        ASSERT_NE(p, nullptr);
        // The routing is checked a second time from the pointer, which shows that the block really
        // came from the allocator the label names.
        EXPECT_STREQ(OwnerName(p), c.allocator);
        FreeWithLabel(p, c.label);
    }
    // Neither the no-label value nor an unregistered custom number has an allocator to return.
    EXPECT_EQ(GetMemoryManager().GetAllocator(kMemNoLabel), nullptr);
    EXPECT_EQ(GetMemoryManager().GetAllocator(200), nullptr);
}

TEST(MemoryManager, AlignmentIsRoundedToSixteenOrMore)
{
    const MemoryLabel labels[] = {kMemDefault, kMemTempAlloc, kMemNewDelete, kMemBaseObject, kMemStaticString};
    // Pairs of requested and expected alignment. Anything below 16, including 0, becomes 16, and a
    // value that is not a power of two goes up to the next one, so 48 becomes 64.
    const size_t alignments[][2] = {{0, 16}, {1, 16}, {4, 16}, {16, 16}, {32, 32}, {48, 64}, {64, 64}, {4096, 4096}};
    for (MemoryLabel label : labels)
    {
        for (const auto& a : alignments)
        {
            SCOPED_TRACE(std::string(GetMemoryLabelName(label)) + " " + std::to_string(a[0]));
            EXPECT_EQ(MemoryManager::RoundAlignment(a[0]), a[1]);
            void* p = MallocWithLabel(24, a[0], label);
            ASSERT_NE(p, nullptr);
            // Checks the address as well as the rounding function, for allocators that each place
            // their blocks in their own way.
            EXPECT_TRUE(IsAlignedTo(p, a[1]));
            FreeWithLabel(p, label);
        }
    }
}

TEST(MemoryManager, TempAllocWithoutThreadAllocatorIsServedAsDefault)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* defaultAllocator = manager.GetAllocator(kMemDefault);
    std::string ownerName;
    bool stillOwned = true;
    int liveDuring = 0;
    const int liveBefore = defaultAllocator->GetNumberOfAllocations();
    // This thread never calls ThreadInitialize, so it has no temp stack and its temp request has
    // to be served elsewhere.
    std::thread([&] {
        void* p = MallocWithLabel(100, 16, kMemTempAlloc);
        ownerName = OwnerName(p);
        // Read before the free, so the extra block is visible in the count.
        liveDuring = defaultAllocator->GetNumberOfAllocations();
        FreeWithLabel(p, kMemTempAlloc);
        stillOwned = defaultAllocator->Contains(p);
    }).join();
    // The results were copied out of the thread and are checked after the join.
    EXPECT_EQ(ownerName, "ALLOC_DEFAULT");
    EXPECT_EQ(liveDuring, liveBefore + 1);
    EXPECT_FALSE(stillOwned);
    EXPECT_EQ(defaultAllocator->GetNumberOfAllocations(), liveBefore);

    // On a thread with a stack the same request stays in the stack.
    void* p = MallocWithLabel(100, 16, kMemTempAlloc);
    // The calling thread has a temp stack, so this block lies in it and the default allocator is
    // not involved.
    EXPECT_EQ(manager.GetAllocatorContainingPtr(p), manager.GetTempAllocator());
    FreeTempMemory(p);
}

TEST(MemoryManager, ReallocationWithAnotherLabelMovesTheBlock)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* defaultAllocator = manager.GetAllocator(kMemDefault);
    // One size shrinks the 64-byte block and one grows it. Shrinking could be done in place, but
    // the new label belongs to another allocator, so both must move.
    const size_t sizes[] = {32, 256};
    for (size_t newSize : sizes)
    {
        SCOPED_TRACE(newSize);
        const int defaultLive = defaultAllocator->GetNumberOfAllocations();
        void* p = MallocWithLabel(64, 16, kMemDefault);
        FillAllocatorPattern(p, 64, 12);
        void* q = ReallocWithLabel(p, newSize, 16, kMemBaseObject);
        ASSERT_NE(q, nullptr);
        EXPECT_STREQ(OwnerName(q), "ALLOC_GAMEOBJECT");
        // Only the bytes present in both blocks are defined: 32 when shrinking and 64 when
        // growing.
        EXPECT_TRUE(CheckAllocatorPattern(q, newSize < 64 ? newSize : 64, 12));
        // The count is back where it was before the block was made, so the move also freed the
        // original.
        EXPECT_EQ(defaultAllocator->GetNumberOfAllocations(), defaultLive);
        FreeWithLabel(q, kMemDefault); // freed under another label: found by search
        EXPECT_STREQ(OwnerName(q), "none");
    }

    // A temp block moves out of the stack the same way.
    void* t = MallocWithLabel(48, 16, kMemTempAlloc);
    FillAllocatorPattern(t, 48, 13);
    void* u = ReallocWithLabel(t, 96, 16, kMemNewDelete);
    EXPECT_STREQ(OwnerName(u), "IOS new_delete");
    EXPECT_TRUE(CheckAllocatorPattern(u, 48, 13));
    // After the move the stack must no longer claim the old address, or the block would have been
    // copied without being released.
    EXPECT_FALSE(manager.GetTempAllocator()->Contains(t));
    FreeWithLabel(u, kMemNewDelete);
}

// The label a block is made with and the one it is resized with; where they lead to different
// allocators, the resize is a move.
struct FailedReallocCase
{
    MemoryLabel allocatedAs;
    MemoryLabel reallocatedAs;
};

TEST(MemoryManager, FailedReallocationKeepsTheOldBlock)
{
    const FailedReallocCase cases[] = {
        {kMemDefault, kMemDefault},     // same allocator
        {kMemDefault, kMemBaseObject},  // move refused
        {kMemTempAlloc, kMemTempAlloc}, // stack, then default, both refuse
        {kMemStaticString, kMemStaticString},
    };
    for (const FailedReallocCase& c : cases)
    {
        SCOPED_TRACE(GetMemoryLabelName(c.reallocatedAs));
        void* p = MallocWithLabel(80, 16, c.allocatedAs);
        FillAllocatorPattern(p, 80, 14);
        // Looked up before the resize, so the same owner can be demanded afterwards.
        BaseAllocator* owner = GetMemoryManager().GetAllocatorContainingPtr(p);
        LogCapture capture;
        // 2 to the 31st bytes is beyond what these allocators accept, so the failure does not
        // depend on how much memory the machine has. The option asks for a silent null, hence the
        // empty log.
        EXPECT_EQ(ReallocWithLabel(p, size_t(1) << 31, 16, c.reallocatedAs, kAllocateOptionReturnNullIfOutOfMemory),
                  nullptr);
        EXPECT_EQ(capture.Text(), "");
        EXPECT_EQ(GetMemoryManager().GetAllocatorContainingPtr(p), owner);
        EXPECT_TRUE(CheckAllocatorPattern(p, 80, 14));
        // The recorded size must still be 80; a new size written before the request is known to
        // succeed would show here.
        EXPECT_EQ(owner->GetPtrSize(p), 80u);
        FreeWithLabel(p, c.allocatedAs);
    }
}

// Builds the report's overview from live figures, so nothing that changes them may happen between
// this call and the failing request it is compared with. The space before each line's final
// newline is part of the format.
std::string ExpectedOverview()
{
    MemoryManager& manager = GetMemoryManager();
    std::string text = "Memory overview\n\n";
    // Follows the order of registration, which is the order the report prints.
    for (int i = 0; i < manager.GetRegisteredAllocatorCount(); ++i)
    {
        const BaseAllocator* a = manager.GetRegisteredAllocator(i);
        char line[256];
        std::snprintf(line, sizeof(line), "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->GetName(),
                      a->GetAllocatedMemorySize(), a->GetPeakAllocatedMemorySize(), a->GetReservedSizeTotal());
        text += line;
    }
    return text;
}

// The last two fields hold what the report prints, which can differ from the request: the
// alignment after rounding and the label after falling back.
struct OutOfMemoryCase
{
    MemoryLabel label;
    size_t alignment;
    const char* labelName;
    int printedAlignment;
};

TEST(MemoryManager, FailedAllocationReportsWithMemoryOverview)
{
    const char* names[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    // An ASSERT, because the loop below reads the entries 0 to 4. The fallback and temp allocators
    // are not registered, so the overview does not list them.
    ASSERT_EQ(GetMemoryManager().GetRegisteredAllocatorCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(GetMemoryManager().GetRegisteredAllocator(i)->GetName(), names[i]);

    // 200 has no built-in name and prints as Custom. Alignments 1 and 48 print as 16 and 64, so
    // the report shows the rounded value and not the one requested.
    const OutOfMemoryCase cases[] = {
        {200, 1, "Custom", 16},
        {kMemDefault, 32, "Default", 32},
        {kMemTempAlloc, 16, "Default", 16}, // temp requests fall back to Default
        {kMemTexture, 48, "Texture", 64},
    };
    for (const OutOfMemoryCase& c : cases)
    {
        SCOPED_TRACE(c.labelName);
        // 2 to the 40th is the 1099511627776 written out in the expected text, far above the
        // accepted size, so each row fails.
        const size_t size = size_t(1) << 40;
        std::string expected = "Could not allocate memory: System out of memory!\n"
                               "Trying to allocate: 1099511627776B with " +
                               std::to_string(c.printedAlignment) + " alignment. MemoryLabel: " + c.labelName +
                               "\nAllocation happend at: Line:77 in some/file.cpp\n" + ExpectedOverview();
        LogCapture capture;
        // The file name and line are passed in as plain arguments and must come back in the
        // report's "Line:77 in some/file.cpp".
        EXPECT_EQ(MallocWithLabel(size, c.alignment, c.label, 0, "some/file.cpp", 77), nullptr);
        const auto entries = capture.Entries();
        // One failure produces two log entries: the message alone, then the same message with a
        // file and line trailer. The ASSERT protects the indexing below.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].level, kConsolePlain);
        EXPECT_EQ(entries[0].text, expected);
        EXPECT_EQ(entries[1].text, expected + "\n \n(Filename:  Line: 920)\n\n");

        // Drops the report just checked, so the empty text afterwards speaks for the silent
        // request alone.
        capture.Clear();
        EXPECT_EQ(MallocWithLabel(size, c.alignment, c.label, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
        EXPECT_EQ(capture.Text(), "");
    }
}

TEST(MemoryManager, RequestsBeyondThirtyOneBitsAreRefusedNotTruncated)
{
    const MemoryLabel labels[] = {kMemDefault, kMemBaseObject, kMemTempAlloc, kMemStaticString, kMemTexture};
    for (MemoryLabel label : labels)
    {
        SCOPED_TRACE(GetMemoryLabelName(label));
        // This is the first size that does not fit into a signed 32-bit integer, whose largest
        // value is 2147483647.
        EXPECT_EQ(MallocWithLabel(size_t(1) << 31, 16, label, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
        // Cut to 32 bits this size would become 16, and the caller would get a tiny block for a
        // request of over 4 GB. Only a check on the full width refuses it.
        EXPECT_EQ(MallocWithLabel((size_t(1) << 32) + 16, 16, label, kAllocateOptionReturnNullIfOutOfMemory),
                  nullptr);
    }
}

// Bytes the system heap hands out at present.
long long SystemHeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // glibc counts blocks inside its arenas and blocks mapped directly from the system separately,
    // and a 1 MB block can be of either kind, so both are added. The result is signed because
    // callers subtract two readings.
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// A block none of the manager's allocators owns is the system heap's: freed there, and moved
// out of it (with its contents) by a reallocation.
TEST(MemoryManager, SystemHeapBlocksGoBackToTheSystemHeap)
{
    constexpr size_t kLarge = 1 << 20;
    LogCapture capture;
    void* large = std::malloc(kLarge);
    ASSERT_NE(large, nullptr);
    // If a manager allocator owned this block, the free below would go there and the test would
    // prove nothing about the system heap.
    ASSERT_EQ(GetMemoryManager().GetAllocatorContainingPtr(large), nullptr);
    std::memset(large, 1, kLarge);
    long long before = SystemHeapInUse();
    FreeWithLabel(large, kMemDefault);
    // Half the block size is enough to prove the release and leaves room for other system-heap
    // activity between the two readings.
    EXPECT_GE(before - SystemHeapInUse(), static_cast<long long>(kLarge / 2)) << "released to the system heap";

    struct MoveCase
    {
        size_t oldSize;
        size_t newSize;
        MemoryLabel label;
    };
    // A shrink, a growth and a large shrink. None may be resized in place, because the result has
    // to belong to the label's allocator.
    const MoveCase cases[] = {{100, 64, kMemBaseObject}, {40, 4096, kMemDefault}, {kLarge, 256, kMemTexture}};
    for (const MoveCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.oldSize) + " -> " + std::to_string(c.newSize));
        void* old = std::malloc(c.oldSize);
        ASSERT_NE(old, nullptr);
        FillAllocatorPattern(old, c.oldSize, 9);
        before = SystemHeapInUse();
        void* moved = ReallocWithLabel(old, c.newSize, 16, c.label);
        ASSERT_NE(moved, nullptr);
        // The owner must be the allocator of the new label, so from here on the block is an
        // ordinary managed one.
        EXPECT_EQ(GetMemoryManager().GetAllocatorContainingPtr(moved), GetMemoryManager().GetAllocator(c.label));
        EXPECT_TRUE(CheckAllocatorPattern(moved, std::min(c.oldSize, c.newSize), 9));
        // The small rows are not measured: releasing 40 or 100 bytes could not be told apart from
        // other heap activity.
        if (c.oldSize >= kLarge)
        {
            EXPECT_GE(before - SystemHeapInUse(), static_cast<long long>(kLarge / 2)) << "the old block is released";
        }
        FreeWithLabel(moved, c.label);
    }
    EXPECT_EQ(capture.Text(), "");
}

// Small and large sizes, alignments at and above 16: the figures of the label's allocator follow
// each block, and a freed block is gone from it.
TEST(MemoryManager, DefaultFiguresFollowEachBlock)
{
    struct SizeCase
    {
        size_t size;
        size_t alignment;
    };
    // The rows cover a one-byte block, an alignment of 0, two neighbouring sizes, a larger block
    // and an alignment above 16.
    const SizeCase cases[] = {{1, 16}, {24, 0}, {1037, 16}, {1038, 16}, {5000, 16}, {100, 64}};
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemDefault);
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.alignment));
        // Read anew for each row, because the allocator is shared and may already hold other
        // blocks.
        const size_t requested = allocator->GetAllocatedMemorySize();
        const size_t reserved = allocator->GetReservedSizeTotal();
        const int live = allocator->GetNumberOfAllocations();
        void* p = MallocWithLabel(c.size, c.alignment, kMemDefault);
        ASSERT_NE(p, nullptr);
        // Overhead is a fixed 19 bytes whatever the alignment: the 100-byte block aligned to 64
        // also reserves 119.
        EXPECT_EQ(allocator->GetReservedSizeTotal(), reserved + c.size + 19);
        EXPECT_TRUE(IsAlignedTo(p, c.alignment < 16 ? 16 : c.alignment));
        EXPECT_TRUE(allocator->Contains(p));
        EXPECT_EQ(allocator->GetPtrSize(p), c.size);
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), requested + c.size);
        EXPECT_EQ(allocator->GetNumberOfAllocations(), live + 1);
        FillAllocatorPattern(p, c.size, 5);
        EXPECT_TRUE(CheckAllocatorPattern(p, c.size, 5));
        FreeWithLabel(p, kMemDefault);
        EXPECT_FALSE(allocator->Contains(p));
        // Must return to the starting value, so the free takes off the same size that the
        // allocation added.
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), requested);
        EXPECT_EQ(allocator->GetNumberOfAllocations(), live);

        // Both blocks are live at once, so equal addresses would mean that one piece of memory was
        // handed out twice.
        void* a = MallocWithLabel(c.size, c.alignment, kMemDefault);
        void* b = MallocWithLabel(c.size, c.alignment, kMemDefault);
        EXPECT_NE(a, b);
        FreeWithLabel(a, kMemDefault);
        FreeWithLabel(b, kMemDefault);
    }
}

TEST(MemoryManager, CustomLabelsRouteToTheirAllocator)
{
    // A manager of the test's own, never initialised, so the custom label does not touch the one
    // the process uses.
    MemoryManager manager;
    ZozezDefaultAllocator<LowLevelAllocator> custom("custom");
    // Built-in labels cannot be redirected; numbers in the custom range can, and one that was
    // never set, such as 301, has no allocator.
    EXPECT_FALSE(manager.SetCustomAllocator(kMemDefault, &custom));
    EXPECT_TRUE(manager.SetCustomAllocator(300, &custom));
    EXPECT_EQ(manager.GetAllocator(300), &custom);
    EXPECT_EQ(manager.GetAllocator(301), nullptr);
    // Before installation everything goes to the fallback; the search still finds custom blocks.
    void* p = custom.Allocate(16, 16);
    EXPECT_EQ(manager.GetAllocatorContainingPtr(p), &custom);
    // The block was made directly on the custom allocator, and freeing it through the manager must
    // bring that allocator's count back to zero.
    manager.Deallocate(p, 300);
    EXPECT_EQ(custom.GetNumberOfAllocations(), 0);
}

TEST(MemoryManager, InstallationAndShutdownLifeCycle)
{
    LogCapture capture; // installing a second manager reports the TLS one-instance rule
    auto manager = std::make_unique<MemoryManager>();
    EXPECT_FALSE(manager->IsActive());
    EXPECT_EQ(manager->GetTempAllocator(), nullptr);
    // Until installation the labels lead to the fallback allocator, so memory can be requested
    // before anything is set up.
    EXPECT_EQ(manager->GetAllocator(kMemBaseObject), manager->GetFallbackAllocator());
    // Kept across the installation on purpose, to be freed once its label leads somewhere else.
    void* early = manager->Allocate(64, 16, kMemBaseObject);
    // Not active: even impossible requests fail quietly.
    EXPECT_EQ(manager->Allocate(size_t(1) << 40, 16, kMemDefault), nullptr);
    EXPECT_EQ(capture.Count("Could not allocate memory"), 0);

    // The first call on a manager installs the main allocators and makes this thread's temp stack.
    // The size passed is 0, and the stack gets the main thread's default size, as checked below.
    manager->ThreadInitialize(0);
    EXPECT_TRUE(manager->IsActive());
    EXPECT_TRUE(manager->AreMainAllocatorsInstalled());
    EXPECT_EQ(manager->GetRegisteredAllocatorCount(), 5);
    EXPECT_EQ(capture.Count("Only one instance of the TLS allocator"), 1);
    ASSERT_NE(manager->GetTempAllocator(), nullptr);
    EXPECT_EQ(manager->GetTempAllocator()->GetReservedSizeTotal(), MemoryManager::kMainThreadTempBlockSize);
    EXPECT_EQ(manager->GetAllocator(kMemStaticString), manager->GetFallbackAllocator());

    // The label no longer matches and the routing has changed since the allocation, yet the block
    // must go back to the fallback allocator, whose reserved size then drops to zero.
    manager->Deallocate(early, kMemTexture);
    EXPECT_EQ(manager->GetFallbackAllocator()->GetReservedSizeTotal(), 0u);
    void* temp = manager->Allocate(100, 16, kMemTempAlloc);
    EXPECT_EQ(manager->GetAllocatorContainingPtr(temp), manager->GetTempAllocator());
    manager->Deallocate(temp, kMemTempAlloc);
    manager->FrameMaintenance(false);

    // Called by the thread that installed the allocators, this takes the manager out of service:
    // the registered list is emptied and the labels lead to the fallback again.
    manager->ThreadCleanup();
    EXPECT_FALSE(manager->IsActive());
    // This flag stays set after the clean-up, which tells a manager that was shut down from one
    // never installed and keeps the next ThreadInitialize from installing again.
    EXPECT_TRUE(manager->AreMainAllocatorsInstalled());
    EXPECT_EQ(manager->GetRegisteredAllocatorCount(), 0);
    EXPECT_EQ(manager->GetTempAllocator(), nullptr);
    EXPECT_EQ(manager->GetAllocator(kMemBaseObject), manager->GetFallbackAllocator());

    // A later initialisation does not install again.
    manager->ThreadInitialize(0);
    EXPECT_FALSE(manager->IsActive());
    EXPECT_EQ(manager->GetRegisteredAllocatorCount(), 0);
    // With neither a temp stack nor a default allocator in service, a temp request ends up in the
    // fallback as well.
    void* after = manager->Allocate(32, 16, kMemTempAlloc);
    EXPECT_EQ(manager->GetAllocatorContainingPtr(after), manager->GetFallbackAllocator());
    manager->Deallocate(after, kMemTempAlloc);
}

// Threads that outlive the main thread's clean-up (service workers finishing at exit) still
// allocate and free safely: the removed allocators stay alive and take their blocks back.
TEST(MemoryManager, AllocatorsRemovedAtShutdownStayUsableForTheirBlocks)
{
    LogCapture capture;
    auto manager = std::make_unique<MemoryManager>();
    manager->ThreadInitialize(0);
    BaseAllocator* general = manager->GetAllocator(kMemDefault);
    // If the default label were served by the fallback, the rest of the test would pass without
    // showing anything.
    ASSERT_NE(general, manager->GetFallbackAllocator());
    void* before = manager->Allocate(48, 16, kMemDefault);
    ASSERT_NE(before, nullptr);

    manager->ThreadCleanup();
    ASSERT_EQ(manager->GetRegisteredAllocatorCount(), 0);
    EXPECT_TRUE(general->Contains(before));
    // Read after the clean-up, so the comparison below measures the one late free.
    const int allocations = general->GetNumberOfAllocations();
    void* after = manager->Allocate(48, 16, kMemDefault);
    EXPECT_EQ(manager->GetAllocatorContainingPtr(after), manager->GetFallbackAllocator());
    // The allocator is no longer registered, but it still owns this block, so the manager must
    // find it and return the block there and not to the fallback.
    manager->Deallocate(before, kMemDefault);
    EXPECT_EQ(general->GetNumberOfAllocations(), allocations - 1);
    EXPECT_FALSE(general->Contains(before));
    manager->Deallocate(after, kMemDefault);
    // A late free that found no owner would be logged with this text; the whole log is printed if
    // that happens.
    EXPECT_EQ(capture.Count("belongs to no allocator"), 0) << capture.Text();
}

TEST(MemoryManager, ExternalAllocationsKeepTheFirstRecord)
{
    // Only the addresses matter here: they act as keys for the records, and the ints are neither
    // read nor written.
    static int gpuBuffer;
    static int unknown;
    const size_t totalBefore = GetExternalAllocationTotal();
    RegisterExternalAllocation(&gpuBuffer, 100, nullptr, "gfx.cpp", 10);
    EXPECT_EQ(GetExternalAllocationSize(&gpuBuffer), 100u);
    EXPECT_EQ(GetExternalAllocationTotal(), totalBefore + 100);

    LogCapture capture;
    // The same address again with another size and place: the first record wins, and the log names
    // both callers.
    RegisterExternalAllocation(&gpuBuffer, 200, nullptr, "other.cpp", 20);
    char expected[256];
    // On glibc %p already prints its own 0x, so the prefix appears twice in the text. Building the
    // expectation with the same format keeps the two alike.
    std::snprintf(expected, sizeof(expected),
                  "allocation 0x%p already registered @ gfx.cpp:l10 size 100; now calling from other.cpp:l20 size 200?",
                  static_cast<void*>(&gpuBuffer));
    EXPECT_EQ(capture.Count(expected), 1);
    EXPECT_EQ(GetExternalAllocationSize(&gpuBuffer), 100u);
    EXPECT_EQ(GetExternalAllocationTotal(), totalBefore + 100) << "the refused record adds nothing";

    capture.Clear();
    // Removing an address that was never registered, or null, changes nothing and logs nothing.
    UnregisterExternalAllocation(&unknown);
    UnregisterExternalAllocation(nullptr);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(GetExternalAllocationSize(&gpuBuffer), 100u);
    EXPECT_EQ(GetExternalAllocationTotal(), totalBefore + 100);
    UnregisterExternalAllocation(&gpuBuffer);
    // After removal the size reads 0, the same answer as for an address with no record.
    EXPECT_EQ(GetExternalAllocationSize(&gpuBuffer), 0u);
    EXPECT_EQ(GetExternalAllocationTotal(), totalBefore);
}
} // namespace
