// StaticArena: a cache's entries and kept keys from the fixed buffer first, then from the heap
// once it is full, every entry intact either way.
#include "foundation/Allocator/StaticArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace
{
bool Inside(const void* p, const void* object, size_t size)
{
    const auto* q = static_cast<const uint8_t*>(p);
    const auto* o = static_cast<const uint8_t*>(object);
    return q >= o && q < o + size;
}
} // namespace

TEST(StaticArena, EntriesOutgrowingTheBufferStayIntact)
{
    // Kept, as a process's cache is: what it took from the heap stays reachable.
    using Arena = StaticArena<2048>;
    static Arena arena;
    std::pmr::unordered_map<std::string_view, int> cache{16, arena.Resource()};
    int inside = 0;
    int outside = 0;
    for (int i = 0; i < 300; ++i)
    {
        const std::string key = "Class" + std::to_string(i) + "::Method/" + std::to_string(i % 4);
        const std::string_view kept = arena.Keep(key);
        ASSERT_EQ(kept, key);
        (Inside(kept.data(), &arena, sizeof(Arena)) ? inside : outside) += 1;
        cache.emplace(kept, i);
    }
    EXPECT_GT(inside, 0) << "the first keys come from the buffer";
    EXPECT_GT(outside, 0) << "keys past the buffer come from the heap";
    ASSERT_EQ(cache.size(), 300u);
    for (int i = 0; i < 300; ++i)
    {
        const auto found = cache.find("Class" + std::to_string(i) + "::Method/" + std::to_string(i % 4));
        ASSERT_NE(found, cache.end()) << i;
        EXPECT_EQ(found->second, i);
    }
    EXPECT_TRUE(arena.Keep("").empty());
}
