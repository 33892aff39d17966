// Named objects and interned names: assignment, sharing and the serialized "m_Name".
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/InternedString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

// Covers the interned string and the names built on it: when a text is shared, when it is copied
// and how it is serialized. An InternedString points either to an entry of the constant table or
// to a counted heap copy, and Assign, AssignShared and Copy differ in which of these they produce.
// The constant lookup is one function for the whole process, so a test that sets it has to reset
// it. The tests compare addresses where sharing matters and texts where only the content does.
TEST(InternedString, CopiesAreCountedAndTableNamesAreShared)
{
    InternedString name;
    EXPECT_STREQ(name.c_str(), "");
    name.Assign("Player", kMemTexture);
    EXPECT_TRUE(name.IsHeapCopy());
    EXPECT_EQ(name.GetReferenceCount(), 1u);
    {
        // A copy points to the same characters and adds one to the count; the end of this block
        // takes it off again.
        InternedString copy(name);
        EXPECT_EQ(copy.c_str(), name.c_str());
        EXPECT_EQ(name.GetReferenceCount(), 2u);
    }
    EXPECT_EQ(name.GetReferenceCount(), 1u);

    // Table entries sit at even addresses, so bit 0 stays free for the copy mark.
    alignas(2) static const char mainTex[] = "_MainTex";
    alignas(2) static const char color[] = "_Color";
    static const char* const table[] = {mainTex, color};
    // The lookup returns the table's own pointer or null for an unknown text. It captures nothing,
    // which is why the table has to be static.
    InternedString::SetConstantLookup([](const char* text) -> const char* {
        for (const char* entry : table)
            if (std::strcmp(entry, text) == 0)
                return entry;
        return nullptr;
    });
    // The name held a heap copy until now; assigning a text from the table has to give that up and
    // point at the entry itself.
    name.Assign("_Color", kMemTexture);
    EXPECT_FALSE(name.IsHeapCopy());
    EXPECT_EQ(name.c_str(), table[1]);
    name.Assign("Other", kMemTexture);
    EXPECT_TRUE(name.IsHeapCopy());
    InternedString::SetConstantLookup(nullptr);
}

TEST(InternedString, SharedAssignmentsOfOneTextShareTheRecentCopy)
{
    InternedString first;
    InternedString second;
    InternedString other;
    first.AssignShared("Read from data", kMemTexture);
    second.AssignShared("Read from data", kMemBaseObject);
    // A different text in between does not push out the recent copy of the first one, or the count
    // below would be 2 and not 3.
    other.AssignShared("Read from more data", kMemTexture);
    EXPECT_STREQ(second.c_str(), "Read from data");
    EXPECT_EQ(first.c_str(), second.c_str());
    EXPECT_EQ(first.GetReferenceCount(), 3u) << "both names and the thread's recent copy";
    EXPECT_STREQ(other.c_str(), "Read from more data");
    EXPECT_NE(other.c_str(), first.c_str());

    // A plain assignment still makes its own copy; an empty text is the empty name.
    InternedString plain;
    plain.Assign("Read from data", kMemTexture);
    EXPECT_NE(plain.c_str(), first.c_str());
    EXPECT_EQ(plain.GetReferenceCount(), 1u);
    InternedString empty;
    empty.AssignShared("", kMemTexture);
    EXPECT_FALSE(empty.IsHeapCopy());
    EXPECT_STREQ(empty.c_str(), "");

    // A text of the constant table stays the table's entry.
    alignas(2) static const char mainTex[] = "_MainTex";
    InternedString::SetConstantLookup(
        [](const char* text) -> const char* { return std::strcmp(text, mainTex) == 0 ? mainTex : nullptr; });
    InternedString constant;
    constant.AssignShared("_MainTex", kMemTexture);
    EXPECT_EQ(constant.c_str(), mainTex);
    InternedString::SetConstantLookup(nullptr);
}

TEST(InternedString, CountedCopiesMayBeTakenAndDroppedOnAnyThread)
{
    InternedString name;
    name.Assign("Shared across threads", kMemTexture);
    // The count word sits right before the text, with the label in its upper half.
    uint32_t header = 0;
    // Read with memcpy because the four bytes before the text are reached through a character
    // pointer.
    std::memcpy(&header, name.c_str() - 4, sizeof(header));
    EXPECT_EQ(uint32_t(kMemTexture), header >> 16);
    std::vector<std::thread> threads;
    // Eight threads make 160000 pairs of copy and release in all. If the count were not changed
    // atomically, a lost update would leave it at something other than 1.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&name]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    InternedString copy;
                    copy.Copy(name);
                    copy.Release();
                }
            });
    // The count is exact only when no thread holds a copy any more. The threads also refer to the
    // local name, so they have to end before it does.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1u, name.GetReferenceCount());
    EXPECT_STREQ("Shared across threads", name.c_str());
}

TEST(NamedObject, SettingTheSameNameKeepsTheCopy)
{
    ObjectScope scope;
    TestAsset* asset = scope.Make<TestAsset>();
    EXPECT_STREQ(asset->GetName(), "");
    asset->SetName("Crate");
    // The pointer is kept, not the text: an equal address afterwards shows that setting the same
    // name left the copy in place.
    const char* first = asset->GetName();
    asset->SetName("Crate");
    EXPECT_EQ(asset->GetName(), first);
    asset->SetName("Wheel");
    EXPECT_STREQ(asset->GetName(), "Wheel");
}

// Scripts name what they make alike (meshes by their size, sound objects by their clip): a
// name set again shares the copy made for the last one, and renaming one leaves the others.
TEST(NamedObject, NamesSetAlikeShareOneCopy)
{
    ObjectScope scope;
    TestAsset* first = scope.Make<TestAsset>();
    TestAsset* second = scope.Make<TestAsset>();
    // Game objects are checked next to the asset, so that sharing holds for both kinds of named
    // object.
    Zozez::GameObject* one = scope.MakeGameObject("");
    Zozez::GameObject* two = scope.MakeGameObject("");
    first->SetName("panel-120x40");
    second->SetName("panel-120x40");
    EXPECT_EQ(first->GetName(), second->GetName());
    one->SetName("engine loop");
    two->SetName("engine loop");
    EXPECT_EQ(one->GetName(), two->GetName());
    // A shared copy is never changed in place. Renaming moves this object to another copy, and the
    // first one keeps the old text.
    second->SetName("panel-80x40");
    two->SetName("wheel loop");
    EXPECT_STREQ(first->GetName(), "panel-120x40");
    EXPECT_STREQ(second->GetName(), "panel-80x40");
    EXPECT_STREQ(one->GetName(), "engine loop");
    EXPECT_STREQ(two->GetName(), "wheel loop");
}

TEST(NamedObject, NameIsLengthPrefixedAndPaddedToFourBytes)
{
    ObjectScope scope;
    TestAsset* asset = scope.Make<TestAsset>();
    struct Case
    {
        const char* name;
        size_t bytes;
    };
    // Four bytes for the length, then the text, filled up to a multiple of four: "Wheel" takes 4 +
    // 5 = 9 and is padded to 12, "Rope" takes 8 without padding, and an empty name is just its
    // length.
    for (Case c : {Case{"", 4}, Case{"Wheel", 12}, Case{"Rope", 8}})
    {
        asset->SetName(c.name);
        WriteTransferDouble writer;
        asset->Transfer(writer);
        ASSERT_EQ(writer.bytes.size(), c.bytes) << c.name;
        ASSERT_EQ(writer.fields.size(), 1u);
        EXPECT_EQ(writer.fields[0].name, "m_Name");
        EXPECT_EQ(writer.fields[0].metaFlags, 1u);

        TestAsset* copy = scope.Make<TestAsset>();
        ReadTransferDouble reader(writer.bytes);
        copy->Transfer(reader);
        EXPECT_STREQ(copy->GetName(), c.name);
        EXPECT_EQ(reader.position, c.bytes) << "left at a 4-byte boundary";
    }
}
