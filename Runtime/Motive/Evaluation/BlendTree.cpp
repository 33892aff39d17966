/*
 * Turns the float parameters of an animator into a weighted list of clips by walking a blend tree.
 * EvaluateBlendTree goes through the node array once, front to back, multiplying each node's
 * weight into its children and appending a leaf for a weight above zero. Child weights come from a
 * 1D or 2D function chosen by the node's blend type. The freeform 2D functions read tables laid
 * out as in ComputeBlend2dPairData, so both sides must keep the index i + j * n and the same
 * signs. Results and scratch live in output and workspace blocks created beforehand, whose sizes
 * bound the walk.
 */
#include "Runtime/Motive/Evaluation/BlendTree.h"

#include "Runtime/Motive/Evaluation/ValueArray.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace motive
{
namespace
{
// Scales an angle of 0 to pi radians to the range 0 to 1.
constexpr float kInvPi = 0.31830987F;

// The test is exact: a child a tiny step off the origin still has a direction. It guards the
// divisions by length below.
bool IsOrigin(const Vector2f& v)
{
    return v.x == 0.0F && v.y == 0.0F;
}

float Length(const Vector2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Reads a float parameter by identifier; false when the controller lacks it.
bool ReadParameter(const BlendTreeInput& input, uint32_t id, float& value)
{
    const int32_t record = FindValueIndex(input.values, id);
    if (record < 0 || input.parameters == nullptr)
        return false;
    // The lookup has two steps: the record found by identifier holds the slot in the float array,
    // and that slot is what gets range-checked.
    const uint32_t index = input.values->m_ValueArray[uint32_t(record)].m_Index;
    if (index >= input.parameters->m_FloatValues.m_Count)
        return false;
    // Written on success alone, so a caller's default survives a failed read.
    value = input.parameters->m_FloatValues[index];
    return true;
}

// Picks the child closest in direction on either side of the sample and solves for weights in the
// triangle they form with the origin. With children a (1, 0) and b (0, 1) and the sample (0.25,
// 0.5), a gets 0.25, b gets 0.5 and the remaining 0.25 belongs to the origin.
void SimpleDirectionalWeights(const Blend2dDataConstant& data, uint32_t n, float x, float y, float* weights)
{
    std::fill(weights, weights + n, 0.0F);
    const Vector2f* positions = data.m_ChildPositionArray.begin();
    if (n == 1)
    {
        weights[0] = 1.0F;
        return;
    }
    const Vector2f p{x, y};
    // A sample at the origin has no direction to compare: the first child standing there takes
    // everything, or all children share evenly.
    if (IsOrigin(p))
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsOrigin(positions[i]))
            {
                weights[i] = 1.0F;
                return;
            }
        std::fill(weights, weights + n, 1.0F / float(n));
        return;
    }
    int32_t centre = -1, a = -1, b = -1;
    float dotA = -100000.0F, dotB = -100000.0F;
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector2f& pi = positions[i];
        if (IsOrigin(pi))
        {
            // A second child at the origin ends the search with every weight still at zero from
            // the fill above.
            if (centre != -1)
                return;
            centre = int32_t(i);
            continue;
        }
        const float length = Length(pi);
        const Vector2f d{pi.x / length, pi.y / length};
        // The sample is not normalised. Its length scales every dot product alike, so the order of
        // the children by angle is unaffected.
        const float dot = d.x * p.x + d.y * p.y;
        // Positive when the sample lies counterclockwise from the child. A child exactly in line
        // with the sample gives 0 and counts for the b side.
        const float side = d.x * p.y - d.y * p.x;
        if (side > 0.0F)
        {
            if (dot > dotA)
                dotA = dot, a = int32_t(i);
        }
        else if (dot > dotB)
            dotB = dot, b = int32_t(i);
    }
    // The share of the origin. It stays 1 when one of the two sides has no child.
    float rest = 1.0F;
    if (a != -1 && b != -1)
    {
        const Vector2f pa = positions[a], pb = positions[b];
        const float det = pa.x * pb.y - pa.y * pb.x;
        if (det == 0.0F)
        {
            // Opposite directions: the nearer child takes everything.
            const float da = (p.x - pa.x) * (p.x - pa.x) + (p.y - pa.y) * (p.y - pa.y);
            const float db = (p.x - pb.x) * (p.x - pb.x) + (p.y - pb.y) * (p.y - pb.y);
            weights[db < da ? b : a] = 1.0F;
            return;
        }
        const float wa = (p.x * pb.y - p.y * pb.x) / det;
        const float wb = (pa.x * p.y - pa.y * p.x) / det;
        // Below 0 the sample lies beyond the line through a and b, so their weights are scaled to
        // sum to 1: for a (1, 0), b (0, 1) and the sample (1, 3), wa = 1 and wb = 3 become 0.25
        // and 0.75.
        const float u = 1.0F - wa - wb;
        if (u < 0.0F)
        {
            weights[a] = wa / (wa + wb);
            weights[b] = wb / (wa + wb);
            rest = 0.0F;
        }
        else if (u > 1.0F)
            rest = 1.0F;
        else
        {
            weights[a] = wa;
            weights[b] = wb;
            rest = u;
        }
    }
    // Without a child at the origin its share is spread over all children, a and b included, which
    // keeps the sum at 1.
    if (centre != -1)
        weights[centre] = rest;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += rest / float(n);
}

// Checks the table sizes only. The indices inside the neighbour lists are tested where they are
// read.
bool PairArraysFit(const Blend2dDataConstant& data, uint32_t n)
{
    return data.m_ChildPairVectorArray.m_Count >= n * n && data.m_ChildPairAvgMagInvArray.m_Count >= n * n &&
           data.m_ChildNeighborListArray.m_Count >= n;
}

// Each child's weight is the smallest limit that its neighbours set, measured in angle and
// magnitude, then divided by the sum. The polar offsets of all children must be filled first,
// because the second pass also reads those of neighbour j.
void FreeformDirectionalWeights(const Blend2dDataConstant& data, uint32_t n, float x, float y, float* weights,
                                Vector2f* polar)
{
    const Vector2f* positions = data.m_ChildPositionArray.begin();
    const float* magnitudes = data.m_ChildMagnitudeArray.begin();
    const Vector2f p{x, y};
    const float length = Length(p);
    const bool pointAtOrigin = IsOrigin(p);
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector2f& pi = positions[i];
        if (pointAtOrigin || IsOrigin(pi))
        {
            // No angle exists here. The 0 is a placeholder that the pair cases below work around.
            polar[i] = {0.0F, length - magnitudes[i]};
            continue;
        }
        // Rounding can push the cosine slightly past 1, where acos returns NaN.
        const float cosine = std::clamp((pi.x * p.x + pi.y * p.y) / (Length(pi) * length), -1.0F, 1.0F);
        float angle = std::acos(cosine);
        // acos loses the direction, so the cross product restores it: positive is counterclockwise
        // from child to sample, as in the stored pair angles.
        if (pi.x * p.y - pi.y * p.x < 0.0F)
            angle = -angle;
        polar[i] = {angle, length - magnitudes[i]};
    }
    float sum = 0.0F;
    // The starting bound depends on the angle alone: 0.9 radians truncates to 0 and starts at 1,
    // while 2.5 truncates to 2 and starts at about 0.363.
    for (uint32_t i = 0; i < n; ++i)
    {
        // The angle is truncated to a whole number before the division, as stored data expects.
        float bound = 1.0F - std::trunc(std::fabs(polar[i].x)) * kInvPi;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_NeighborArray.m_Count; ++k)
        {
            const uint32_t j = neighbours.m_NeighborArray[k];
            if (j >= n)
                continue;
            const Vector2f v = data.m_ChildPairVectorArray[i + j * n];
            const float g = data.m_ChildPairAvgMagInvArray[i + j * n];
            // The cases below replace angles that have no meaning. With child i at the origin a is
            // 0, so the angle only enters the divisor; with equal directions it drops out; with
            // the sample at the origin it counts as the full angle to the neighbour.
            float a = polar[i].x;
            Vector2f vp = v;
            if (IsOrigin(positions[i]))
                vp.x = polar[j].x;
            else if (IsOrigin(positions[j]))
                vp.x = polar[i].x;
            else if (v.x == 0.0F)
                a = 0.0F;
            else if (pointAtOrigin)
                a = v.x;
            // Falls from 1 at child i to 0 at neighbour j. For children at (1, 0) and (3, 0) and
            // the sample (2, 0), g is 0.5 and vp.y is 1, so h is 0.5.
            const float h = 1.0F - (a * vp.x + g * polar[i].y * vp.y) / (vp.x * vp.x + vp.y * vp.y);
            // When both parts of vp are zero, h is NaN under IEEE rules. This test and the one
            // below are then false, so the pair sets no limit; inverting either comparison would
            // change that.
            if (h <= 0.0F)
            {
                bound = 0.0F;
                break;
            }
            if (h < bound)
                bound = h;
        }
        weights[i] = bound;
        sum += bound;
    }
    // If every child was limited to 0, an even split avoids dividing by zero.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0F ? weights[i] / sum : 1.0F / float(n);
}

// The same smallest-limit scheme on plain x and y offsets. For children at (0, 0) and (2, 0) and
// the sample (0.5, 0), the stored factor is 0.25 and the weights are 0.75 and 0.25.
void FreeformCartesianWeights(const Blend2dDataConstant& data, uint32_t n, float x, float y, float* weights,
                              Vector2f* differences)
{
    const Vector2f* positions = data.m_ChildPositionArray.begin();
    for (uint32_t i = 0; i < n; ++i)
        differences[i] = {x - positions[i].x, y - positions[i].y};
    float sum = 0.0F;
    for (uint32_t i = 0; i < n; ++i)
    {
        float weight = 1.0F;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_NeighborArray.m_Count; ++k)
        {
            const uint32_t j = neighbours.m_NeighborArray[k];
            if (j == i || j >= n)
                continue;
            const Vector2f v = data.m_ChildPairVectorArray[i + j * n];
            const float h =
                1.0F - data.m_ChildPairAvgMagInvArray[i + j * n] * (differences[i].x * v.x + differences[i].y * v.y);
            if (h < 0.0F)
            {
                // The sample is past this neighbour. No later one could raise the weight again, so
                // the loop stops.
                weight = 0.0F;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
        sum += weight;
    }
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0F ? weights[i] * (1.0F / sum) : 1.0F / float(n);
}

// Upper bound on the leaves that can carry weight at once below a node. A 1D node blends at most
// two adjacent children when its thresholds ascend, so it takes the largest adjacent sum: child
// counts 1, 3, 2 give 5. Other nodes add up all children.
uint32_t MaxLeaves(const BlendTreeConstant& tree, uint32_t node)
{
    if (tree.m_NodeArray[node].IsNull())
        return 0;
    const BlendTreeNodeConstant& constant = *tree.m_NodeArray[node].Get();
    if (constant.IsLeaf())
        return 1;
    const uint32_t n = constant.m_ChildIndices.m_Count;
    uint32_t total = 0, previous = 0;
    for (uint32_t k = 0; k < n; ++k)
    {
        const uint32_t child = constant.m_ChildIndices[k];
        // Children stand after their parent; anything else would recurse forever.
        const uint32_t count = child > node && child < tree.m_NodeArray.m_Count ? MaxLeaves(tree, child) : 0u;
        if (constant.m_BlendType == kBlendSimple1D)
            total = std::max(total, k == 0 ? count : count + previous);
        else
            total += count;
        previous = count;
    }
    return total;
}

// Returns null both for a count of 0 and for a failed allocation. Blocks are aligned to 4 bytes,
// so T must not need more.
template <class T> T* AllocateArray(uint32_t n, memory::Allocator& allocator)
{
    if (n == 0)
        return nullptr;
    T* data = static_cast<T*>(allocator.Allocate(sizeof(T) * n, 4));
    if (data != nullptr)
        std::fill(data, data + n, T());
    return data;
}

void FreeArray(void* data, memory::Allocator& allocator)
{
    if (data != nullptr)
        allocator.Deallocate(data);
}
} // namespace

// Entry i + j * n describes the step from child i to child j. The caller provides n magnitudes and
// n * n entries in both tables. Magnitudes are filled first because the polar pairs need those of
// both children.
void ComputeBlend2dPairData(uint32_t blendType, const Vector2f* positions, uint32_t n, float* magnitudes,
                            Vector2f* pairVectors, float* pairAvgMagInv)
{
    for (uint32_t i = 0; i < n; ++i)
        magnitudes[i] = Length(positions[i]);
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i)
        {
            const Vector2f& a = positions[i];
            const Vector2f& b = positions[j];
            Vector2f& v = pairVectors[i + j * n];
            float& g = pairAvgMagInv[i + j * n];
            if (blendType == kBlendFreeformCartesian2D)
            {
                v = {b.x - a.x, b.y - a.y};
                const float squared = v.x * v.x + v.y * v.y;
                // Two children on one spot store 0, which makes the limit in
                // FreeformCartesianWeights come out as 1, that is, no limit.
                g = squared > 0.0F ? 1.0F / squared : 0.0F;
                continue;
            }
            // Polar: the signed angle from child i to child j, and the magnitude step
            // divided by the pair's average magnitude.
            const float sum = magnitudes[i] + magnitudes[j];
            // For magnitudes 1 and 3 this gives 0.5, and the magnitude step stored below becomes
            // (3 - 1) * 0.5 = 1.
            g = sum > 0.0F ? 2.0F / sum : 0.0F;
            float angle = 0.0F;
            if (!IsOrigin(a) && !IsOrigin(b))
            {
                angle = std::acos(std::clamp((a.x * b.x + a.y * b.y) / (magnitudes[i] * magnitudes[j]), -1.0F, 1.0F));
                if (a.x * b.y - a.y * b.x < 0.0F)
                    angle = -angle;
            }
            v = {angle, (magnitudes[j] - magnitudes[i]) * g};
        }
}

// Linear blend between the two thresholds around x, which must be in ascending order. For
// thresholds 0, 1, 3 and x = 1.5 the weights are 0, 0.75, 0.25.
void ComputeBlend1dWeights(const Blend1dDataConstant& data, uint32_t n, float x, float* weights)
{
    if (n == 0)
        return;
    if (data.m_ChildThresholdArray.m_Count < n)
    {
        std::fill(weights, weights + n, 0.0F);
        return;
    }
    const float* t = data.m_ChildThresholdArray.begin();
    // Outside the range the first or last child plays alone. The clamp itself requires t[0] not to
    // exceed t[n - 1].
    x = std::clamp(x, t[0], t[n - 1]);
    // Two neighbours on one threshold: the formula has no answer there; split evenly.
    for (uint32_t i = 0; i + 1 < n; ++i)
        if (t[i] == t[i + 1] && t[i] == x)
        {
            // The first matching pair wins: with three children on one threshold the third gets
            // nothing.
            std::fill(weights, weights + n, 0.0F);
            weights[i] = weights[i + 1] = 0.5F;
            return;
        }
    for (uint32_t i = 0; i < n; ++i)
    {
        // The divisors cannot be zero for ascending thresholds: equal neighbours would have to sit
        // exactly on x, and that case has already returned.
        if (x >= t[i])
            weights[i] = i + 1 == n ? 1.0F : (t[i + 1] < x ? 0.0F : (x - t[i + 1]) / (t[i] - t[i + 1]));
        else
            weights[i] = i == 0 ? 1.0F : (t[i - 1] > x ? 0.0F : (x - t[i - 1]) / (t[i] - t[i - 1]));
    }
}

// Scratch must hold n entries for the two freeform types; the simple directional type does not use
// it.
void ComputeBlend2dWeights(uint32_t blendType, const Blend2dDataConstant& data, uint32_t n, float x, float y,
                           float* weights, Vector2f* scratch)
{
    if (n == 0)
        return;
    // The weight functions index these arrays without further size checks, so data that is too
    // short must be turned away here. Its children then get zero weight.
    const bool fits = data.m_ChildPositionArray.m_Count >= n &&
                      (blendType == kBlendSimpleDirectional2D ||
                       (PairArraysFit(data, n) &&
                        (blendType != kBlendFreeformDirectional2D || data.m_ChildMagnitudeArray.m_Count >= n)));
    if (!fits)
    {
        std::fill(weights, weights + n, 0.0F);
        return;
    }
    switch (blendType)
    {
    case kBlendSimpleDirectional2D:
        SimpleDirectionalWeights(data, n, x, y, weights);
        break;
    case kBlendFreeformDirectional2D:
        FreeformDirectionalWeights(data, n, x, y, weights, scratch);
        break;
    case kBlendFreeformCartesian2D:
        FreeformCartesianWeights(data, n, x, y, weights, scratch);
        break;
    default:
        std::fill(weights, weights + n, 0.0F);
        break;
    }
}

// Relies on children standing after their parent in the node array, so a node's weight is final by
// the time the loop reaches it. Clip entries are matched to leaves by their order in that array,
// starting at firstClipEntry.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const ClipTable& clips, uint32_t firstClipEntry)
{
    // Entries past the last appended leaf keep -1, which marks them as unused.
    for (uint32_t i = 0; i < output.capacity; ++i)
        output.leaves[i].clipID = -1;
    output.cycleLength = 0.0F;
    const uint32_t nodeCount = std::min(tree.m_NodeArray.m_Count, workspace.count);
    float* nodeWeights = workspace.nodeWeights;
    std::fill(nodeWeights, nodeWeights + nodeCount, 0.0F);
    if (nodeCount != 0)
        nodeWeights[0] = 1.0F;

    uint32_t leafOrdinal = 0, appended = 0;
    for (uint32_t k = 0; k < nodeCount; ++k)
    {
        if (tree.m_NodeArray[k].IsNull())
            continue;
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[k].Get();
        const float weight = nodeWeights[k];
        if (node.IsLeaf())
        {
            // The ordinal advances for leaves without weight too, otherwise later leaves would
            // read the wrong clip. With firstClipEntry 10 the second leaf reads entry 11 even if
            // the first is silent.
            const uint32_t entry = firstClipEntry + leafOrdinal++;
            if (weight <= 0.0F || appended >= output.capacity)
                continue;
            const ClipMuscleConstant* clip = clips.At(entry);
            // A leaf whose clip is absent is still appended with its weight but adds no length.
            const float length = clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0F;
            const float scaled = length * node.m_Duration;
            BlendTreeLeaf& leaf = output.leaves[appended++];
            leaf = {weight, int32_t(node.m_ClipID), uint8_t(scaled < 0.0F), uint8_t(node.m_Mirror), node.m_CycleOffset};
            // The sign went into the leaf's flag, so the length is summed as positive. Clips of 1
            // and 2 seconds at weights 0.25 and 0.75, with m_Duration 1, give a cycle of 1.75.
            output.cycleLength += std::fabs(scaled) * weight;
            continue;
        }
        // The child scratch arrays have workspace.count entries, so children beyond that are left
        // out.
        const uint32_t n = std::min(node.m_ChildIndices.m_Count, workspace.count);
        if (n == 0)
            continue;
        float* childWeights = workspace.childWeights;
        std::fill(childWeights, childWeights + n, 0.0F);
        float x = 0.0F, y = 0.0F;
        const bool twoD =
            node.m_BlendType >= kBlendSimpleDirectional2D && node.m_BlendType <= kBlendFreeformCartesian2D;
        const bool found =
            ReadParameter(input, node.m_BlendEventID, x) && (!twoD || ReadParameter(input, node.m_BlendEventYID, y));
        // With a parameter missing the child weights stay zero, and the whole branch yields no
        // leaves.
        if (found)
        {
            if (node.m_BlendType == kBlendSimple1D && !node.m_Blend1dData.IsNull())
                ComputeBlend1dWeights(*node.m_Blend1dData, n, x, childWeights);
            else if (twoD && !node.m_Blend2dData.IsNull())
                ComputeBlend2dWeights(node.m_BlendType, *node.m_Blend2dData, n, x, y, childWeights,
                                      workspace.childPairs);
        }
        for (uint32_t c = 0; c < n; ++c)
        {
            const uint32_t child = node.m_ChildIndices[c];
            // Skips children that do not stand after this node, since the loop has already passed
            // them, and indices outside the weight array.
            if (child > k && child < nodeCount)
                nodeWeights[child] = childWeights[c] * weight;
        }
    }
    // Without any leaf the length is reported as 1 instead of the 0 set at the start.
    if (appended == 0)
        output.cycleLength = 1.0F;
}

uint32_t GetBlendTreeMaxLeafCount(const BlendTreeConstant& tree)
{
    return tree.m_NodeArray.m_Count == 0 ? 0u : MaxLeaves(tree, 0);
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(BlendTreeInput), 4);
    return memory != nullptr ? new (memory) BlendTreeInput() : nullptr;
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    // Releases the input block alone; the values and parameters it points at are left as they are.
    FreeArray(input, allocator);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(BlendTreeOutput), 4);
    if (memory == nullptr)
        return nullptr;
    BlendTreeOutput* output = new (memory) BlendTreeOutput();
    output->leaves = AllocateArray<BlendTreeLeaf>(capacity, allocator);
    // If the leaf array could not be allocated, the output is still returned but with capacity 0,
    // so evaluation appends nothing.
    output->capacity = output->leaves != nullptr ? capacity : 0u;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    FreeArray(output->leaves, allocator);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(BlendTreeWorkspace), 4);
    if (memory == nullptr)
        return nullptr;
    BlendTreeWorkspace* workspace = new (memory) BlendTreeWorkspace();
    workspace->nodeWeights = AllocateArray<float>(nodeCount, allocator);
    workspace->childWeights = AllocateArray<float>(nodeCount, allocator);
    workspace->childIndices = AllocateArray<int32_t>(nodeCount, allocator);
    workspace->childPairs = AllocateArray<Vector2f>(nodeCount, allocator);
    const bool complete = workspace->nodeWeights != nullptr && workspace->childWeights != nullptr &&
                          workspace->childIndices != nullptr && workspace->childPairs != nullptr;
    // One failed array sets the count to 0, and evaluation then visits no nodes. The arrays that
    // did succeed stay attached, so DestroyBlendTreeWorkspace can free them.
    workspace->count = complete ? nodeCount : 0u;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    FreeArray(workspace->nodeWeights, allocator);
    FreeArray(workspace->childWeights, allocator);
    FreeArray(workspace->childIndices, allocator);
    FreeArray(workspace->childPairs, allocator);
    allocator.Deallocate(workspace);
}
} // namespace motive
