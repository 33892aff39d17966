/*
 * Chooses which detail levels of each LOD group a camera draws and how they fade. Groups are
 * entries in one array, and their index links a LODGroup, its renderers and the mask and fade
 * arrays; index 0 means no group. Per camera, the parameters are calculated first and then turned
 * into one mask and one fade per entry. The manager must be created before the groups, since a
 * group takes its slot only on construction.
 */
#include "Runtime/Rendering/LODGroupManager.h"

#include "Runtime/BaseClasses/SettingsHooks.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Renderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Null before creation and after destruction, which is why hooks and groups check it.
LODGroupManager* s_LODGroupManager = nullptr;
constexpr float kLODDegreesToRadians = 3.14159265358979F / 180.0F;

void SetLODBiasHook(float bias)
{
    if (s_LODGroupManager != nullptr)
        s_LODGroupManager->SetLODBias(bias);
}

void SetMaximumLODLevelHook(int level)
{
    if (s_LODGroupManager != nullptr)
        s_LODGroupManager->SetMaximumLODLevel(level);
}

// The first level from the maximum on whose distance lies beyond the measure, as a mask
// (two adjacent levels while the measure is within the fade width) and its fade.
void SelectLevel(const LODGroupEntry& entry, int32_t maximumLevel, float measure, float squaredMeasure,
                 uint8_t& outMask, float& outFade)
{
    // Tracks the level as a bit; the clamp keeps the shift valid for any setting.
    uint32_t bit = 1u << std::clamp(maximumLevel, 0, 31);
    for (int level = std::max(maximumLevel, 0); level < std::min(entry.lodCount, LODGroupEntry::kMaxLODLevels);
         ++level, bit <<= 1)
    {
        const float r = entry.lodDistances[level];
        // Distances must ascend for the first match to be the right one. When no level matches,
        // the outputs stay as the caller set them.
        if (!(squaredMeasure < r * r))
            continue;
        // With a distance of 100, a fade width of 10 and a measure of 96, the remaining 4 is under
        // 10: this level and the next are both set, with a fade of 0.4.
        if (entry.fadeWidth != 0.0F && entry.fadeWidth > r - measure)
        {
            outMask = uint8_t(bit | (bit << 1));
            outFade = (r - measure) / entry.fadeWidth;
        }
        else
        {
            outMask = uint8_t(bit);
            outFade = 1.0F;
        }
        return;
    }
}
} // namespace

// Occupies slot 0, so real groups start at 1.
LODGroupManager::LODGroupManager() : m_Entries(1)
{
}

uint32_t LODGroupManager::AddLODGroup(const LODGroupEntry& entry)
{
    // Freed slots are reused first; other groups keep their indices.
    if (!m_FreeIndices.empty())
    {
        const uint32_t index = m_FreeIndices.back();
        m_FreeIndices.pop_back();
        m_Entries[index] = entry;
        return index;
    }
    m_Entries.push_back(entry);
    return uint32_t(m_Entries.size() - 1);
}

void LODGroupManager::UpdateLODGroup(uint32_t index, const LODGroupEntry& entry)
{
    if (index != 0 && index < m_Entries.size())
        m_Entries[index] = entry;
}

void LODGroupManager::RemoveLODGroup(uint32_t index)
{
    if (index == 0 || index >= m_Entries.size())
        return;
    // The slot stays (selecting nothing) until a new group takes it.
    m_Entries[index] = LODGroupEntry();
    m_FreeIndices.push_back(index);
}

LODParameters LODGroupManager::CalculateLODParameters(const SceneCullingParameters& parameters) const
{
    LODParameters out;
    out.isOrthographic = parameters.isOrthographic;
    out.cameraPosition = parameters.lodPosition;
    // Distance times value0 is the view height at that distance divided by the bias. At 90 degrees
    // the tangent is 1, so a distance of 50 measures 100 with bias 1 and 50 with bias 2: a higher
    // bias holds the nearer levels longer.
    const float size =
        parameters.isOrthographic ? parameters.orthoSize : std::tan(parameters.fieldOfView * 0.5F * kLODDegreesToRadians);
    out.value0 = 2.0F * size / m_LODBias;
    out.value1 = 2.0F * size / float(parameters.cameraPixelHeight) / m_LODBias;
    return out;
}

// Both arrays need one element per entry, including slot 0.
void LODGroupManager::CalculateLODMasks(const LODParameters& parameters, uint8_t* masks, float* fades) const
{
    masks[0] = 0;
    fades[0] = 0.0F;
    for (size_t i = 1; i < m_Entries.size(); ++i)
    {
        const LODGroupEntry& entry = m_Entries[i];
        masks[i] = 0;
        fades[i] = 0.0F;
        // A forced mask overrides distance and the maximum level.
        if (entry.forceMask != 0)
        {
            masks[i] = entry.forceMask;
            fades[i] = 1.0F;
            continue;
        }
        // Without perspective, distance does not matter, so every group is measured by the view
        // size.
        if (parameters.isOrthographic)
        {
            SelectLevel(entry, m_MaximumLODLevel, parameters.value0, parameters.value0 * parameters.value0, masks[i],
                        fades[i]);
            continue;
        }
        const float d2 = SqrMagnitude(parameters.cameraPosition - entry.referencePoint) * parameters.value0 *
                         parameters.value0;
        // The limit applies to the scaled distance. Groups beyond it keep mask 0 and skip the
        // square root.
        if (d2 <= entry.squaredDistanceLimit)
            SelectLevel(entry, m_MaximumLODLevel, std::sqrt(d2), d2, masks[i], fades[i]);
    }
}

void CreateLODGroupManager()
{
    if (s_LODGroupManager != nullptr)
        return;
    s_LODGroupManager = new LODGroupManager();
    GetSettingsHooks().setLODBias = &SetLODBiasHook;
    GetSettingsHooks().setMaximumLODLevel = &SetMaximumLODLevelHook;
}

void DestroyLODGroupManager()
{
    // Clears a hook only while it is still this one, so a replacement installed elsewhere
    // survives.
    if (GetSettingsHooks().setLODBias == &SetLODBiasHook)
        GetSettingsHooks().setLODBias = nullptr;
    if (GetSettingsHooks().setMaximumLODLevel == &SetMaximumLODLevelHook)
        GetSettingsHooks().setMaximumLODLevel = nullptr;
    delete s_LODGroupManager;
    s_LODGroupManager = nullptr;
}

LODGroupManager* GetLODManager()
{
    return s_LODGroupManager;
}

LODGroup::LODGroup()
{
    if (LODGroupManager* manager = GetLODManager())
        m_Index = manager->AddLODGroup(LODGroupEntry());
}

LODGroup::~LODGroup()
{
    // Renderers are detached before the slot is freed; otherwise they would keep an index that a
    // new group may take.
    for (const Listed& listed : m_Renderers)
        listed.renderer->SetLODGroup(nullptr, 0, 0);
    if (LODGroupManager* manager = GetLODManager())
        manager->RemoveLODGroup(m_Index);
}

void LODGroup::SetEntry(const LODGroupEntry& entry)
{
    if (LODGroupManager* manager = GetLODManager())
        manager->UpdateLODGroup(m_Index, entry);
}

// Falls back to a shared default entry when there is no manager or valid slot.
const LODGroupEntry& LODGroup::GetEntry() const
{
    static const LODGroupEntry s_None;
    const LODGroupManager* manager = GetLODManager();
    return manager != nullptr && m_Index != 0 && m_Index < manager->GetLODGroupCount() ? manager->GetEntry(m_Index)
                                                                                       : s_None;
}

void LODGroup::AddRenderer(Renderer& renderer, int level)
{
    if (level < 0 || level >= LODGroupEntry::kMaxLODLevels)
        return;
    // A renderer belongs to one group at a time, so the former one lets go first.
    if (renderer.GetLODGroup() != nullptr && renderer.GetLODGroup() != this)
        renderer.GetLODGroup()->RemoveRenderer(renderer);
    auto it = std::find_if(m_Renderers.begin(), m_Renderers.end(),
                           [&](const Listed& listed) { return listed.renderer == &renderer; });
    if (it == m_Renderers.end())
    {
        m_Renderers.push_back(Listed{&renderer, 0});
        it = m_Renderers.end() - 1;
    }
    // Levels accumulate: adding a renderer at 0 and then at 2 gives mask 5.
    it->mask |= 1u << level;
    renderer.SetLODGroup(this, m_Index, it->mask);
}

void LODGroup::RemoveRenderer(Renderer& renderer)
{
    ForgetRenderer(renderer);
    // Leaves the renderer alone if it belongs to another group.
    if (renderer.GetLODGroup() == this)
        renderer.SetLODGroup(nullptr, 0, 0);
}

uint32_t LODGroup::GetRendererMask(const Renderer& renderer) const
{
    for (const Listed& listed : m_Renderers)
        if (listed.renderer == &renderer)
            return listed.mask;
    return 0;
}

// Drops only the list entry, not the renderer's own link to the group. The last element fills the
// gap, so order is not kept.
void LODGroup::ForgetRenderer(const Renderer& renderer)
{
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        if (m_Renderers[i].renderer == &renderer)
        {
            m_Renderers[i] = m_Renderers.back();
            m_Renderers.pop_back();
            return;
        }
}
