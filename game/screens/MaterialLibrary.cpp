/*
 * Fetches a component from a resource prefab on first use and keeps it in a static field, so later
 * calls return without loading.
 */
#include "game/screens/MaterialLibrary.h"

#include "game/screens/LevelResultNames.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Strings.h"

MaterialLibrary* MaterialLibrary::get_Instance()
{
    if (ZozezEngine::IsAlive(loaded) || tried)
        return ZozezEngine::IsAlive(loaded) ? loaded : nullptr;
    // Set before the load, so a failed attempt is not repeated and its error is logged once.
    tried = true;
    auto* prefab = Managed::As<ZozezEngine::GameObject>(
        ZozezEngine::Resources::Load(Managed::NewString(LevelResultNames::kMaterialLibraryResource)));
    if (ZozezEngine::IsAlive(prefab))
        loaded = prefab->GetComponent<MaterialLibrary>();
    if (!ZozezEngine::IsAlive(loaded))
    {
        loaded = nullptr;
        ZozezEngine::Debug::LogError(Managed::NewString("MaterialLibrary: no resource prefab with a material library"));
    }
    return loaded;
}
