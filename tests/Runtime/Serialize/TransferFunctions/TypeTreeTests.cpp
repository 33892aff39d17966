// Type trees built by the generator: sizes, indices, inherited and alignment meta flags,
// comparison, dotted-path lookup, deep copies; and the renamed-field registry.

#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <gtest/gtest.h>

namespace
{
struct Vec3
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct Fixed
{
    int32_t a = 0;
    Vec3 position;
    uint8_t flag = 0;
    double d = 0;
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(position, "position", 0x200000);
        transfer.Transfer(flag, "flag", 0x101);
        // Alignment is recorded on the node just finished: the flag node gains 0x4000, and the
        // nodes above it gain 0x8000.
        transfer.Align();
        transfer.Transfer(d, "d", 0x1000);
    }
};

struct WithText
{
    std::string name;
    std::vector<Vec3> points;
    uint32_t rawLength = 0;
    template <class T>
    void Transfer(T& transfer)
    {
        // The version is stored on the node that is open at this point, which is the root when the
        // structure is built by Build.
        transfer.SetVersion(3);
        transfer.Transfer(name, "m_Name", 1);
        transfer.Align();
        transfer.Transfer(points, "points", 0x1000);
        transfer.TransferRawLength(rawLength, "raw");
        transfer.TransferRawBytes(rawLength, nullptr);
    }
};

// As a nested field the structure has to name its own type; as a root it gets its type name from
// Build.
struct FixedNamed : Fixed
{
    static const char* GetTypeString() { return "Fixed"; }
};

struct Outer
{
    FixedNamed inner;
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(inner, "inner", 0x10);
    }
};

template <class S>
TypeTree Build(S& value, uint32_t flags = 0)
{
    TypeTree tree;
    TypeTreeGenerator generator(flags, tree, &value, static_cast<int32_t>(sizeof(S)));
    // The root has to be open before the fields are transferred, so that they become its children.
    // Field nodes keep addresses inside the value, which must therefore outlive any use of those
    // pointers.
    generator.BeginTransfer("Base", "Sample", &value, 0);
    value.Transfer(generator);
    generator.EndTransfer();
    return tree;
}

// The result refers into the given tree, so that tree must stay alive while the node is used.
const TypeTree& Child(const TypeTree& node, const char* path)
{
    const TypeTree* found = FindTypeTreeChild(node, path);
    EXPECT_NE(nullptr, found) << path;
    return *found;
}
} // namespace

TEST(TypeTreeGenerator, FixedFieldsSumUpAndAreNumberedInOpeningOrder)
{
    Fixed value;
    const TypeTree tree = Build(value);
    // The size is the sum of the fields, 25, without the padding the compiler puts into the
    // structure.
    EXPECT_EQ(4 + 12 + 1 + 8, tree.m_ByteSize);
    EXPECT_EQ(0, tree.m_Index);
    // Numbering goes depth first: position is 2, its three children 3 to 5, and only then does
    // flag get 6.
    const char* const order[] = {"a", "position", "position.x", "position.y", "position.z", "flag", "d"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(i + 1, Child(tree, order[i]).m_Index) << order[i];
    EXPECT_EQ(12, Child(tree, "position").m_ByteSize);
    EXPECT_EQ("Vector3f", Child(tree, "position").m_Type);
    EXPECT_EQ(0x200000u, Child(tree, "position.y").m_MetaFlag); // inherited
    EXPECT_EQ(0x101u | 0x4000u, Child(tree, "flag").m_MetaFlag);
    EXPECT_EQ(0x8000u, tree.m_MetaFlag);
    // Offsets, unlike sizes, follow the real memory layout and so include compiler padding.
    EXPECT_EQ(static_cast<int32_t>(offsetof(Fixed, d)), Child(tree, "d").m_ByteOffset);
    EXPECT_EQ(&value.position.z, Child(tree, "position.z").m_DirectPtr);
}

TEST(TypeTreeGenerator, StringsArraysAndRawBlocksHaveVariableSize)
{
    WithText value;
    const TypeTree tree = Build(value);
    // One child of variable size is enough to make its parents variable too, up to the root.
    EXPECT_EQ(-1, tree.m_ByteSize);
    EXPECT_EQ(3, tree.m_Version);
    const TypeTree& name = Child(tree, "m_Name");
    EXPECT_EQ("string", name.m_Type);
    EXPECT_EQ(-1, name.m_ByteSize);
    const TypeTree& array = Child(tree, "m_Name.Array");
    EXPECT_EQ(1, array.m_IsArray);
    // 0x1 is inherited from the name field and 0x4000 marks the alignment after the characters.
    EXPECT_EQ(0x4001u, array.m_MetaFlag);
    EXPECT_EQ(4, Child(tree, "m_Name.Array.size").m_ByteSize);
    EXPECT_EQ(1, Child(tree, "m_Name.Array.data").m_ByteSize);
    EXPECT_EQ("char", Child(tree, "m_Name.Array.data").m_Type);
    // The class's own Align after the string marks the string node too.
    EXPECT_NE(0u, name.m_MetaFlag & 0x4000u);
    EXPECT_EQ("vector", Child(tree, "points").m_Type);
    EXPECT_EQ("Vector3f", Child(tree, "points.Array.data").m_Type);
    const TypeTree& raw = Child(tree, "raw");
    EXPECT_EQ("TypelessData", raw.m_Type);
    // A raw block is itself the array node, so its elements are found at raw.data, with no Array
    // level between as in strings and vectors.
    EXPECT_EQ(1, raw.m_IsArray);
    EXPECT_EQ("UInt8", Child(tree, "raw.data").m_Type);
    EXPECT_NE(0u, raw.m_MetaFlag & 0x4000u);
    // Nodes of temporaries keep no address.
    EXPECT_EQ(nullptr, Child(tree, "m_Name.Array.data").m_DirectPtr);
}

TEST(TypeTreeGenerator, NotNumberedNodesWithFlag0x20LeaveNoGaps)
{
    WithText value;
    const TypeTree numbered = Build(value, 0x20);
    const TypeTree& points = Child(numbered, "points");
    // The points field has the meta flag 0x1000, which together with the build flag 0x20 leaves it
    // and its whole subtree at -1.
    EXPECT_EQ(-1, points.m_Index);
    EXPECT_EQ(-1, Child(numbered, "points.Array.data.z").m_Index);
    // m_Name(1) Array(2) size(3) data(4), then raw is next after the skipped subtree.
    EXPECT_EQ(5, Child(numbered, "raw").m_Index);
    const TypeTree plain = Build(value);
    EXPECT_NE(-1, Child(plain, "points").m_Index);
}

TEST(TypeTreeGenerator, ChildAlignBitIsNotInheritedDownward)
{
    Outer value;
    const TypeTree tree = Build(value);
    const TypeTree& inner = Child(tree, "inner");
    // 0x10 is the field's own flag; 0x8000 comes up from the aligned byte inside. The next check
    // shows that only the 0x10 passes down to the children.
    EXPECT_EQ(0x10u | 0x8000u, inner.m_MetaFlag);
    EXPECT_EQ(0x10u, Child(tree, "inner.a").m_MetaFlag);
    EXPECT_EQ(0x8000u, tree.m_MetaFlag & 0x8000u);
}

TEST(TypeTree, EqualityIgnoresIndicesOffsetsAndOtherMetaBits)
{
    Fixed value;
    const TypeTree a = Build(value);
    // Building with 0x20 leaves the last field unnumbered, so the two trees differ in an index
    // before the edits below add an offset and a meta bit.
    TypeTree b = Build(value, 0x20);
    b.m_Children.front().m_ByteOffset = 99;
    b.m_Children.front().m_MetaFlag |= 0x800;
    EXPECT_TRUE(TypeTreesEqual(a, b));

    struct Edit
    {
        const char* what;
        void (*apply)(TypeTree&);
    };
    const Edit edits[] = {
        {"renamed field", [](TypeTree& t) { t.m_Children.front().m_Name = "renamed"; }},
        {"other type", [](TypeTree& t) { t.m_Children.front().m_Type = "float"; }},
        {"alignment", [](TypeTree& t) { t.m_Children.front().m_MetaFlag ^= 0x4000; }},
        {"version", [](TypeTree& t) { t.m_Version = 5; }},
        {"extra child", [](TypeTree& t) { t.AddChild(); }},
    };
    for (const Edit& edit : edits)
    {
        // Each edit works on a fresh copy, so a detected difference comes from that edit alone.
        TypeTree changed = a;
        edit.apply(changed);
        EXPECT_FALSE(TypeTreesEqual(a, changed)) << edit.what;
    }
}

TEST(TypeTree, FindChildFollowsDottedPathsBelowTheNode)
{
    Fixed value;
    const TypeTree tree = Build(value);
    EXPECT_EQ("y", Child(tree, "position.y").m_Name);
    // The trailing dot leaves an empty last name, which matches no child. The checks below show
    // that the node's own name is not searched and that a mere prefix is not a match.
    EXPECT_EQ(nullptr, FindTypeTreeChild(tree, "position."));
    EXPECT_EQ(nullptr, FindTypeTreeChild(tree, "Base"));
    EXPECT_EQ(nullptr, FindTypeTreeChild(tree, "pos"));
}

TEST(TypeTree, CopiesAndAssignmentsAreDeepWithFathersRepointed)
{
    WithText value;
    const TypeTree source = Build(value);
    TypeTree target = Build(value, 0x20);
    // The target is given other indices and an extra child first, so the assignment has to replace
    // existing content and not just fill an empty tree.
    target.m_Children.back().AddChild();
    target = source;
    EXPECT_TRUE(TypeTreesEqual(source, target));
    const TypeTree& data = Child(target, "m_Name.Array.data");
    // Father pointers must lead to nodes of the target. Taken over from the source, they would
    // dangle once the source is destroyed.
    EXPECT_EQ(&Child(target, "m_Name.Array"), data.m_Father);
    EXPECT_EQ(&target, Child(target, "m_Name").m_Father);
    TypeTree copy(source);
    EXPECT_EQ(&copy, Child(copy, "points").m_Father);
    // Indices are compared separately, because tree equality ignores them.
    EXPECT_EQ(Child(source, "points").m_Index, Child(copy, "points").m_Index);
}

TEST(AllowNameConversionTable, KeepsEachFormerNameOnce)
{
    for (bool copyNames : {false, true})
    {
        AllowNameConversionTable table(copyNames);
        table.Add("Camera", "is ortho graphic", "orthographic");
        table.Add("Camera", "is ortho graphic", "orthographic");
        std::string former = "old";
        table.Add("Camera", former.c_str(), "orthographic");
        // A table that copies names still holds the old text. Without copying it refers to the
        // caller's characters, so the old name is no longer found; such callers must keep their
        // strings alive and unchanged.
        former = "changed";
        const AllowNameConversionTable::FormerNames* names = table.Find("Camera", "orthographic");
        ASSERT_NE(nullptr, names);
        // The repeated literal counts once, which leaves it and the name taken from the variable.
        EXPECT_EQ(2u, names->size());
        EXPECT_EQ(copyNames ? 1u : 0u, names->count("old"));
        EXPECT_EQ(nullptr, table.Find("Camera", "fieldOfView"));
    }
}
