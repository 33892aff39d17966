#pragma once
// BoxMaterialCatalog: the found-box materials, on a prefab in the resources ("BoxMaterials")
// loaded once and kept for the process. A missing prefab or component leaves no catalog
// (one error line, then null); an index outside the list answers null. Main thread.

#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"

class BoxMaterialCatalog : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(BoxMaterialCatalog, ZozezEngine::MonoBehaviour);

public:
    using MaterialArray = Managed::Array<ZozezEngine::Material*>;
    static constexpr const char* kResourceName = "BoxMaterials";

    // Index 0 the plain found box, 1 the marked one.
    ZZ_FIELD(MaterialArray*, foundMaterials);
    ZZ_STATIC_FIELD(BoxMaterialCatalog*, loaded);
    ZZ_STATIC_FIELD(bool, tried);

    static BoxMaterialCatalog* get_Instance();
    ZZ_METHOD(get_Instance);
    ZozezEngine::Material* GetFoundMaterial(int32_t index);
    ZZ_METHOD(GetFoundMaterial);
};
