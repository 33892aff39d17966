/*
 * Finds the shared set of part icon materials and picks one from it. get_Instance keeps a living
 * instance and otherwise loads the resource prefab, with the static tried flag holding back
 * repeated loads.
 */
#include "game/buildmode/IconMaterials.h"

#include "game/buildmode/BuildModeNames.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Strings.h"

IconMaterials* IconMaterials::get_Instance()
{
    if (ZozezEngine::IsAlive(instance))
        return instance;
    // A resource's component goes when a level load unloads unused assets: load it again.
    const bool lost = instance != nullptr;
    instance = nullptr;
    // After a failed load later calls end here, without a second error line; only an instance that
    // was found and then destroyed leads to another load.
    if (tried && !lost)
        return nullptr;
    tried = true;
    auto* prefab = Managed::As<ZozezEngine::GameObject>(
        ZozezEngine::Resources::Load(Managed::NewString(BuildModeNames::kIconMaterialsResource)));
    if (ZozezEngine::IsAlive(prefab))
        instance = prefab->GetComponent<IconMaterials>();
    if (!ZozezEngine::IsAlive(instance))
    {
        instance = nullptr;
        ZozezEngine::Debug::LogError(Managed::NewString("IconMaterials: no icon materials prefab in the resources"));
    }
    return instance;
}

ZozezEngine::Material* IconMaterials::GetMaterial(int32_t partType, bool partsLeft)
{
    // In a list of 3, types 0 to 2 are read, while -1 and 3 give null.
    MaterialArray* list = partsLeft ? whenLeft : whenUsedUp;
    if (list == nullptr || partType < 0 || partType >= list->Length())
        return nullptr;
    return list->Data()[partType];
}
