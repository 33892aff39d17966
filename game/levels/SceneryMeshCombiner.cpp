/*
 * Merges tagged scenery meshes into fewer objects, first the pieces below scenery roots, then the
 * band objects. Both passes narrow their objects by depth, then by material, then into batches
 * held to a vertex budget; each batch becomes one new object, and its sources are hidden and, when
 * they have no collider, destroyed. The first pass also fills depthKeys, which the second reads,
 * so their order is fixed. MovedSources carries z shifts from batch to batch across both passes.
 * Memory is released a frame later.
 */
#include "game/levels/SceneryMeshCombiner.h"

#include "game/levels/LevelNames.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Strings.h"

#include <cmath>
#include <unordered_map>
#include <vector>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::MeshFilter;
using ZozezEngine::Vector3;

namespace
{
// Turns a component that is no longer alive into a plain nullptr, so callers can compare pointers
// directly; SharedMeshOf does the same for meshes.
ZozezEngine::Renderer* RendererOf(GameObject* object)
{
    ZozezEngine::Renderer* renderer = object->GetComponent<ZozezEngine::Renderer>();
    return IsAlive(renderer) ? renderer : nullptr;
}

ZozezEngine::Mesh* SharedMeshOf(MeshFilter* filter)
{
    ZozezEngine::Mesh* mesh = filter->get_sharedMesh();
    return IsAlive(mesh) ? mesh : nullptr;
}

std::string NameOf(ZozezEngine::Object* object)
{
    // An empty name stands for a dead or absent object, so callers need no check of their own.
    return IsAlive(object) ? Managed::ToUtf8(object->get_name()) : std::string();
}

// The z shift each source moved in this pass, by its transform's id: a piece under a piece
// that already moved has moved with it, so it is not moved twice and its geometry is taken
// from where it stood before the pass.
std::unordered_map<int32_t, float>& MovedSources()
{
    static std::unordered_map<int32_t, float> moved;
    return moved;
}

float ShiftOfAncestors(ZozezEngine::Transform* transform)
{
    // Shifts are summed because two nested ancestors can both have moved: when the lower one is
    // handled first, it gets its own shift, and the upper one's later move carries it along once
    // more.
    float shift = 0.0F;
    for (ZozezEngine::Transform* at = transform->get_parent(); IsAlive(at); at = at->get_parent())
        if (auto found = MovedSources().find(at->GetInstanceID()); found != MovedSources().end())
            shift += found->second;
    return shift;
}
} // namespace

void SceneryMeshCombiner::Awake()
{
    Singleton<SceneryMeshCombiner>::Awake();
    CombineAll();
}

int32_t SceneryMeshCombiner::DepthKey(GameObject* object)
{
    // Depth in hundredths, cut towards zero: z = 1.239 gives 123, and z = -0.005 gives 0, not a
    // negative key.
    return static_cast<int32_t>(std::trunc(object->get_transform()->get_position().z * 100.0F));
}

std::string SceneryMeshCombiner::GroupKey(GameObject* object, int32_t key)
{
    const std::string name = NameOf(object);
    // Objects of one name at negative depths share a group whatever their z; from 0 upwards each
    // depth key makes a group of its own.
    return key < 0 ? name : name + LevelNames::kSceneryKeySeparator + std::to_string(key);
}

std::string SceneryMeshCombiner::MaterialKey(GameObject* object)
{
    ZozezEngine::Renderer* renderer = RendererOf(object);
    ZozezEngine::Material* material = renderer != nullptr ? renderer->get_sharedMaterial() : nullptr;
    if (!IsAlive(material))
        return std::string();
    // The key is built from names, not identities, so different materials with equal material and
    // texture names end up in one group and are drawn with the first source's material. Renderers
    // without a material share the empty key.
    std::string key = NameOf(material);
    if (ZozezEngine::Texture* texture = material->get_mainTexture(); IsAlive(texture))
        key += LevelNames::kSceneryKeySeparator + NameOf(texture);
    return key;
}

void SceneryMeshCombiner::CombineAll()
{
    // Shifts are valid for one pass over the scene, so entries from an earlier call must not
    // count; the map is emptied again at the end.
    MovedSources().clear();
    GroupList* groups = CollectDepthGroups();
    for (ObjectList* group : *groups)
    {
        ObjectList* renderers = ObjectList::New();
        for (GameObject* object : *group)
            for (GameObject* piece : *CollectTaggedRenderers(object))
                renderers->Add(piece);
        for (ObjectList* byMaterial : *GroupByMaterial(renderers))
            CombineGroup(byMaterial->ToArray());
    }
    // Has to follow CollectDepthGroups, which fills the depthKeys that split the bands.
    for (ObjectList* band : *CollectLayerGroups())
        for (ObjectList* byMaterial : *GroupByMaterial(band))
            CombineGroup(byMaterial->ToArray());
    MovedSources().clear();
    // The delegate is created once and reused by later calls.
    if (freeMemoryAction == nullptr)
        freeMemoryAction = static_cast<SignalHandler*>(Managed::CreateDelegate(
            Managed::ClassOf<SignalHandler>(), nullptr,
            Managed::FindMethod(Managed::ClassOf<SceneryMeshCombiner>(), "FreeMemory", 0, 0)));
    // Destroyed sources go at the end of this frame, so waiting a frame lets the unload find their
    // assets unused.
    StartCoroutine(UnloadAfterFrame(freeMemoryAction));
}

SceneryMeshCombiner::GroupList* SceneryMeshCombiner::CollectDepthGroups()
{
    ObjectArray* found = GameObject::FindGameObjectsWithTag(Managed::NewString(LevelNames::kSceneryTag));
    depthKeys = KeyList::New();
    // Key 0 is present from the start, so even with no scenery objects the band objects at
    // negative depths are still collected.
    depthKeys->Add(0);
    GroupList* groups = GroupList::New();
    if (found == nullptr || found->Length() == 0)
        return groups;
    std::vector<std::string> keys;
    std::vector<size_t> groupOf;
    for (GameObject* object : *found)
    {
        const int32_t key = DepthKey(object);
        if (!depthKeys->Contains(key))
        {
            int32_t at = 0;
            // Keeps the keys ascending and distinct, which CollectLayerGroups relies on: adding 50
            // to 0, 150 gives 0, 50, 150.
            while (at < depthKeys->get_Count() && depthKeys->get_Item(at) <= key)
                ++at;
            depthKeys->Insert(at, key);
        }
        const std::string groupKey = GroupKey(object, key);
        size_t index = 0;
        while (index < keys.size() && keys[index] != groupKey)
            ++index;
        if (index == keys.size())
            keys.push_back(groupKey);
        // Entry i holds the group index of found object i. Groups are numbered by first
        // appearance, so the objects can be dealt out in a second loop without comparing names
        // again.
        groupOf.push_back(index);
    }
    for (size_t i = 0; i < keys.size(); ++i)
        groups->Add(ObjectList::New());
    for (int32_t i = 0; i < found->Length(); ++i)
        groups->get_Item(static_cast<int32_t>(groupOf[size_t(i)]))->Add((*found)[i]);
    return groups;
}

SceneryMeshCombiner::ObjectList* SceneryMeshCombiner::CollectTaggedRenderers(GameObject* root)
{
    ObjectList* result = ObjectList::New();
    System::String* tag = Managed::NewString(LevelNames::kSceneryPieceTag);
    ZozezEngine::Transform* transform = root->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        GameObject* child = transform->GetChild(i)->get_gameObject();
        // The root itself is not tested. An untagged child is left out, but its own children are
        // still searched, so the tag need not be on each level.
        if (child->CompareTag(tag) && RendererOf(child) != nullptr)
            result->Add(child);
        for (GameObject* below : *CollectTaggedRenderers(child))
            result->Add(below);
    }
    return result;
}

SceneryMeshCombiner::GroupList* SceneryMeshCombiner::GroupByMaterial(ObjectList* objects)
{
    std::vector<std::string> keys;
    std::vector<std::string> keyOf;
    for (GameObject* object : *objects)
    {
        if (RendererOf(object) == nullptr)
        {
            // The placeholder keeps keyOf in step with the objects' indices. As renderers without
            // a material have an empty key too, the loop below checks for the renderer again.
            keyOf.emplace_back();
            continue;
        }
        keyOf.push_back(MaterialKey(object));
        bool known = false;
        for (const std::string& key : keys)
            known = known || key == keyOf.back();
        if (!known)
            keys.push_back(keyOf.back());
    }
    GroupList* groups = GroupList::New();
    for (const std::string& key : keys)
    {
        ObjectList* group = ObjectList::New();
        for (int32_t i = 0; i < objects->get_Count(); ++i)
        {
            GameObject* object = objects->get_Item(i);
            // A piece can arrive twice when one scenery root lies below another of the same group;
            // Contains keeps it from being merged twice.
            if (RendererOf(object) != nullptr && keyOf[size_t(i)] == key && !group->Contains(object))
                group->Add(object);
        }
        groups->Add(group);
    }
    return groups;
}

void SceneryMeshCombiner::CombineGroup(ObjectArray* objects)
{
    if (objects == nullptr || objects->Length() == 0)
        return;
    // A running average, taken before this group's objects are moved: depths 0, 4 and 8 give 2,
    // then 5, so later objects weigh more. The group's batches share the result.
    float depth = (*objects)[0]->get_transform()->get_position().z;
    for (int32_t i = 1; i < objects->Length(); ++i)
        depth = ((*objects)[i]->get_transform()->get_position().z + depth) * 0.5F;
    FilterList* pending = FilterList::New();
    for (GameObject* object : *objects)
    {
        MeshFilter* filter = object->GetComponent<MeshFilter>();
        if (!IsAlive(filter))
            continue;
        // A mesh past the budget fits no batch: it stays as it is.
        ZozezEngine::Mesh* mesh = SharedMeshOf(filter);
        if (mesh == nullptr || mesh->get_vertexCount() > kVertexBudget)
            continue;
        pending->Add(filter);
    }
    // Each round must take at least one mesh or the loop would not end. That holds as long as
    // kVertexCapacity is not below kVertexBudget, since larger meshes were left out above and the
    // first pending mesh then fits an empty batch.
    while (pending->get_Count() > 0)
    {
        FilterList* batch = FilterList::New();
        int32_t capacity = kVertexCapacity;
        int32_t total = 0;
        while (pending->get_Count() > 0)
        {
            // The batch closes as soon as the first pending mesh would pass the budget, even if a
            // smaller one further on would fit. With both limits at 100, meshes of 60, 30 and 20
            // give a batch of 90 and then one of 20.
            if (total + SharedMeshOf(pending->get_Item(0))->get_vertexCount() > kVertexBudget)
                break;
            MeshFilter* fitting = TakeFitting(pending, capacity);
            if (fitting == nullptr)
                break;
            const int32_t count = SharedMeshOf(fitting)->get_vertexCount();
            batch->Add(fitting);
            pending->Remove(fitting);
            capacity = kVertexCapacity - (total + count);
            total += count;
        }
        CombineBatch(batch->ToArray(), depth);
    }
}

SceneryMeshCombiner::GroupList* SceneryMeshCombiner::CollectLayerGroups()
{
    GroupList* bands = GroupList::New();
    ObjectArray* found = GameObject::FindGameObjectsWithTag(Managed::NewString(LevelNames::kSceneryBandTag));
    if (found == nullptr || found->Length() == 0)
        return bands;
    // An object belongs to at most one band, so those taken by a lower depth key are skipped for
    // the higher ones.
    std::vector<bool> used(size_t(found->Length()), false);
    for (int32_t depthKey : *depthKeys)
    {
        ObjectList* band = ObjectList::New();
        std::vector<int32_t> bandKeys;
        for (int32_t i = 0; i < found->Length(); ++i)
        {
            const int32_t key = DepthKey((*found)[i]);
            // With the keys ascending, each band holds what lies between two neighbouring keys:
            // for 0, 100 and 200, key -50 goes to the first band, 40 to the second and 150 to the
            // third. Objects at or beyond the last key join no band and are not combined.
            if (used[size_t(i)] || key >= depthKey)
                continue;
            size_t at = 0;
            // Orders the band by falling key, with equal keys in the order found: 10, 30, 20
            // becomes 30, 20, 10. bandKeys mirrors the band so that the depths need not be read
            // again.
            while (at < bandKeys.size() && bandKeys[at] >= key)
                ++at;
            band->Insert(static_cast<int32_t>(at), (*found)[i]);
            bandKeys.insert(bandKeys.begin() + static_cast<std::ptrdiff_t>(at), key);
            used[size_t(i)] = true;
        }
        if (band->get_Count() > 0)
            bands->Add(band);
    }
    return bands;
}

MeshFilter* SceneryMeshCombiner::TakeFitting(FilterList* filters, int32_t capacity)
{
    // The first mesh that fits wins, not the largest, so the pending order is kept where possible.
    for (MeshFilter* filter : *filters)
        if (ZozezEngine::Mesh* mesh = SharedMeshOf(filter); mesh != nullptr && mesh->get_vertexCount() <= capacity)
            return filter;
    return nullptr;
}


GameObject* SceneryMeshCombiner::CombineBatch(FilterArray* filters, float depth)
{
    if (filters == nullptr || filters->Length() == 0)
        return nullptr;
    // The combined object will stand at this depth, so the geometry is stored relative to it and
    // is drawn where the sources were.
    const Vector3 shift(0.0F, 0.0F, depth);
    auto* entries = Managed::Array<ZozezEngine::CombineInstance>::New(filters->Length());
    for (int32_t i = 0; i < filters->Length(); ++i)
    {
        MeshFilter* filter = (*filters)[i];
        ZozezEngine::Transform* transform = filter->get_transform();
        ZozezEngine::CombineInstance& entry = (*entries)[i];
        entry.set_mesh(SharedMeshOf(filter));
        const float moved = ShiftOfAncestors(transform);
        if (moved == 0.0F)
        {
            // The move comes before the matrix is read, so the matrix already has the depth taken
            // out. Recording it tells the pieces below that they have moved along.
            transform->set_position(transform->get_position() - shift);
            MovedSources()[transform->GetInstanceID()] = -depth;
            entry.set_transform(transform->get_localToWorldMatrix());
        }
        else
        {
            // An ancestor has already carried this piece, so the matrix undoes that shift and
            // takes out the depth without moving the object. With an ancestor shift of -5, a piece
            // from z = 7 now stands at 2; at depth 7 it gives 2 + 5 - 7 = 0, and the combined
            // object puts it back at 7.
            const ZozezEngine::Matrix4x4 toCombined = ZozezEngine::Matrix4x4::TRS(
                Vector3(0.0F, 0.0F, -moved) - shift, ZozezEngine::Quaternion::get_identity(), Vector3(1.0F, 1.0F, 1.0F));
            entry.set_transform(ZozezEngine::Matrix4x4::op_Multiply(toCombined, transform->get_localToWorldMatrix()));
        }
        // The source is drawn through the combined mesh from now on; a source that stays for its
        // collider would otherwise be drawn twice.
        if (ZozezEngine::Renderer* renderer = RendererOf(filter->get_gameObject()))
            renderer->set_enabled(false);
    }
    // The sources were grouped by material key, so the first one's material serves for the whole
    // batch.
    ZozezEngine::Renderer* firstRenderer = RendererOf((*filters)[0]->get_gameObject());
    ZozezEngine::Material* material = firstRenderer != nullptr ? firstRenderer->get_sharedMaterial() : nullptr;
    GameObject* combined = GameObject::New((LevelNames::kCombinedPrefix + NameOf(material)).c_str());
    combined->get_transform()->set_position(combined->get_transform()->get_position() + shift);
    MeshFilter* combinedFilter = combined->AddComponent<MeshFilter>();
    combined->AddComponent<ZozezEngine::MeshRenderer>()->set_sharedMaterial(material);
    ZozezEngine::Mesh* mesh = ZozezEngine::Mesh::New();
    combinedFilter->set_sharedMesh(mesh);
    mesh->set_name(Managed::NewString(LevelNames::kCombinedMeshName));
    mesh->CombineMeshes(entries);
    for (MeshFilter* filter : *filters)
    {
        GameObject* source = filter->get_gameObject();
        // Sources with a collider stay in the scene, invisible. Destruction waits until the end of
        // the frame, so later batches can still read pieces below a destroyed source.
        if (!IsAlive(source->GetComponent<ZozezEngine::Collider>()))
            ZozezEngine::Object::Destroy(source);
    }
    return combined;
}

Managed::Enumerator SceneryMeshCombiner::UnloadAfterFrame(SignalHandler* action)
{
    co_yield nullptr;
    if (action != nullptr)
        Managed::InvokeDelegate(action, nullptr);
}

void SceneryMeshCombiner::FreeMemory()
{
    // Uses no instance state, which lets the delegate made in CombineAll have a null target.
    ZozezEngine::Resources::UnloadUnusedAssets();
    Managed::Collect();
}
