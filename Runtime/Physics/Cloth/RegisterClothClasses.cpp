#include "Runtime/Physics/Cloth/RegisterClothClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/Cloth/ClothRenderer.h"
#include "Runtime/Physics/Cloth/InteractiveCloth.h"
#include "Runtime/Physics/Cloth/SkinnedCloth.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
void ClothWriteBackThunk(void* userData)
{
    if (userData != nullptr)
        static_cast<Zozez::Cloth*>(userData)->WriteBack();
}

void InitializeClothClass()
{
    Zozez::Cloth::InitializeClass();
    PhysicsManager::SetClothWriteBack(&ClothWriteBackThunk);
}

void CleanupClothClass()
{
    PhysicsManager::SetClothWriteBack(nullptr);
    Zozez::Cloth::CleanupClass();
}
} // namespace

void RegisterClothClasses()
{
    RegisterClassCallbacks(Zozez::Cloth::kClassID, &Zozez::Cloth::RegisterClass, &InitializeClothClass, nullptr,
                           &CleanupClothClass);
    RegisterClassCallbacks(Zozez::InteractiveCloth::kClassID, &Zozez::InteractiveCloth::RegisterClass);
    RegisterClassCallbacks(ClothRenderer::kClassID, &ClothRenderer::RegisterClass);
    RegisterClassCallbacks(Zozez::SkinnedCloth::kClassID, &Zozez::SkinnedCloth::RegisterClass);
}
