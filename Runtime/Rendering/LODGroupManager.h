#pragma once
// Level-of-detail selection. The manager keeps one entry per LOD group (entry 0 is a zero
// entry that is never selected) and, for each camera cull, turns the camera's position and
// size into one LOD mask and one fade value per group: bit i of a mask selects level i.
// A group lists its renderers, each with the mask of the levels that list it; culling keeps
// a renderer when its mask shares a bit with its group's current mask. The quality level
// sets the LOD bias and the maximum LOD level. Main thread.

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Renderer;
struct SceneCullingParameters;

// What one camera's cull measures LOD distances with.
struct LODParameters
{
    bool isOrthographic = false;
    Vector3f cameraPosition;
    // 2 x size and 2 x size / pixel height, both divided by the LOD bias; size is the
    // orthographic size or tan(field of view / 2).
    float value0 = 0.0F;
    float value1 = 0.0F;
};

struct LODGroupEntry
{
    static constexpr int kMaxLODLevels = 8;

    Vector3f referencePoint;
    // Beyond this squared (size-scaled) distance the group is not drawn at all.
    float squaredDistanceLimit = 0.0F;
    float lodDistances[kMaxLODLevels] = {};
    int32_t lodCount = 0;
    float fadeWidth = 0.0F;
    // Non-zero: the mask used whatever the distance (fade 1).
    uint8_t forceMask = 0;
};

class LODGroupManager
{
public:
    LODGroupManager();

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }

    // The number of entries, the zero entry included.
    size_t GetLODGroupCount() const { return m_Entries.size(); }
    // A new entry's index (never 0); RemoveLODGroup frees it for reuse.
    uint32_t AddLODGroup(const LODGroupEntry& entry);
    void UpdateLODGroup(uint32_t index, const LODGroupEntry& entry);
    void RemoveLODGroup(uint32_t index);
    const LODGroupEntry& GetEntry(uint32_t index) const { return m_Entries[index]; }

    LODParameters CalculateLODParameters(const SceneCullingParameters& parameters) const;
    // masks and fades hold GetLODGroupCount() values each; entry 0 gets mask 0 and fade 0.
    void CalculateLODMasks(const LODParameters& parameters, uint8_t* masks, float* fades) const;

private:
    std::vector<LODGroupEntry> m_Entries;
    std::vector<uint32_t> m_FreeIndices;
    float m_LODBias = 1.0F;
    int32_t m_MaximumLODLevel = 0;
};

// Created at engine start-up (CreateLODGroupManager is idempotent); null before that.
void CreateLODGroupManager();
void DestroyLODGroupManager();
LODGroupManager* GetLODManager();

// One group of renderers that stand for one object at several levels of detail. It owns
// its manager entry; its renderers point back at it and leave it when destroyed.
class LODGroup
{
public:
    LODGroup();
    ~LODGroup();
    LODGroup(const LODGroup&) = delete;
    LODGroup& operator=(const LODGroup&) = delete;

    uint32_t GetGroupIndex() const { return m_Index; }
    // The entry's values; the index is kept.
    void SetEntry(const LODGroupEntry& entry);
    const LODGroupEntry& GetEntry() const;

    // Lists the renderer at a level (0..7), adding the level's bit to its mask.
    void AddRenderer(Renderer& renderer, int level);
    // Drops the renderer from every level (the last listed renderer takes its place).
    void RemoveRenderer(Renderer& renderer);
    size_t GetRendererCount() const { return m_Renderers.size(); }
    // The renderer's level mask here (0 when not listed).
    uint32_t GetRendererMask(const Renderer& renderer) const;

private:
    friend class Renderer;
    // Called by a renderer going away: forgets it without touching the renderer.
    void ForgetRenderer(const Renderer& renderer);

    struct Listed
    {
        Renderer* renderer;
        uint32_t mask;
    };
    std::vector<Listed> m_Renderers;
    uint32_t m_Index = 0;
};
