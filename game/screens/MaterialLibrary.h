#pragma once
// MaterialLibrary: the two looks of copies the part reveal box shows, on a prefab in the
// resources (LevelResultNames::kMaterialLibraryResource) loaded once and kept for the
// process. A missing prefab or component leaves no library (one error line, then null).
// Main thread.

#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"

class MaterialLibrary : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MaterialLibrary, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Material*, sharedLook);
    ZZ_FIELD(ZozezEngine::Material*, ownLook);
    ZZ_STATIC_FIELD(MaterialLibrary*, loaded);
    ZZ_STATIC_FIELD(bool, tried);

    static MaterialLibrary* get_Instance();
    ZZ_METHOD(get_Instance);
    // The shared look for true, the own look for false.
    ZozezEngine::Material* GetMaterial(bool shared) { return shared ? sharedLook : ownLook; }
    ZZ_METHOD(GetMaterial);
};
