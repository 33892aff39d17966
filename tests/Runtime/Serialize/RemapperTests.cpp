// Instance identifiers of file objects: numbering, the preallocated scene range, removal.

#include "Runtime/Serialize/Remapper.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

TEST(Remapper, HandsOutGrowingEvenIdentifiersOncePerObject)
{
    Remapper remapper;
    EXPECT_EQ(2, remapper.IdentifierToInstanceID({1, 5}));
    EXPECT_EQ(2, remapper.IdentifierToInstanceID({1, 5}));
    EXPECT_EQ(4, remapper.IdentifierToInstanceID({1, 6}));
    EXPECT_EQ(0, remapper.IdentifierToInstanceID({-1, 6}));
    remapper.RaiseHighestInstanceID(10000);
    EXPECT_EQ(10002, remapper.IdentifierToInstanceID({2, 1}));
    FileObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(4, identifier));
    EXPECT_EQ((FileObjectIdentifier{1, 6}), identifier);
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(6, identifier));
    EXPECT_EQ((FileObjectIdentifier{-1, 0}), identifier);
}

TEST(Remapper, PreallocatedRangeComputesWithoutStoring)
{
    Remapper remapper;
    remapper.RaiseHighestInstanceID(1000);
    ASSERT_TRUE(remapper.PreallocateRange(3, 5));
    EXPECT_EQ(1002, remapper.GetPreallocatedRangeStart());
    EXPECT_EQ(1012, remapper.IdentifierToInstanceID({3, 5}));
    FileObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(1012, identifier));
    EXPECT_EQ((FileObjectIdentifier{3, 5}), identifier);
    EXPECT_EQ(0u, remapper.GetStoredCount());
    EXPECT_EQ(1014, remapper.IdentifierToInstanceID({4, 5}));
    // A local identifier beyond the range gets a stored identifier, not one inside another's.
    EXPECT_EQ(1016, remapper.IdentifierToInstanceID({3, 6}));
    remapper.ClearPreallocatedRange();
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(1012, identifier));
    LogCapture log;
    EXPECT_FALSE(remapper.PreallocateRange(3, 0x7FFFFFF0));
    EXPECT_FALSE(remapper.IsPreallocatedRangeInUse());
}

TEST(Remapper, RemovingAFileReturnsItsIdentifiersInOrderAndKeepsOthers)
{
    Remapper remapper;
    const int32_t a = remapper.IdentifierToInstanceID({2, 9});
    const int32_t other = remapper.IdentifierToInstanceID({1, 1});
    const int32_t b = remapper.IdentifierToInstanceID({2, -3});
    std::vector<int32_t> removed;
    remapper.RemoveFile(2, removed);
    EXPECT_EQ((std::vector<int32_t>{b, a}), removed);
    FileObjectIdentifier identifier;
    EXPECT_TRUE(remapper.InstanceIDToIdentifier(other, identifier));
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(a, identifier));
    remapper.RemoveInstanceID(other);
    EXPECT_EQ(0u, remapper.GetStoredCount());
    // Identifiers are never reused.
    EXPECT_EQ(8, remapper.IdentifierToInstanceID({2, 9}));
}
