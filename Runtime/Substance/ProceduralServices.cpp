/*
 * Forwards the procedural hooks of the loading and graphics layers to the generation queue.
 * Connecting makes the queue first and disconnecting destroys it last, because the hook functions
 * use the queue without a null check. The per-frame step and the texture reload do check, and do
 * nothing while there is no queue.
 */
#include "Runtime/Substance/ProceduralServices.h"

#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/LoadingHooks.h"
#include "Runtime/Substance/ProceduralGenerationQueue.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"

namespace
{
void AdvanceLoadCounter()
{
    GetProceduralGenerationQueue()->AdvanceGeneration();
}

bool IsLoadIdle()
{
    return GetProceduralGenerationQueue()->IsGenerationDone();
}

void ProcessOnMainThread(bool)
{
    GetProceduralGenerationQueue()->Update(false);
}

// The unchecked cast holds because the function is registered under ProceduralMaterial::kClassID.
Material* CloneForInstance(Material& source)
{
    return static_cast<ProceduralMaterial&>(source).Clone();
}

void WaitUntilIdle(LoadProgress& progress)
{
    SubstanceLoadProgress procedural;
    GetProceduralGenerationQueue()->WaitForLoadGeneration(&procedural);
    progress.Advance(procedural.done);
}
} // namespace

void ConnectProceduralServices()
{
    ProceduralGenerationQueue::Create();
    LoadingHooks& loading = GetLoadingHooks();
    loading.proceduralAdvanceLoadCounter = &AdvanceLoadCounter;
    loading.proceduralIsLoadIdle = &IsLoadIdle;
    loading.proceduralProcessOnMainThread = &ProcessOnMainThread;
    loading.proceduralWaitUntilIdle = &WaitUntilIdle;
    GetGraphicsHooks().reloadAllProceduralTextures = &ReloadAllProceduralTextures;
    Material::SetSpecialInstanceFunction(ProceduralMaterial::kClassID, &CloneForInstance);
}

void DisconnectProceduralServices()
{
    LoadingHooks& loading = GetLoadingHooks();
    loading.proceduralAdvanceLoadCounter = nullptr;
    loading.proceduralIsLoadIdle = nullptr;
    loading.proceduralProcessOnMainThread = nullptr;
    loading.proceduralWaitUntilIdle = nullptr;
    GetGraphicsHooks().reloadAllProceduralTextures = nullptr;
    Material::SetSpecialInstanceFunction(ProceduralMaterial::kClassID, nullptr);
    ProceduralGenerationQueue::Destroy();
}

void IntegrateProceduralTextures()
{
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        queue->Update(false);
}

void ReloadAllProceduralTextures(bool unload, bool reload)
{
    ProceduralGenerationQueue* queue = GetProceduralGenerationQueue();
    std::vector<Object*> materials;
    if (queue == nullptr || Object::FindAllDerivedObjects(ProceduralMaterial::kClassID, &materials, true) == 0)
        return;
    queue->WaitForLoadGeneration(nullptr);
    for (Object* object : materials)
    {
        auto* material = static_cast<ProceduralMaterial*>(object);
        for (ProceduralTexture* texture : material->m_TextureObjects)
        {
            // A destroyed texture leaves a null in its slot.
            if (texture == nullptr)
                continue;
            // Must come before the unload, which sets the state back to 0. After the reset the
            // next result cannot match the recorded layout, so UploadResult does not treat it as
            // an update of a device texture that is gone.
            if (texture->GetUploadState() == 3 || texture->GetUploadState() == 4)
                texture->ResetUploadParameters();
            // With loading behaviour 3 the texture is uploaded again here. For the others a reload
            // keeps the old image on the device until the regeneration requested below replaces
            // it.
            if (material->m_LoadingBehavior == 3 || (unload && !reload))
            {
                if (unload)
                    texture->UnloadFromGfxDevice(false);
                if (reload)
                    texture->UploadToGfxDevice();
            }
        }
        if (reload)
            material->RequestRegeneration();
    }
    // The second wait covers the requests made in the loop.
    queue->WaitForLoadGeneration(nullptr);
}
