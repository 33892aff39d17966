#pragma once
// Sampling of a muscle clip's curves (streamed keys, dense frames, constants) at a clip
// time, whole or one curve at a time, and the normalized-to-clip time rule. A ClipMemory
// caches the keys in force so forward playback reads the stream once; it belongs to one
// animator and is used by the thread evaluating it. Sampling never allocates.

#include "Runtime/Motive/MotiveAllocator.h"
#include "Runtime/Motive/MuscleClip.h"

#include <cstdint>

namespace motive
{
struct StreamedCacheEntry
{
    float time;
    float a, b, c, d;
};

struct StreamedClipMemory
{
    StreamedCacheEntry* cache = nullptr;
    uint32_t count = 0;
    float time = 0.0F;
    uint32_t readOffset = 0;
};

struct ClipMemory
{
    StreamedClipMemory streamed;
    uint32_t constantCount = 0;
};

struct ClipOutput
{
    float* values = nullptr;
};

uint32_t GetClipCurveCount(const Clip& clip);
uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);

// n is the number of curves whole-clip sampling writes: at least the streamed and dense ones.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t n, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(uint32_t n, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// Streamed, then dense, then the memory's constant count of constant values.
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
// One curve; 0 for an index past the clip's curves.
float EvaluateClipAtIndex(const Clip& clip, float time, ClipMemory& memory, uint32_t index);

// Clip time of a normalized time; u receives the fraction used, cycles the whole cycles.
float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse,
                      float& u, float& cycles);
} // namespace motive
