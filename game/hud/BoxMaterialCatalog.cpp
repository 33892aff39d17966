/*
 * Loads the material prefab on first use and hands out its materials by index.
 */
#include "game/hud/BoxMaterialCatalog.h"

#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Strings.h"

BoxMaterialCatalog* BoxMaterialCatalog::get_Instance()
{
    // One attempt is made per process: tried stops further loads and repeated error lines, and a
    // catalog destroyed since then is answered as null.
    if (ZozezEngine::IsAlive(loaded) || tried)
        return ZozezEngine::IsAlive(loaded) ? loaded : nullptr;
    tried = true;
    auto* prefab = Managed::As<ZozezEngine::GameObject>(ZozezEngine::Resources::Load(Managed::NewString(kResourceName)));
    if (ZozezEngine::IsAlive(prefab))
        loaded = prefab->GetComponent<BoxMaterialCatalog>();
    if (!ZozezEngine::IsAlive(loaded))
    {
        loaded = nullptr;
        ZozezEngine::Debug::LogError(Managed::NewString("BoxMaterialCatalog: no \"BoxMaterials\" prefab with a catalog"));
    }
    return loaded;
}

ZozezEngine::Material* BoxMaterialCatalog::GetFoundMaterial(int32_t index)
{
    // With two materials, indexes 0 and 1 pass and 2 gives null.
    if (foundMaterials == nullptr || index < 0 || index >= foundMaterials->Length())
        return nullptr;
    return foundMaterials->Data()[index];
}
