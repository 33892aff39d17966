/*
 * Connects the cloth classes to the physics manager through plain function pointers, so that it
 * can have renderers skinned, pass their vertices to cloths and have results written back. Cloth's
 * initialise callback installs these hooks and its cleanup callback clears them. The two frame
 * steps share one renderer list, which the first fills and the second uploads and empties.
 */
#include "Runtime/Physics/Cloth/RegisterClothClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Physics/Cloth/ClothRenderer.h"
#include "Runtime/Physics/Cloth/InteractiveCloth.h"
#include "Runtime/Physics/Cloth/SkinnedCloth.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"

#include <vector>

namespace
{
void ClothWriteBackThunk(void* userData)
{
    // The pointer must have been stored as a Cloth pointer, since the cast from void adjusts
    // nothing; the virtual call then picks the derived class's write-back.
    if (userData != nullptr)
        static_cast<Zozez::Cloth*>(userData)->WriteBack();
}

// The renderers skinned for their cloths in this frame's cloth step; main thread.
std::vector<SkinnedMeshRenderer*> s_ClothRenderers;

void SkinForCloths()
{
    // Drops renderers left over if the upload step did not follow the last skinning.
    s_ClothRenderers.clear();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(0, &s_ClothRenderers);
}

void UploadClothResults()
{
    SkinnedMeshRenderer::UploadSkinnedBuffers(s_ClothRenderers);
    s_ClothRenderers.clear();
}

void ClothSkinnedInputThunk(void* cloth, const void* positions, const void* normals, const void* tangents, int stride)
{
    // The renderer's cloth link is set only by a skinned cloth.
    static_cast<Zozez::SkinnedCloth*>(cloth)->SetSkinnedInput(positions, normals, tangents, stride);
}

void InitializeClothClass()
{
    Zozez::Cloth::InitializeClass();
    PhysicsManager::SetClothWriteBack(&ClothWriteBackThunk);
    PhysicsManager::SetClothFrameSteps(&SkinForCloths, &UploadClothResults);
    PhysicsManager::SetClothSkinnedInput(&ClothSkinnedInputThunk);
}

void CleanupClothClass()
{
    // The hooks go before the class is cleaned up, so none of them can be called into a class that
    // is already gone.
    PhysicsManager::SetClothSkinnedInput(nullptr);
    PhysicsManager::SetClothFrameSteps(nullptr, nullptr);
    PhysicsManager::SetClothWriteBack(nullptr);
    Zozez::Cloth::CleanupClass();
}
} // namespace

void RegisterClothClasses()
{
    SetPhysicsClassHooks(Zozez::Cloth::kClassID,
                         {&Zozez::Cloth::RegisterClass, &InitializeClothClass, nullptr, &CleanupClothClass});
    SetPhysicsClassHooks(Zozez::InteractiveCloth::kClassID, {&Zozez::InteractiveCloth::RegisterClass});
    SetPhysicsClassHooks(ClothRenderer::kClassID, {&ClothRenderer::RegisterClass});
    SetPhysicsClassHooks(Zozez::SkinnedCloth::kClassID, {&Zozez::SkinnedCloth::RegisterClass});
}
