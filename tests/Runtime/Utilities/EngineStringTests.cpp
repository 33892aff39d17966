/*
 * Checks a string class whose copies share one block of characters until one of them is assigned
 * or written. Sharing is observed through rep(), which is equal for strings on the same block, and
 * through the byte count of the kMemString allocator. The tests that check for leaks read that
 * count, create their strings in an inner scope and read it again after the scope closes, so a
 * string declared outside the scope would upset the balance.
 */
#include "Runtime/Utilities/EngineString.h"

#include "foundation/Allocator/BaseAllocator.h"
#include "foundation/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// This is the total for the whole label, so tests compare it with an earlier reading and do not
// expect zero.
size_t StringBytes() { return GetMemoryManager().GetAllocator(kMemString)->GetAllocatedMemorySize(); }

TEST(EngineStringTest, CopiesShareOneBlockUntilTheLastOwnerGoes)
{
    size_t before = StringBytes();
    {
        EngineString a("fonts/system");
        EXPECT_GT(StringBytes(), before);
        size_t one = StringBytes();
        EngineString b(a);
        EngineString c;
        c.assign(b);
        EXPECT_EQ(a.rep(), b.rep());
        EXPECT_EQ(a.rep(), c.rep());
        EXPECT_EQ(StringBytes(), one);
        // Moves only a to another block; b and c still hold the first one, so its text must
        // survive.
        a = "other";
        EXPECT_NE(a.rep(), b.rep());
        EXPECT_EQ(b, "fonts/system");
        EXPECT_EQ(c.c_str()[c.size()], '\0');
    }
    EXPECT_EQ(StringBytes(), before);
}

TEST(EngineStringTest, AWrittenStringIsNoLongerShared)
{
    EngineString a("abc");
    EngineString shared(a);
    // writable_data() has to give a block of its own to a before returning the pointer, or the
    // write would show in shared as well.
    a.writable_data()[0] = 'x';
    EXPECT_EQ(a, "xbc");
    EXPECT_EQ(shared, "abc");
    // Its block is now its own: copies of it copy, and writing it again changes no copy.
    EngineString copy(a);
    EXPECT_NE(copy.rep(), a.rep());
    a.writable_data()[1] = 'y';
    EXPECT_EQ(copy, "xbc");
    EXPECT_EQ(a, "xyc");
}

TEST(EngineStringTest, AssignsAppendsAndCompares)
{
    EngineString s("abcdef");
    // The source lies inside the block being replaced, so the characters must be read before that
    // block is released or overwritten.
    s.assign(s.c_str() + 2, 3); // from its own characters
    EXPECT_EQ(s, "cde");
    EngineString t(s);
    t += "/fg";
    EXPECT_EQ(t, "cde/fg");
    EXPECT_EQ(s, "cde");
    EXPECT_LT(s.compare(t), 0);
    EXPECT_TRUE(s < t);
    EXPECT_EQ(EngineString(nullptr).size(), 0u);
    EXPECT_STREQ(EngineString().c_str(), "");
    EngineString moved(std::move(t));
    EXPECT_EQ(moved.str(), "cde/fg");
    EXPECT_TRUE(t.empty());
}

TEST(EngineStringTest, VectorsOfThemAppendAndReleaseCopies)
{
    size_t before = StringBytes();
    {
        EngineString folder("/usr/share/fonts");
        std::vector<EngineString> list;
        for (int i = 0; i < 20; ++i)
            list.push_back(folder);
        // The vector reallocates as it grows, and its elements must still point at the folder's
        // block afterwards.
        for (const EngineString& s : list)
            EXPECT_EQ(s.rep(), folder.rep());
    }
    EXPECT_EQ(StringBytes(), before);
}

TEST(EngineStringTest, OwnersOnManyThreadsFreeTheBlockOnce)
{
    size_t before = StringBytes();
    {
        EngineString source("shared across threads");
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&source] {
                // Each pass adds two owners and drops them, 80000 in all over four threads. A lost
                // count update would free the block early or leave its bytes allocated.
                for (int i = 0; i < 10000; ++i)
                {
                    EngineString copy(source);
                    EngineString other;
                    other.assign(copy);
                }
            });
        // The lambdas hold source by reference, so the threads must end before it goes out of
        // scope.
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(source, "shared across threads");
    }
    EXPECT_EQ(StringBytes(), before);
}
} // namespace
