/*
 * Owns the loaded occlusion data and serves it to the renderer scene through plain callbacks.
 * Loading passes the serialized bytes to the occlusion kit, and waking then tells the scene to
 * rebuild from them. The callbacks look up the current settings on each call, so they give empty
 * answers when no manager exists. Data the scene is using must be detached from it before being
 * freed.
 */
#include "Runtime/Rendering/SceneSettings.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/umbra/OcclusionKit.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS(SceneSettings, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

namespace
{
// The callbacks receive the pointer that CurrentOcclusionData handed out, so casting it back
// restores its real type.
const OcclusionTome* OcclusionTomeOf(const void* data)
{
    return static_cast<const OcclusionTome*>(data);
}

const void* CurrentOcclusionData(size_t& outSize)
{
    const SceneSettings* settings = GetSceneSettingsPtr();
    const OcclusionTome* tome = settings != nullptr ? settings->GetOcclusionData() : nullptr;
    outSize = occlusion_kit::GetSize(tome);
    return tome;
}

int OcclusionObjectCount(const void* data, size_t)
{
    return occlusion_kit::GetObjectCount(OcclusionTomeOf(data));
}

int OcclusionObjectUserID(const void* data, size_t, int index)
{
    return occlusion_kit::GetObjectUserID(OcclusionTomeOf(data), index);
}

// The output arrays are written only on success; on false they keep what the caller had in them.
bool OcclusionObjectBox(const void* data, size_t, int index, float outMin[3], float outMax[3])
{
    occlusion_kit::Box box;
    if (!occlusion_kit::GetObjectBox(OcclusionTomeOf(data), index, box))
        return false;
    std::copy(box.min, box.min + 3, outMin);
    std::copy(box.max, box.max + 3, outMax);
    return true;
}

// The index is the user id stored with a baked object, which selects an entry in the serialized
// reference array.
int32_t StaticRendererID(int index)
{
    const SceneSettings* settings = GetSceneSettingsPtr();
    if (settings == nullptr || index < 0 || size_t(index) >= settings->GetPVSObjects().size())
        return 0;
    return settings->GetPVSObjects()[size_t(index)].instanceID;
}

int StaticRendererCount()
{
    const SceneSettings* settings = GetSceneSettingsPtr();
    return settings != nullptr ? int(settings->GetPVSObjects().size()) : 0;
}
} // namespace

SceneSettings::~SceneSettings()
{
    FreeOcclusionData();
}

// The pointer comparison leaves the scene alone when it is using other data or none. The member is
// nulled after the free, so the destructor or a later load cannot free it twice.
void SceneSettings::FreeOcclusionData()
{
    // The scene must not keep reading data that is about to go.
    if (m_OcclusionData != nullptr)
        if (RendererScene* scene = GetRendererScenePtr(); scene != nullptr && scene->GetOcclusionData() == m_OcclusionData)
            scene->SetOcclusionDataChanged();
    occlusion_kit::Free(m_OcclusionData);
    m_OcclusionData = nullptr;
    m_OcclusionDataCompanion = 0;
}

// The old data goes first, so null or empty input, a failed load and a deprecated block all end
// with no data. The scene is notified only if it was using the old data; otherwise the caller must
// signal the change, as AwakeFromLoad does.
void SceneSettings::SetOcclusionBlock(const uint8_t* bytes, size_t byteCount)
{
    FreeOcclusionData();
    if (bytes == nullptr || byteCount == 0)
        return;
    OcclusionTome* tome = occlusion_kit::Load(bytes, byteCount);
    if (tome == nullptr)
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "The scene's occlusion data cannot be read; the scene renders without "
                                             "occlusion culling.");
    if (tome != nullptr && occlusion_kit::IsDeprecated(tome))
    {
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(), "Loading deprecated Occlusion Culling is not supported. Please rebake "
                                               "the occlusion culling data.");
        // A deprecated block did load, so it has to be freed before its pointer is dropped.
        occlusion_kit::Free(tome);
        tome = nullptr;
    }
    m_OcclusionData = tome;
    m_OcclusionDataCompanion = 0;
}

// The bytes pass through a temporary block: filled from the kit when writing, given to it when
// reading. Remapping passes skip the bytes but still visit the two reference arrays.
template <class TransferFunction> void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<uint8_t> block;
    if constexpr (TransferFunction::kIsWriting)
    {
        const uint8_t* data = occlusion_kit::GetData(m_OcclusionData);
        block.assign(data, data + occlusion_kit::GetSize(m_OcclusionData));
    }
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(block, "m_PVSData");
        // The byte array can have any length, so alignment is restored before the next field.
        transfer.Align();
    }
    if constexpr (TransferFunction::kIsReading)
        SetOcclusionBlock(block.data(), block.size());
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

// Only marks the change; renderer ids are resolved later, when the scene runs RebuildIfNeeded.
void SceneSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeFromLoad(mode);
    if (RendererScene* scene = GetRendererScenePtr())
        scene->SetOcclusionDataChanged();
}

void SceneSettings::InitializeClass()
{
    CreateRendererScene();
    OcclusionDataSource& source = GetOcclusionDataSource();
    source.getData = &CurrentOcclusionData;
    source.getObjectCount = &OcclusionObjectCount;
    source.getObjectUserID = &OcclusionObjectUserID;
    source.getStaticRendererID = &StaticRendererID;
    source.getStaticRendererCount = &StaticRendererCount;
    source.getObjectBox = &OcclusionObjectBox;
}

void SceneSettings::CleanupClass()
{
    // A default source has null callbacks, which a rebuild treats as no data, so nothing can call
    // back into this class afterwards.
    GetOcclusionDataSource() = OcclusionDataSource();
    DestroyRendererScene();
}

SceneSettings* GetSceneSettingsPtr()
{
    return static_cast<SceneSettings*>(GetManagerFromContext(ManagerContext::kSceneSettings));
}

// For callers that know the manager exists, since the pointer is dereferenced; others should use
// GetSceneSettingsPtr and test for null.
SceneSettings& GetSceneSettings()
{
    SceneSettings* settings = GetSceneSettingsPtr();
    ZZ_ASSERT(settings != nullptr);
    return *settings;
}
