// Node containers over the kept-node allocator: the nodes of a dropped container serve the
// next container of that node size only, with the values it writes.

#include "Runtime/Utilities/KeptNodeAllocator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
template <class V> using KeptMap = std::map<int, V, std::less<int>, KeptNodeAllocator<std::pair<const int, V>>>;

struct Wide
{
    double values[6];
};

#if !defined(__SANITIZE_ADDRESS__)
TEST(KeptNodeAllocator, ADroppedMapsNodesServeTheNextMapOfTheirSizeOnly)
{
    std::set<const void*> dropped;
    {
        KeptMap<float> first;
        for (int i = 0; i < 100; ++i)
            dropped.insert(&first.emplace(i, float(i)).first->second);
    }
    KeptMap<Wide> wider;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(dropped.count(&wider[i]), 0u) << "a node of another size";
    KeptMap<float> next;
    for (int i = 0; i < 100; ++i)
    {
        const float* value = &next.emplace(i * 3, float(-i)).first->second;
        EXPECT_EQ(dropped.count(value), 1u) << i;
    }
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(next.at(i * 3), float(-i));
}
#endif
} // namespace
