// The emptied containers kept between objects (KeptWork.h): a thread's own, and those past
// its spill point, which another thread takes when its own list is empty.

#include "Runtime/BaseClasses/KeptWork.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// An element type of the test's own, so that no other user's containers mix in.
struct Marked
{
    int value = 0;
};
using KeptLists = KeptStorage<std::vector<Marked>, 1, 128>;
constexpr size_t kRoom = 8;

std::vector<Marked> WithRoom()
{
    std::vector<Marked> list;
    list.reserve(kRoom);
    list.push_back(Marked{1});
    return list;
}
} // namespace

TEST(KeptStorageTest, ContainersGivenPastTheSpillPointServeAnotherThreadAndTheGiverKeepsItsOwn)
{
    if (!kKeepFreedBlocks)
        GTEST_SKIP() << "sanitizer builds keep no freed blocks";
    // 64 wait on this thread, the 16 after them on the shared list.
    for (int i = 0; i < 80; ++i)
    {
        std::vector<Marked> list = WithRoom();
        KeptLists::Give(list);
    }
    size_t takenThere = 0;
    size_t roomAfterThem = 1;
    std::thread other([&] {
        for (int i = 0; i < 16; ++i)
        {
            std::vector<Marked> list;
            KeptLists::Take(list);
            if (list.capacity() >= kRoom && list.empty())
                ++takenThere;
        }
        std::vector<Marked> none;
        KeptLists::Take(none);
        roomAfterThem = none.capacity();
    });
    other.join();
    EXPECT_EQ(16u, takenThere);
    EXPECT_EQ(0u, roomAfterThem) << "the shared list held only what passed the spill point";

    size_t takenHere = 0;
    for (int i = 0; i < 65; ++i)
    {
        std::vector<Marked> list;
        KeptLists::Take(list);
        if (list.capacity() >= kRoom)
            ++takenHere;
    }
    EXPECT_EQ(64u, takenHere);
}
