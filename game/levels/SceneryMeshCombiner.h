#pragma once
// SceneryMeshCombiner: cuts the draw calls of a level's decoration. When it wakes it finds
// the scenery by tag, groups the renderers by depth and by material (with its texture),
// merges each group into as few meshes as 16-bit indices allow (at most 65,533 vertices),
// moves each source back along z by the combined object's depth, disables it and destroys
// those without a collider (objects with one keep working as colliders, with their renderers
// off; a source under a source that moved goes with it and is not moved again). A source mesh above the budget fits no combined
// mesh and stays as it is, visible. One frame after the pass, unused assets are unloaded and
// the managed heap is collected. Main thread.

#include "game/core/Singleton.h"
#include "game/levels/LevelEventRelays.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

#include <string>

namespace ZozezEngine
{
class MeshFilter;
}

class SceneryMeshCombiner : public Singleton<SceneryMeshCombiner>
{
    ZZ_CLASS(SceneryMeshCombiner, Singleton<SceneryMeshCombiner>);

public:
    using KeyList = System::Collections::Generic::List<int32_t>;
    using ObjectList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using GroupList = System::Collections::Generic::List<ObjectList*>;
    using FilterList = System::Collections::Generic::List<ZozezEngine::MeshFilter*>;
    using ObjectArray = Managed::Array<ZozezEngine::GameObject*>;
    using FilterArray = Managed::Array<ZozezEngine::MeshFilter*>;

    static constexpr int32_t kVertexBudget = 65533;
    static constexpr int32_t kVertexCapacity = 65534;

    // Ascending; rebuilt at the start of every pass.
    ZZ_PRIVATE_FIELD(KeyList*, depthKeys);

    void Awake();
    ZZ_METHOD(Awake);
    void Rebuild() { CombineAll(); }
    ZZ_METHOD(Rebuild);
    void CombineAll();
    ZZ_METHOD(CombineAll);

    GroupList* CollectDepthGroups();
    ZZ_METHOD(CollectDepthGroups);
    static ObjectList* CollectTaggedRenderers(ZozezEngine::GameObject* root);
    ZZ_METHOD(CollectTaggedRenderers);
    static GroupList* GroupByMaterial(ObjectList* objects);
    ZZ_METHOD(GroupByMaterial);
    static void CombineGroup(ObjectArray* objects);
    ZZ_METHOD(CombineGroup);
    GroupList* CollectLayerGroups();
    ZZ_METHOD(CollectLayerGroups);
    static ZozezEngine::MeshFilter* TakeFitting(FilterList* filters, int32_t capacity);
    ZZ_METHOD(TakeFitting);
    static ZozezEngine::GameObject* CombineBatch(FilterArray* filters, float depth);
    ZZ_METHOD(CombineBatch);
    // Yields one frame, then invokes the action.
    Managed::Enumerator UnloadAfterFrame(SignalHandler* action);
    ZZ_METHOD(UnloadAfterFrame);
    // FreeMemory as an action, made once.
    ZZ_STATIC_FIELD(SignalHandler*, freeMemoryAction);
    static void FreeMemory();
    ZZ_METHOD(FreeMemory);

    // truncate(z × 100).
    static int32_t DepthKey(ZozezEngine::GameObject* object);
    // The name alone for a negative key, else the name, the separator and the key.
    static std::string GroupKey(ZozezEngine::GameObject* object, int32_t key);
    // Empty without a renderer or material.
    static std::string MaterialKey(ZozezEngine::GameObject* object);
};
