/*
 * Walks a tree of field values and, at each two-dimensional blend tree node with children,
 * rebuilds the magnitude, pair and neighbour lists. CompleteNode finds the lists and checks their
 * layout, motive::ComputeBlend2dPairData supplies the numbers, and the results go back as new
 * elements shaped by the type tree. Values are edited in place. The first failure stops the walk,
 * and nodes finished before it stay completed.
 */
#include "tools/DataBuilder/BlendTreeData.h"

#include "Runtime/Motive/Evaluation/BlendTree.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "tools/DataBuilder/FieldValues.h"

#include <cstring>
#include <vector>

namespace
{
// The element list of a "vector" value.
FieldValue* Elements(FieldValue* vector)
{
    // Null is accepted, so the result of a failed FindFieldChild can be passed straight in and
    // comes out as null again.
    if (vector == nullptr || vector->children.size() != 1 || vector->children[0].node == nullptr ||
        vector->children[0].node->m_IsArray == 0)
        return nullptr;
    return &vector->children[0];
}

// Gives the type of one element rather than an element itself, so new ones can be made even when
// the list is empty.
const TypeTree* ElementNode(const FieldValue& elements)
{
    for (const TypeTree& child : elements.node->m_Children)
        if (child.m_Name == "data")
            return &child;
    return nullptr;
}

// Copies raw bytes without regard to type, so it serves uint32_t and float alike. The target must
// be four bytes wide, and a leaf of another size is refused.
bool ReadLeaf(const FieldValue* leaf, void* out)
{
    if (leaf == nullptr || leaf->bytes.size() != 4)
        return false;
    std::memcpy(out, leaf->bytes.data(), 4);
    return true;
}

void WriteLeaf(FieldValue& leaf, const void* value)
{
    leaf.bytes.resize(4);
    std::memcpy(leaf.bytes.data(), value, 4);
}

FieldValue Vector2Value(const TypeTree& node, const motive::Vector2f& v)
{
    FieldValue value = DefaultFieldValue(node);
    WriteLeaf(*FindFieldChild(value, "x"), &v.x);
    WriteLeaf(*FindFieldChild(value, "y"), &v.y);
    return value;
}

bool CompleteNode(FieldValue& node, std::string& error)
{
    uint32_t blendType = 0;
    FieldValue* children = Elements(FindFieldChild(node, "m_ChildIndices"));
    // The comma form stores the message and then returns false.
    if (!ReadLeaf(FindFieldChild(node, "m_BlendType"), &blendType) || children == nullptr)
        return error = "a blend tree node lacks its blend type or children", false;
    // Other blend types and nodes without children need no pair data, so they succeed unchanged.
    if (blendType < motive::kBlendSimpleDirectional2D || blendType > motive::kBlendFreeformCartesian2D ||
        children->children.empty())
        return true;
    FieldValue* pointer = FindFieldChild(node, "m_Blend2dData");
    FieldValue* data = pointer != nullptr ? FindFieldChild(*pointer, "data") : nullptr;
    FieldValue* positionsValue = data != nullptr ? Elements(FindFieldChild(*data, "m_ChildPositionArray")) : nullptr;
    FieldValue* magnitudes = data != nullptr ? Elements(FindFieldChild(*data, "m_ChildMagnitudeArray")) : nullptr;
    FieldValue* pairs = data != nullptr ? Elements(FindFieldChild(*data, "m_ChildPairVectorArray")) : nullptr;
    FieldValue* averages = data != nullptr ? Elements(FindFieldChild(*data, "m_ChildPairAvgMagInvArray")) : nullptr;
    FieldValue* neighbours = data != nullptr ? Elements(FindFieldChild(*data, "m_ChildNeighborListArray")) : nullptr;
    if (positionsValue == nullptr || magnitudes == nullptr || pairs == nullptr || averages == nullptr ||
        neighbours == nullptr)
        return error = "a two-dimensional blend tree node lacks its blend data", false;
    const size_t n = children->children.size();
    // Positions are the input and are not rebuilt, so three children with two positions are
    // refused, not padded.
    if (positionsValue->children.size() != n)
        return error = "a two-dimensional blend tree node needs one position per child (" + std::to_string(n) +
                       "), not " + std::to_string(positionsValue->children.size()),
               false;
    std::vector<motive::Vector2f> positions(n);
    for (size_t i = 0; i < n; ++i)
        if (!ReadLeaf(FindFieldChild(positionsValue->children[i], "x"), &positions[i].x) ||
            !ReadLeaf(FindFieldChild(positionsValue->children[i], "y"), &positions[i].y))
            return error = "a blend position is not a pair of numbers", false;

    // There is one magnitude per child but one entry per ordered pair. With n = 3 that makes 3
    // magnitudes and 9 pairs, and pair (1, 2) sits at 1 + 2 x 3 = 7.
    std::vector<float> magnitude(n), average(n * n);
    std::vector<motive::Vector2f> pair(n * n);
    motive::ComputeBlend2dPairData(blendType, positions.data(), uint32_t(n), magnitude.data(), pair.data(),
                                   average.data());
    const TypeTree* floatNode = ElementNode(*magnitudes);
    const TypeTree* pairNode = ElementNode(*pairs);
    const TypeTree* averageNode = ElementNode(*averages);
    const TypeTree* listNode = ElementNode(*neighbours);
    // The four element types are checked before the first clear, so a wrong layout found here
    // leaves the old lists in place.
    if (floatNode == nullptr || pairNode == nullptr || averageNode == nullptr || listNode == nullptr)
        return error = "unexpected blend data layout", false;
    magnitudes->children.clear();
    for (float m : magnitude)
    {
        magnitudes->children.push_back(DefaultFieldValue(*floatNode));
        WriteLeaf(magnitudes->children.back(), &m);
    }
    pairs->children.clear();
    averages->children.clear();
    for (size_t k = 0; k < n * n; ++k)
    {
        pairs->children.push_back(Vector2Value(*pairNode, pair[k]));
        averages->children.push_back(DefaultFieldValue(*averageNode));
        WriteLeaf(averages->children.back(), &average[k]);
    }
    neighbours->children.clear();
    // With three children, child 0 lists 1 and 2, child 1 lists 0 and 2, and child 2 lists 0 and
    // 1.
    for (size_t i = 0; i < n; ++i)
    {
        FieldValue list = DefaultFieldValue(*listNode);
        FieldValue* entries = Elements(FindFieldChild(list, "m_NeighborArray"));
        const TypeTree* entryNode = entries != nullptr ? ElementNode(*entries) : nullptr;
        if (entryNode == nullptr)
            return error = "unexpected neighbour list layout", false;
        // The index is a uint32_t because WriteLeaf copies exactly four bytes from its address.
        for (uint32_t j = 0; j < n; ++j)
            if (j != i)
            {
                entries->children.push_back(DefaultFieldValue(*entryNode));
                WriteLeaf(entries->children.back(), &j);
            }
        neighbours->children.push_back(std::move(list));
    }
    return true;
}
} // namespace

// A node is completed before its children are visited. Rebuilding replaces elements of the lists
// below the node, so doing it during the walk over them would leave the loops with dangling
// references.
bool CompleteBlendTreePairData(FieldValue& root, std::string& error)
{
    if (root.node != nullptr && root.node->m_Type == "BlendTreeNodeConstant" && root.node->m_IsArray == 0 &&
        !CompleteNode(root, error))
        return false;
    for (FieldValue& child : root.children)
        if (!CompleteBlendTreePairData(child, error))
            return false;
    return true;
}
