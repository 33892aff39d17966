#pragma once
// Blend tree evaluation: from weight 1 at the root every inner node splits its weight
// among its children by its blend type and one or two float parameters, and every leaf
// left with a positive weight becomes one output entry. Input, output and workspace are
// made once per motion set when the controller memory is built; evaluation never
// allocates. One animator per thread; the tree and clip table are shared read-only.

#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/MotiveAllocator.h"

#include <cstdint>

namespace motive
{
enum BlendType : uint32_t
{
    kBlendSimple1D = 0,
    kBlendSimpleDirectional2D = 1,
    kBlendFreeformDirectional2D = 2,
    kBlendFreeformCartesian2D = 3,
};

struct BlendTreeLeaf
{
    float weight = 0.0F;
    int32_t clipID = 0;
    uint8_t reverse = 0;
    uint8_t mirror = 0;
    float cycleOffset = 0.0F;
};

struct BlendTreeInput
{
    const ValueArrayConstant* values = nullptr;
    const ValueArray* parameters = nullptr;
};

// The leaves from the first on, ended by a clip identifier of -1 (when not full).
struct BlendTreeOutput
{
    BlendTreeLeaf* leaves = nullptr;
    uint32_t capacity = 0;
    float cycleLength = 0.0F;
};

struct BlendTreeWorkspace
{
    float* nodeWeights = nullptr;
    float* childWeights = nullptr;
    int32_t* childIndices = nullptr;
    Vector2f* childPairs = nullptr;
    uint32_t count = 0;
};

// The controller's clips by clip-table entry; an entry may hold no clip.
struct ClipTable
{
    const ClipMuscleConstant* const* clips = nullptr;
    uint32_t count = 0;

    const ClipMuscleConstant* At(uint32_t entry) const { return entry < count ? clips[entry] : nullptr; }
};

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const ClipTable& clips, uint32_t firstClipEntry);
// The most leaves that can carry weight at once.
uint32_t GetBlendTreeMaxLeafCount(const BlendTreeConstant& tree);

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// The per-child magnitudes and per-pair vectors (n x n, pair (i, j) at i + j x n) of a
// two-dimensional node, from its children's positions; the data builder writes them.
void ComputeBlend2dPairData(uint32_t blendType, const Vector2f* positions, uint32_t n, float* magnitudes,
                            Vector2f* pairVectors, float* pairAvgMagInv);
// The child weights of one node for a blend point.
void ComputeBlend1dWeights(const Blend1dDataConstant& data, uint32_t childCount, float x, float* weights);
void ComputeBlend2dWeights(uint32_t blendType, const Blend2dDataConstant& data, uint32_t childCount, float x, float y,
                           float* weights, Vector2f* scratch);
} // namespace motive
