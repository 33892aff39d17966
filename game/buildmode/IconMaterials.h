#pragma once
// IconMaterials: the part icons' materials by part type, one list for parts with pieces
// left and one for parts with none. The instance is the one that woke last, else the
// component of the resource prefab (BuildModeNames::kIconMaterialsResource), looked for
// again only when the one found is gone; without either there is none (one error line).
// Main thread.

#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"

class IconMaterials : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(IconMaterials, ZozezEngine::MonoBehaviour);

public:
    using MaterialArray = Managed::Array<ZozezEngine::Material*>;

    ZZ_FIELD(MaterialArray*, whenLeft);
    ZZ_FIELD(MaterialArray*, whenUsedUp);
    ZZ_STATIC_FIELD(IconMaterials*, instance);
    ZZ_STATIC_FIELD(bool, tried);

    void Awake() { instance = this; }
    ZZ_METHOD(Awake);
    static IconMaterials* get_Instance();
    ZZ_METHOD(get_Instance);
    // The material of the part type from the list for parts with pieces left (or with
    // none); null outside the list.
    ZozezEngine::Material* GetMaterial(int32_t partType, bool partsLeft);
    ZZ_METHOD(GetMaterial);
};
