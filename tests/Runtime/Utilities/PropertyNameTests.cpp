// Property name identifiers and the graphics layer's built-in name tables.
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// A small stand-in for the graphics layer's tables. "_Both" is in the vector and the
// texture table, so the order of asking shows.
const char* const kVectorNames[] = {"zozez_LightColor0", "_Both"};
// The position in a table is the index carried in the identifier, so reordering these names
// changes the values expected below.
const char* const kMatrixNames[] = {"zozez_MatrixV", "glstate_matrix_projection", "zozez_MatrixVP"};
const char* const kTextureNames[] = {"white", "black", "_Both"};
int gInitializeCalls = 0;
int gCleanupCalls = 0;

// N is deduced from the array, so a table can grow without a separate count. On a miss *outIndex
// is left as it was.
template <size_t N>
bool FindIn(const char* const (&table)[N], const char* name, int* outIndex)
{
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(table[i], name) == 0)
        {
            *outIndex = static_cast<int>(i);
            return true;
        }
    return false;
}

template <size_t N>
const char* NameIn(const char* const (&table)[N], int index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // Null tells the caller that the index has no name.
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

// The entries are positional: set-up, clean-up, three searches by name and three lookups by index,
// each trio in the order vector, matrix, texture. Swapping two would compile but give names the
// wrong kind.
const BuiltinPropertyNameProvider kFakeProvider = {
    [] { ++gInitializeCalls; },
    [] { ++gCleanupCalls; },
    [](const char* name, int* index) { return FindIn(kVectorNames, name, index); },
    [](const char* name, int* index) { return FindIn(kMatrixNames, name, index); },
    [](const char* name, int* index) { return FindIn(kTextureNames, name, index); },
    [](int index) { return NameIn(kVectorNames, index); },
    [](int index) { return NameIn(kMatrixNames, index); },
    [](int index) { return NameIn(kTextureNames, index); },
};

// The name table and the provider are process-wide, so the fixture resets both before and after
// each test; otherwise numbering would carry on from the previous one.
class PropertyNames : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleaning up can call the provider's clean-up function, so it comes before the provider
        // is removed and before the counters are zeroed.
        CleanupPropertyNames();
        SetBuiltinPropertyNameProvider(nullptr);
        gInitializeCalls = gCleanupCalls = 0;
    }
    void TearDown() override
    {
        CleanupPropertyNames();
        SetBuiltinPropertyNameProvider(nullptr);
    }
};

TEST_F(PropertyNames, NewNamesAreNumberedInOrderOfFirstUse)
{
    EXPECT_EQ(PropertyNameToID("_MainTex"), 0);
    // Starts at a value that no identifier here has, so the check below shows that the output
    // argument is written.
    int id = -5;
    EXPECT_EQ(PropertyNameToID("_Color", id), 1);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(PropertyNameToID("_MainTex"), 0);
    EXPECT_EQ(PropertyNameToID("_maintex"), 2); // case matters
    EXPECT_EQ(PropertyNameToID(""), 3);         // the empty name is a name like any other

    std::string transient = "_Glow";
    EXPECT_EQ(PropertyNameToID(transient.c_str()), 4);
    transient = "_Gone"; // the table keeps its own copy
    EXPECT_STREQ(PropertyNameIDToString(4), "_Glow");
    EXPECT_STREQ(PropertyNameIDToString(1), "_Color");

    // Drops the numbering along with the names: "_Color" had 1 and now gets 0 as the first name of
    // a new table.
    CleanupPropertyNames();
    EXPECT_STREQ(PropertyNameIDToString(0), kPropertyNameNotInitializedText);
    EXPECT_EQ(PropertyNameToID("_Color"), 0);
}

TEST_F(PropertyNames, BuiltinNamesCarryTheirKindAndIndex)
{
    SetBuiltinPropertyNameProvider(&kFakeProvider);
    EXPECT_EQ(PropertyNameToID("_MainTex"), 0);
    // The provider is initialised once, when the first name creates the table, and not again on
    // later lookups.
    EXPECT_EQ(gInitializeCalls, 1);

    struct Case { const char* name; uint32_t id; };
    // The top two bits give the kind: 01 vector, 10 matrix, 11 texture, and 00 for names numbered
    // at run time. The rest is the table index, so "black", at index 1 of the textures, is
    // 0xC0000000 + 1.
    const Case cases[] = {
        {"zozez_MatrixVP", 0x80000002u},
        {"zozez_LightColor0", 0x40000000u},
        {"black", 0xC0000001u},
        {"_Both", 0x40000001u}, // vector is asked before texture
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Matrix and texture identifiers have the top bit set and are negative as int, hence the
        // comparison as uint32_t.
        EXPECT_EQ(static_cast<uint32_t>(PropertyNameToID(c.name)), c.id);
        EXPECT_STREQ(PropertyNameIDToString(static_cast<int>(c.id)), c.name);
    }
    EXPECT_EQ(PropertyNameToID("_Next"), 1); // built-ins use no run-time number
    EXPECT_EQ(static_cast<uint32_t>(PropertyNameToID("zozez_MatrixVP")), 0x80000002u);
    EXPECT_EQ(gInitializeCalls, 1);

    CleanupPropertyNames();
    EXPECT_EQ(gCleanupCalls, 1);
    CleanupPropertyNames(); // no table: nothing to clean
    EXPECT_EQ(gCleanupCalls, 1);
}

TEST_F(PropertyNames, UnknownIdentifiersReadAsNonInit)
{
    EXPECT_STREQ(PropertyNameIDToString(-1), "<noninit>");
    PropertyNameToID("_A");
    // Only identifier 0 exists at this point, so 7 is past the end of the run-time names.
    EXPECT_STREQ(PropertyNameIDToString(7), "<noninit>");
    EXPECT_STREQ(PropertyNameIDToString(static_cast<int>(0x80000001u)), "<noninit>"); // no built-in tables
    SetBuiltinPropertyNameProvider(&kFakeProvider);
    // Index 9 is beyond the three matrix names; the provider returns null, which is read as the
    // same text.
    EXPECT_STREQ(PropertyNameIDToString(static_cast<int>(0x80000009u)), "<noninit>"); // past the table

    LogCapture capture;
    int id = 3;
    // A null name yields -1 both as the result and in the output argument, so the old value 3 does
    // not linger.
    EXPECT_EQ(PropertyNameToID(nullptr, id), -1);
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(capture.Contains("name is null"));
}

TEST_F(PropertyNames, HashIsCrc32WithTheTopFourBitsCleared)
{
    EXPECT_EQ(ComputePropertyNameHash(""), 0u);
    // The mask turns 0xCBF43926 into 0x0BF43926.
    EXPECT_EQ(ComputePropertyNameHash("123456789"), 0xCBF43926u & 0x0FFFFFFFu);
    EXPECT_EQ(ComputePropertyNameHash("a"), 0xE8B7BE43u & 0x0FFFFFFFu);
}

TEST_F(PropertyNames, IdentifierFromHashTakesTheLastMatchInNameOrder)
{
    // A stale value, to show that a failed lookup overwrites it with -1.
    int id = 5;
    PropertyNameIDFromHash(ComputePropertyNameHash("_MainTex"), id);
    EXPECT_EQ(id, -1); // no table yet

    // Two names with the same 28-bit hash (the first such pair among "_P0", "_P1", ...).
    const std::string first = "_P3985819", second = "_P4420602";
    // The rest of the test relies on this collision, so it stops here if the two hashes differ.
    ASSERT_EQ(ComputePropertyNameHash(first.c_str()), ComputePropertyNameHash(second.c_str()));
    const std::string low = first < second ? first : second;
    const std::string high = first < second ? second : first;
    // Registering high first gives it 0 and low 1. The lookup must still return high, so a search
    // that kept the newest name or the largest identifier would fail.
    const int highID = PropertyNameToID(high.c_str());
    const int lowID = PropertyNameToID(low.c_str());
    const int mainID = PropertyNameToID("_MainTex");

    // Asks with the hash of low on purpose: the hash cannot tell the two names apart, and the
    // later one in name order wins.
    PropertyNameIDFromHash(ComputePropertyNameHash(low.c_str()), id);
    EXPECT_EQ(id, highID);
    EXPECT_NE(id, lowID);
    PropertyNameIDFromHash(ComputePropertyNameHash("_MainTex"), id);
    EXPECT_EQ(id, mainID);
    PropertyNameIDFromHash(ComputePropertyNameHash("_Missing"), id);
    EXPECT_EQ(id, -1);
}
} // namespace
