#pragma once
// SceneSettings (class 29): the level's baked occlusion data. The serialized block goes
// to the occlusion kit on load and comes back from it on save; the renderers and portals
// the block's object and gate indices refer to are kept beside it. The renderer scene
// reads the data through its occlusion source, which this class fills. Level manager in
// context slot 17. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Rendering/detail/TypedReference.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <vector>

struct OcclusionTome;

class SceneSettings : public LevelGameManager
{
    ZZ_OBJECT_CLASS(SceneSettings, LevelGameManager)
public:
    using RendererReference = rendering_detail::TypedReference<rendering_detail::RendererReferenceTag>;
    using PortalReference = rendering_detail::TypedReference<rendering_detail::OcclusionPortalReferenceTag>;

    explicit SceneSettings(MemoryLabel label) : LevelGameManager(label) {}
    // Resets the renderer scene's occlusion state first when it uses this data.
    ~SceneSettings() override;

    // Tells the renderer scene that its occlusion data changed.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const OcclusionTome* GetOcclusionData() const { return m_OcclusionData; }
    uintptr_t GetOcclusionDataCompanion() const { return m_OcclusionDataCompanion; }
    const std::vector<RendererReference>& GetPVSObjects() const { return m_PVSObjectsArray; }
    const std::vector<PortalReference>& GetPVSPortals() const { return m_PVSPortalsArray; }
    std::vector<RendererReference>& GetPVSObjects() { return m_PVSObjectsArray; }
    std::vector<PortalReference>& GetPVSPortals() { return m_PVSPortalsArray; }
    // Replaces the data with a load of the block (tools, tests).
    void SetOcclusionBlock(const uint8_t* bytes, size_t byteCount);

    // Class start-up creates the renderer scene and connects its occlusion source.
    static void InitializeClass();
    static void CleanupClass();

private:
    void FreeOcclusionData();

    OcclusionTome* m_OcclusionData = nullptr;
    uintptr_t m_OcclusionDataCompanion = 0;
    std::vector<RendererReference> m_PVSObjectsArray;
    std::vector<PortalReference> m_PVSPortalsArray;
};

// The manager in context slot 17, or null.
SceneSettings* GetSceneSettingsPtr();
SceneSettings& GetSceneSettings();
