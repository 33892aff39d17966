#pragma once
// MeshEffectVisuals: the scene's one drawer of every MeshEffect. It creates each effect's
// area shapes and their outlines under one root, combines them into one skinned mesh (one
// bone per shape or outline object, shapes in sub-mesh 0 and outlines in sub-mesh 1) drawn by
// one renderer with two materials, and then keeps each shape on its effect's position and
// z-rotation every frame. Moving or scaling a shape object moves or scales its part of the
// combined mesh; only adding or removing effects needs a Rebuild. Main thread.

#include "game/meshes/effects/AreaDiscMesh.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/List.h"

class MeshEffectVisuals : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MeshEffectVisuals, ZozezEngine::MonoBehaviour);

public:
    using ShapeList = System::Collections::Generic::List<AreaDiscMesh*>;
    using EffectList = System::Collections::Generic::List<MeshEffect*>;

    ZZ_FIELD(ZozezEngine::Material*, shapeMaterial);
    ZZ_FIELD(ZozezEngine::Material*, outlineMaterial);
    ZZ_FIELD(ZozezEngine::GameObject*, discPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, conePrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, outlinePrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, shapeRoot);
    ZZ_FIELD(ZozezEngine::GameObject*, skinObject);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, cachedTransform);
    ZZ_PRIVATE_FIELD(ZozezEngine::SkinnedMeshRenderer*, skinnedRenderer);
    // In creation order: a cone effect adds its base disc, then its cone.
    ZZ_FIELD(ShapeList*, shapes);
    ZZ_FIELD(EffectList*, effects);

    ZZ_STATIC_FIELD(MeshEffectVisuals*, instance);

    // A second live instance destroys its own game object.
    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    // Shapes for every effect of the scene made anew and combined; effects' colliders set up.
    void Rebuild();
    ZZ_METHOD(Rebuild);
    void CreateShapes(int32_t index, MeshEffect* effect);
    ZZ_METHOD(CreateShapes);
    void CombineShapes();
    ZZ_METHOD(CombineShapes);
    // Keeps every shape on its effect.
    void Update();
    ZZ_METHOD(Update);

    static MeshEffectVisuals* get_Instance() { return instance; }
    ZZ_METHOD(get_Instance);

private:
    // A clone of the template under shapeRoot, named prefix + index, at the local position.
    ZozezEngine::GameObject* Place(ZozezEngine::GameObject* prefab, const char* prefix, int32_t index,
                                   ZozezEngine::Vector3 localPosition);
    // The shape's component with an outline object of its own.
    AreaDiscMesh* MakeShape(ZozezEngine::GameObject* prefab, const char* shapePrefix, const char* outlinePrefix,
                            int32_t index);
};
