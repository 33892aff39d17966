// MurmurHash2A, MurmurHash64A and the spatial cell cache.
#include "Runtime/Utilities/CellCache.h"
#include "Runtime/Utilities/MurmurHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Straight transcriptions of the published algorithms, kept apart from the engine's code.
#define REF_MMIX(h, k) { k *= m; k ^= k >> r; k *= m; h *= m; h ^= k; }

// Consumes four bytes at a time, then mixes the tail and the length as two further words. The
// words are read in the machine's byte order.
uint32_t ReferenceMurmurHash2A(const void* key, int len, uint32_t seed)
{
    // REF_MMIX picks up m and r by name from the enclosing function, so these two names must stay.
    const uint32_t m = 0x5bd1e995;
    const int r = 24;
    // Saved now because the loop counts len down, and the original length is mixed in after the
    // tail.
    uint32_t l = len;
    const unsigned char* data = (const unsigned char*)key;
    uint32_t h = seed;
    while (len >= 4)
    {
        uint32_t k;
        // memcpy allows key to have any alignment, which a cast to uint32_t* would not.
        std::memcpy(&k, data, 4);
        REF_MMIX(h, k);
        data += 4;
        len -= 4;
    }
    uint32_t t = 0;
    // Falls through from the highest byte to the lowest, building a little-endian word: the tail
    // 01 02 03 gives 0x030201.
    switch (len)
    {
    case 3: t ^= data[2] << 16; [[fallthrough]];
    case 2: t ^= data[1] << 8; [[fallthrough]];
    case 1: t ^= data[0];
    };
    // Mixed even when no tail bytes remain and t is 0, so the hash still changes here through the
    // multiplication by m.
    REF_MMIX(h, t);
    REF_MMIX(h, l);
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

uint64_t ReferenceMurmurHash64A(const void* key, int len, uint64_t seed)
{
    const uint64_t m = 0xc6a4a7935bd1e995ULL;
    const int r = 47;
    // Here the length enters through the seed at the start, unlike the 32-bit function, which
    // mixes it in last.
    uint64_t h = seed ^ (len * m);
    const unsigned char* data = (const unsigned char*)key;
    // Rounds down to whole 8-byte blocks: a length of 20 stops at 16 and leaves 20 & 7 = 4 bytes
    // for the switch.
    const unsigned char* end = data + (len / 8) * 8;
    while (data != end)
    {
        uint64_t k;
        std::memcpy(&k, data, 8);
        data += 8;
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    // The multiplication by m sits in case 1, which each non-empty tail reaches by falling
    // through. When the length is a multiple of 8 it is skipped, so a zero tail is not mixed as it
    // is in the 32-bit function.
    switch (len & 7)
    {
    case 7: h ^= uint64_t(data[6]) << 48; [[fallthrough]];
    case 6: h ^= uint64_t(data[5]) << 40; [[fallthrough]];
    case 5: h ^= uint64_t(data[4]) << 32; [[fallthrough]];
    case 4: h ^= uint64_t(data[3]) << 24; [[fallthrough]];
    case 3: h ^= uint64_t(data[2]) << 16; [[fallthrough]];
    case 2: h ^= uint64_t(data[1]) << 8; [[fallthrough]];
    case 1: h ^= uint64_t(data[0]); h *= m;
    };
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}
#undef REF_MMIX

// The SMHasher verification value: hash {}, {0}, {0,1}, ... with seed 256 - length, then
// hash the concatenated results with seed 0 and read the first four bytes little-endian.
template <typename Hash>
uint32_t VerificationValue(size_t hashBytes, Hash hash)
{
    uint8_t key[256];
    // One slot of hashBytes per key length, packed without gaps because the whole buffer is hashed
    // again below.
    std::vector<uint8_t> hashes(hashBytes * 256);
    for (int i = 0; i < 256; ++i)
    {
        // key[i] is written before the call but lies just past the i bytes hashed: for i = 3 the
        // input is {0, 1, 2} and the seed 253.
        key[i] = static_cast<uint8_t>(i);
        hash(key, i, static_cast<uint32_t>(256 - i), &hashes[static_cast<size_t>(i) * hashBytes]);
    }
    // Eight bytes hold the larger of the two hash sizes used here; the 4-byte hash fills only the
    // first half.
    uint8_t final[8] = {};
    hash(hashes.data(), static_cast<int>(hashes.size()), 0u, final);
    return uint32_t(final[0]) | (uint32_t(final[1]) << 8) | (uint32_t(final[2]) << 16) | (uint32_t(final[3]) << 24);
}

TEST(MurmurHash, MatchesPublishedVerificationValues)
{
    // The lambdas adapt both functions to one signature. The 32-bit seed widens to 64 bits for the
    // second, and the results are stored in the machine's byte order.
    const uint32_t murmur2A = VerificationValue(4, [](const void* key, int len, uint32_t seed, void* out) {
        const uint32_t h = ComputeMurmurHash2(key, static_cast<size_t>(len), seed);
        std::memcpy(out, &h, 4);
    });
    EXPECT_EQ(murmur2A, 0x7FBD4396u);
    const uint32_t murmur64A = VerificationValue(8, [](const void* key, int len, uint32_t seed, void* out) {
        const uint64_t h = ComputeMurmurHash64A(key, static_cast<size_t>(len), seed);
        std::memcpy(out, &h, 8);
    });
    EXPECT_EQ(murmur64A, 0x1F0D3804u);
}

TEST(MurmurHash, MatchesReferenceOnEveryTailLength)
{
    // A fixed seed gives the same bytes and hash seeds on each run, so a failing length can be
    // reproduced.
    std::mt19937 random(1234);
    std::vector<uint8_t> bytes(300);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    // Lengths 0 to 39 meet each 4-byte tail size ten times and each 8-byte one five times, with
    // between none and several whole blocks before it.
    for (int length = 0; length < 40; ++length)
    {
        SCOPED_TRACE(length);
        const uint32_t seed32 = static_cast<uint32_t>(random());
        // The two random() calls may be evaluated in either order. That does no harm, since both
        // hashes receive the same seed64.
        const uint64_t seed64 = (uint64_t(random()) << 32) | random();
        // Read from an odd address too: blocks need not be aligned.
        EXPECT_EQ(ComputeMurmurHash2(bytes.data() + 1, length, seed32),
                  ReferenceMurmurHash2A(bytes.data() + 1, length, seed32));
        EXPECT_EQ(ComputeMurmurHash64A(bytes.data() + 3, length, seed64),
                  ReferenceMurmurHash64A(bytes.data() + 3, length, seed64));
    }
    EXPECT_EQ(ComputeMurmurHash2(bytes.data(), 300, 7), ReferenceMurmurHash2A(bytes.data(), 300, 7));
}

TEST(MurmurHash, EmptyInputStillMixesSeedTailAndLength)
{
    // A null pointer is accepted with length 0. With seed 0 all the multiplications and shifts act
    // on zero, so the result stays 0; only a non-zero seed shows that the mixing takes place.
    EXPECT_EQ(ComputeMurmurHash2(nullptr, 0, 0), 0u);
    EXPECT_EQ(ComputeMurmurHash64A(nullptr, 0, 0), 0u);
    EXPECT_NE(ComputeMurmurHash2(nullptr, 0, 1), 0u);
    EXPECT_EQ(ComputeMurmurHash2(nullptr, 0, 1), ReferenceMurmurHash2A(nullptr, 0, 1));
}

CellCacheVector3 V(float x, float y, float z) { return CellCacheVector3{x, y, z}; }

TEST(CellCache, KeyIsMurmur64AOfTheCellWithTheDirectionCode)
{
    // The cell is the floor of the position over the cell size, with y divided by four times that
    // size: 5.5 / 2 gives 2, -0.5 / 8 gives -1 and 1.9 / 2 gives 0. The direction -z has code 5,
    // which is XORed into the hash.
    const float cell[3] = {2.0f, -1.0f, 0.0f};
    const uint64_t seed = 0xdeadbeef186726feull;
    EXPECT_EQ(CellCache::ComputeKey(V(5.5f, -0.5f, 1.9f), V(0, 0, -1), 2.0f),
              ReferenceMurmurHash64A(cell, sizeof(cell), seed) ^ 5u);
}

TEST(CellCache, PositionsShareCellsFourTimesTallerThanWide)
{
    const CellCacheVector3 right = V(1, 0, 0);
    struct Case { CellCacheVector3 a; CellCacheVector3 b; float size; bool same; };
    // The direction is fixed, so keys differ only through the cell. A value of 3.9 stays in cell 0
    // along y but falls in cell 3 along z. The pair -0.1 and 0.1 must differ: rounding toward zero
    // would put both in cell 0, while floor gives -1 and 0.
    const Case cases[] = {
        {V(0.1f, 0, 0), V(0.9f, 0, 0), 1.0f, true},
        {V(0, 0.1f, 0), V(0, 3.9f, 0), 1.0f, true},
        {V(0, 0, 0.1f), V(0, 0, 3.9f), 1.0f, false},
        {V(-0.1f, 0, 0), V(0.1f, 0, 0), 1.0f, false},
        {V(-0.1f, 0, 0), V(-0.9f, 0, 0), 1.0f, true},
        {V(3.0f, 0, 0), V(5.9f, 0, 0), 3.0f, true},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(CellCache::ComputeKey(c.a, right, c.size) == CellCache::ComputeKey(c.b, right, c.size), c.same);
    }
}

TEST(CellCache, DirectionCodeFollowsTheLargestComponent)
{
    struct Case { CellCacheVector3 d; int code; };
    // Codes 0 to 5 stand for +x, -x, +y, -y, +z and -z. On a tie x goes before y and y before z,
    // so (1, 1, 0) gives 0 and (0, 1, 1) gives 2. The zero vector gets 1, the same as -x.
    const Case cases[] = {
        {V(1, 1, 0), 0},  {V(1, 0, 0), 0},   {V(-1, 0.5f, 0), 1}, {V(0, 2, 1), 2},
        {V(0, -2, 1), 3}, {V(0, 1, 1), 2},   {V(0, 0.5f, 1), 4},  {V(0.1f, 0, -1), 5},
        {V(0, 0, 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellCache::ComputeDirectionCode(c.d), c.code);
}

TEST(CellCache, StoresFindsAndReplacesPerCellAndDirection)
{
    CellCache cache;
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    const CellCachePayload payload{{1, 2, 3, 4}};
    EXPECT_TRUE(cache.Store(V(0.2f, 0.2f, 0.2f), V(0, 1, 0), payload, 7, -8, 1.0f));

    CellCachePayload out{};
    int32_t v1 = 0, v2 = 0;
    // Neither argument equals what was stored: y = 3.0 is still in the cell spanning 0 to 4, and
    // (0.1, 5, 0) has the same largest axis as (0, 1, 0).
    ASSERT_TRUE(cache.Find(V(0.8f, 3.0f, 0.5f), V(0.1f, 5, 0), out, v1, v2, 1.0f));
    EXPECT_EQ(std::memcmp(&out, &payload, sizeof(out)), 0);
    EXPECT_EQ(v1, 7);
    EXPECT_EQ(v2, -8);
    EXPECT_FALSE(cache.Find(V(0.2f, 0.2f, 0.2f), V(0, -1, 0), out, v1, v2, 1.0f));
    EXPECT_FALSE(cache.Find(V(1.2f, 0.2f, 0.2f), V(0, 1, 0), out, v1, v2, 1.0f));

    // Same cell and direction as the first entry, so the payload and both values are replaced and
    // the count stays at 1.
    EXPECT_TRUE(cache.Store(V(0.5f, 0.5f, 0.5f), V(0, 1, 0), CellCachePayload{{9, 9, 9, 9}}, 1, 2, 1.0f));
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    ASSERT_TRUE(cache.Find(V(0.2f, 0.2f, 0.2f), V(0, 1, 0), out, v1, v2, 1.0f));
    EXPECT_EQ(out.values[0], 9.0f);
    EXPECT_EQ(v1, 1);

    // The cell at the origin looking along +x has the table's reserved deleted key (three zero
    // words, code 0): storing it succeeds, but it is never found again.
    EXPECT_EQ(CellCache::ComputeKey(V(0.5f, 0.5f, 0.5f), V(1, 0, 0), 1.0f), CellCache::GetDeletedKey());
    EXPECT_TRUE(cache.Store(V(0.5f, 0.5f, 0.5f), V(1, 0, 0), payload, 3, 3, 1.0f));
    EXPECT_FALSE(cache.Find(V(0.5f, 0.5f, 0.5f), V(1, 0, 0), out, v1, v2, 1.0f));
    // This bit pattern is a NaN, so it is copied with memcpy and compared through its hash; a
    // float comparison would fail even against itself.
    uint32_t bits = 0x7FFFFFFFu;
    float allOnes = 0;
    std::memcpy(&allOnes, &bits, sizeof(bits));
    const float empty[3] = {allOnes, allOnes, allOnes};
    EXPECT_EQ(CellCache::GetEmptyKey(), ReferenceMurmurHash64A(empty, sizeof(empty), 0xdeadbeef186726feull));
}

TEST(CellCache, GrowsToKeepEveryEntry)
{
    CellCache cache;
    const int kCells = 1000;
    for (int i = 0; i < kCells; ++i)
        for (int direction = 0; direction < 2; ++direction)
        {
            const CellCacheVector3 d = V(direction == 0 ? 1.0f : -1.0f, 0, 0);
            // Negating the int makes i = 0 give +0.0. Negating the float would give -0.0, which
            // has different bits, and the key is a hash of the raw bits.
            cache.Store(V(float(i), 0, float(-i)), d, CellCachePayload{{float(i), 0, 0, 0}}, i, direction, 1.0f);
        }
    // Every cell but the origin's along +x (the reserved deleted key) is kept, at most half the
    // buckets in use.
    EXPECT_EQ(cache.GetEntryCount(), 2u * kCells - 1);
    // 1999 entries need at least 3998 buckets, so the table has grown well past its initial 32 and
    // earlier entries had to be carried over.
    EXPECT_GE(cache.GetBucketCount(), 2u * cache.GetEntryCount());
    for (int i = 0; i < kCells; ++i)
    {
        CellCachePayload out{};
        int32_t v1 = -1, v2 = -1;
        // (-2, 1, 1) has code 1, so this looks up the entries stored with direction 1, which exist
        // for the origin too. Adding 0.5 stays in the cell for negative z as well: -5 + 0.5 floors
        // to -5.
        ASSERT_TRUE(cache.Find(V(float(i) + 0.5f, 0, float(-i) + 0.5f), V(-2, 1, 1), out, v1, v2, 1.0f)) << i;
        EXPECT_EQ(out.values[0], float(i));
        EXPECT_EQ(v1, i);
        EXPECT_EQ(v2, 1);
    }
}
} // namespace
