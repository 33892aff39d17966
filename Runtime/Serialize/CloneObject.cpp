#include "Runtime/Serialize/CloneObject.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/KeptWork.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/TransferFunctions/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
constexpr const char* kCloneSuffix = "(Clone)";
// A name's count has 16 bits: a name shared this widely is copied instead.
constexpr uint32_t kMostSharedName = 0x4000;

bool PairSourceLess(const TempRemapTable::Pair& pair, int32_t source)
{
    return pair.first < source;
}

void SetSuffixedName(Object& clone)
{
    // SetName copies the text, so one buffer per thread serves every clone.
    thread_local std::string name;
    name.assign(clone.GetName()).append(kCloneSuffix);
    clone.SetName(name.c_str());
}

// The suffixed names made for the last sources' names, each kept with the name it was made
// from (so that name's text stays where it is): a prefab cloned again shares the name made
// for its first clone instead of copying the same text once more.
struct SuffixedName
{
    InternedString source;
    InternedString suffixed;
};
constexpr size_t kSuffixedNamesKept = 32;

void AppendCloneSuffix(Object& clone)
{
    // The object that holds the name: a component's is its game object's.
    Object* holder = &clone;
    if (clone.IsDerivedFromClass(kClassIDComponent))
        holder = static_cast<Zozez::Component&>(clone).GetGameObjectPtr();
    const bool isGameObject = holder != nullptr && holder->IsDerivedFromClass(kClassIDGameObject);
    const bool isNamed = holder != nullptr && holder->IsDerivedFromClass(kClassIDNamedObject);
    if (!isGameObject && !isNamed)
    {
        SetSuffixedName(clone);
        return;
    }
    const InternedString& current = isGameObject ? static_cast<Zozez::GameObject*>(holder)->GetInternedName()
                                                 : static_cast<NamedObject*>(holder)->GetInternedName();
    thread_local SuffixedName kept[kSuffixedNamesKept];
    thread_local size_t next = 0;
    for (const SuffixedName& entry : kept)
    {
        if (entry.source.c_str() != current.c_str() || entry.suffixed.GetReferenceCount() >= kMostSharedName ||
            entry.suffixed.c_str()[0] == '\0')
            continue;
        if (isGameObject)
            static_cast<Zozez::GameObject*>(holder)->SetSharedName(entry.suffixed);
        else
            static_cast<NamedObject*>(holder)->ShareName(entry.suffixed);
        return;
    }
    const InternedString source(current);
    SetSuffixedName(clone);
    SuffixedName& entry = kept[next];
    next = (next + 1) % kSuffixedNamesKept;
    entry.source = source;
    entry.suffixed = isGameObject ? static_cast<Zozez::GameObject*>(holder)->GetInternedName()
                                  : static_cast<NamedObject*>(holder)->GetInternedName();
}

// The copy stream and the remap transfer of one clone operation, kept per thread (and
// nesting depth) for the next one: every clone starts from empty blocks and a fresh
// meta-flag stack all the same.
struct CloneStreams
{
    std::unique_ptr<BlockMemoryCacheWriter> blocks;
    std::unique_ptr<RemapPPtrTransfer> remap;
    void clear() {}
};

// The awake queue of one clone operation, emptied after use with its buckets' room kept.
struct CloneAwakeQueue
{
    std::unique_ptr<AwakeFromLoadQueue> queue;
    void clear()
    {
        if (queue)
            queue->Empty();
    }
};

// Stable merge sort of the pairs by source (equal sources keep their order) through a
// buffer kept per thread; the library's stable sort takes a fresh buffer every time.
void StableSortBySource(TempRemapTable::Storage& pairs)
{
    const size_t count = pairs.size();
    if (count < 2)
        return;
    thread_local std::vector<TempRemapTable::Pair> scratch;
    scratch.resize(count);
    auto less = [](const TempRemapTable::Pair& a, const TempRemapTable::Pair& b) { return a.first < b.first; };
    TempRemapTable::Pair* from = pairs.data();
    TempRemapTable::Pair* to = scratch.data();
    for (size_t width = 1; width < count; width *= 2)
    {
        for (size_t start = 0; start < count; start += 2 * width)
        {
            const size_t middle = std::min(start + width, count);
            const size_t end = std::min(start + 2 * width, count);
            std::merge(from + start, from + middle, from + middle, from + end, to + start, less);
        }
        std::swap(from, to);
    }
    if (from != pairs.data())
        std::copy(from, from + count, pairs.data());
}

// The transform a placed clone moves: its game object's for a component or a game object.
// The game object an object is, or the one a component is on.
Zozez::GameObject* GameObjectOf(Object& object)
{
    if (object.IsDerivedFromClass(kClassIDGameObject))
        return static_cast<Zozez::GameObject*>(&object);
    if (object.IsDerivedFromClass(kClassIDComponent))
        return static_cast<Zozez::Component&>(object).GetGameObjectPtr();
    return nullptr;
}

Transform* TransformToPlace(Object& clone)
{
    Zozez::GameObject* gameObject = GameObjectOf(clone);
    if (gameObject == nullptr)
        return nullptr;
    Zozez::Component* transform = gameObject->GetTransform();
    return transform != nullptr ? static_cast<Transform*>(transform) : nullptr;
}

// A clone's name is its source's text: it shares the source's copy, and the read of the
// copied state then finds the name already held instead of making another copy.

void ShareSourceName(Object& source, Object& clone)
{
    if (source.GetClassID() != clone.GetClassID())
        return;
    const InternedString* name = nullptr;
    if (source.IsDerivedFromClass(kClassIDGameObject))
        name = &static_cast<Zozez::GameObject&>(source).GetInternedName();
    else if (source.IsDerivedFromClass(kClassIDNamedObject))
        name = &static_cast<NamedObject&>(source).GetInternedName();
    if (name == nullptr || name->GetReferenceCount() >= kMostSharedName)
        return;
    if (clone.IsDerivedFromClass(kClassIDGameObject))
        static_cast<Zozez::GameObject&>(clone).ShareName(*name);
    else
        static_cast<NamedObject&>(clone).ShareName(*name);
}

// Writes the source's state into the block stream and reads it into the clone.
void CopyStateThroughBlocks(Object& source, Object& clone, BlockMemoryCacheWriter& blocks)
{
    ShareSourceName(source, clone);
    StreamedBinaryWrite write(kCopyWithinMemory);
    write.SetTargetPlatform(StreamedBinaryWrite::kTargetRunningProgram);
    CachedWriter& writer = write.Init(blocks);
    source.TransferWrite(write);
    const uint32_t length = writer.GetPosition();
    writer.Finish();

    MemoryCacherReadBlocks reader(blocks.GetBlocks(), length, BlockMemoryCacheWriter::kBlockSize);
    StreamedBinaryRead read(kCopyWithinMemory);
    CachedReader& cache = read.GetCachedReader();
    cache.InitRead(reader, 0, length);
    clone.TransferRead(read);
    cache.EndRead();
}
} // namespace

void TempRemapTable::Insert(int32_t source, int32_t clone)
{
    if (m_Ordered && !m_Pairs.empty() && m_Pairs.back().first >= source)
        m_Ordered = false;
    m_Pairs.emplace_back(source, clone);
}

// In source order, the first pair of each source kept.
void TempRemapTable::Order() const
{
    StableSortBySource(m_Pairs);
    m_Pairs.erase(std::unique(m_Pairs.begin(), m_Pairs.end(),
                              [](const Pair& a, const Pair& b) { return a.first == b.first; }),
                  m_Pairs.end());
    m_Ordered = true;
}

int32_t TempRemapTable::Find(int32_t source) const
{
    const Storage& pairs = GetPairs();
    auto it = std::lower_bound(pairs.begin(), pairs.end(), source, &PairSourceLess);
    return it != pairs.end() && it->first == source ? it->second : 0;
}

void TempRemapTable::Sort()
{
    GetPairs();
}

int32_t RemapFunctorTempRemapTable::VisitReference(int32_t instanceID, uint32_t)
{
    const int32_t clone = m_Table.Find(instanceID);
    return clone != 0 ? clone : instanceID;
}

Object* ProduceClone(Object& object)
{
    Object* clone = Produce(object.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    if (clone == nullptr || !clone->IsDerivedFromClass(kClassIDMonoBehaviour))
        return clone;
    // The copy needs its managed instance before the script fields can be read into it.
    const ScriptingHooks& hooks = GetScriptingHooks();
    auto& source = static_cast<Zozez::Component&>(object);
    auto& copy = static_cast<Zozez::Component&>(*clone);
    void* script = nullptr;
    if (hooks.getComponentScript)
        script = hooks.getComponentScript(source);
    else
    {
        // Without the bridge's answer the script is looked up from the component's class.
        void* scriptClass = hooks.getComponentScriptClass ? hooks.getComponentScriptClass(source) : nullptr;
        script = scriptClass && hooks.findScriptForClass ? hooks.findScriptForClass(scriptClass) : nullptr;
    }
    if (script != nullptr && hooks.setComponentScript)
        hooks.setComponentScript(copy, script);
    else if (hooks.setComponentClass)
        hooks.setComponentClass(copy, hooks.getComponentInstanceClass ? hooks.getComponentInstanceClass(source) : nullptr);
    return clone;
}

Transform* ProduceGameObjectHierarchyClones(Zozez::GameObject& gameObject, Transform* transform, TempRemapTable& table)
{
    auto* copy = static_cast<Zozez::GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault));
    if (copy == nullptr)
        return nullptr;
    table.Insert(gameObject.GetInstanceID(), copy->GetInstanceID());
    copy->ReserveComponents(static_cast<size_t>(gameObject.GetComponentCount()));

    // A component that no longer resolves, or whose class cannot be produced, is left out.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zozez::Component* component = gameObject.GetComponentAt(i);
        if (component == nullptr)
            continue;
        Object* componentCopy = ProduceClone(*component);
        if (componentCopy == nullptr || !componentCopy->IsDerivedFromClass(kClassIDComponent))
            continue;
        copy->AppendComponentEntry(static_cast<Zozez::Component&>(*componentCopy));
        table.Insert(component->GetInstanceID(), componentCopy->GetInstanceID());
    }
    if (transform == nullptr)
        return nullptr;

    Zozez::Component* copyTransformComponent = copy->GetTransform();
    if (copyTransformComponent == nullptr)
        return nullptr;
    auto* copyTransform = static_cast<Transform*>(copyTransformComponent);
    copyTransform->ReserveChildren(static_cast<size_t>(transform->GetChildrenCount()));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        Zozez::GameObject* childObject = child ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr)
            continue;
        Transform* childCopy = ProduceGameObjectHierarchyClones(*childObject, child, table);
        if (childCopy != nullptr)
            childCopy->SetParent(copyTransform, kDisableTransformNotifications);
    }
    return copyTransform;
}

void ProduceClonesForObject(Object& object, TempRemapTable& table)
{
    table.Reserve(64);
    Zozez::GameObject* root = GameObjectOf(object);
    if (root != nullptr)
    {
        Zozez::Component* transform = root->GetTransform();
        ProduceGameObjectHierarchyClones(*root, transform ? static_cast<Transform*>(transform) : nullptr, table);
    }
    else if (Object* clone = ProduceClone(object))
    {
        table.Insert(object.GetInstanceID(), clone->GetInstanceID());
    }
    table.Sort();
}

Object* CloneObjectUnawakened(Object& object, TempRemapTable& table)
{
    ProduceClonesForObject(object, table);

    KeptWork<CloneStreams> streams;
    if (!streams->blocks)
    {
        streams->blocks = std::make_unique<BlockMemoryCacheWriter>(kMemTempAlloc);
        // A large object's blocks (a particle system's curves) wait for the next large one.
        streams->blocks->SetKeptBlocks(64);
    }
    // A transfer left with meta flags pushed (none is) is made afresh.
    if (!streams->remap || streams->remap->GetMetaFlags() != 0)
        streams->remap = std::make_unique<RemapPPtrTransfer>(kCopyWithinMemory, true);
    BlockMemoryCacheWriter& blocks = *streams->blocks;
    RemapPPtrTransfer& remap = *streams->remap;
    RemapFunctorTempRemapTable functor(table);
    remap.SetGenerateIDFunctor(&functor);
    for (const TempRemapTable::Pair& pair : table.GetPairs())
    {
        Object* source = PPtrToObject(pair.first);
        Object* clone = PPtrToObject(pair.second);
        if (source == nullptr || clone == nullptr)
            continue;
        CopyStateThroughBlocks(*source, *clone, blocks);
        clone->RemapPPtrs(remap);
    }
    remap.SetGenerateIDFunctor(nullptr);
    return PPtrToObject(table.Find(object.GetInstanceID()));
}

Object* CloneObjectAtUnawakened(Object& object, const Vector3f& position, const Quaternionf& rotation,
                                TempRemapTable& table)
{
    Object* clone = CloneObjectUnawakened(object, table);
    if (clone == nullptr)
        return nullptr;
    Transform* transform = TransformToPlace(*clone);
    AppendCloneSuffix(*clone);
    if (transform != nullptr)
    {
        if (transform->GetClassID() == kClassIDRectTransform)
            transform->AwakeFromLoad(kAwakeCreatedFromCode);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    return clone;
}

void AwakeClonedObjects(const TempRemapTable& table)
{
    KeptWork<CloneAwakeQueue> kept;
    if (!kept->queue)
        kept->queue = std::make_unique<AwakeFromLoadQueue>(kMemTempAlloc);
    AwakeFromLoadQueue& queue = *kept->queue;
    queue.Reserve(table.Size());
    for (const TempRemapTable::Pair& pair : table.GetPairs())
    {
        Object* clone = PPtrToObject(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(kHideFlagsNone);
        queue.Add(*clone);
    }
    queue.AwakeInOrder(kAwakeAfterCopy);
}

namespace
{
// The copy, named with the clone suffix, not yet awake.
Object* CloneObjectNamed(Object& object, TempRemapTable& table)
{
    Object* clone = CloneObjectUnawakened(object, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    return clone;
}
} // namespace

Object* CloneObject(Object& object)
{
    KeptWork<TempRemapTable> kept;
    TempRemapTable& table = *kept;
    Object* clone = CloneObjectNamed(object, table);
    AwakeClonedObjects(table);
    return clone;
}

namespace
{
// Holding the source inactive around the copy would deactivate its hierarchy and activate it
// again. Of that, what outlasts the two is the particle systems': each active one leaves the
// active list and joins it again at its end, drawing a new seed. This does just that, in the
// order the two activation passes take (children before their parent, components in list
// order), and leaves every other component as it is.
void CollectActiveParticleSystems(Zozez::GameObject& gameObject, std::vector<int32_t>& found)
{
    if (!gameObject.IsActive())
        return;
    if (Zozez::Component* transform = gameObject.GetTransform())
    {
        auto& parent = static_cast<Transform&>(*transform);
        for (int i = 0; i < parent.GetChildrenCount(); ++i)
            if (Transform* child = parent.GetChild(i))
                if (Zozez::GameObject* childObject = child->GetGameObjectPtr())
                    CollectActiveParticleSystems(*childObject, found);
    }
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (gameObject.GetComponentClassIDAt(i) == kClassIDParticleSystem)
            if (Zozez::Component* component = gameObject.GetComponentAt(i))
                found.push_back(component->GetInstanceID());
}

void RejoinParticleSystems(Zozez::GameObject& source)
{
    KeptWork<std::vector<int32_t>> systems;
    CollectActiveParticleSystems(source, *systems);
    for (int32_t id : *systems)
        if (Object* system = Object::IDToPointer(id))
            static_cast<Zozez::Component*>(system)->Deactivate(0);
    AwakeObjectsInOrder(systems->data(), systems->size(), kAwakeActivated);
}
} // namespace

Object* CloneObjectInactive(Object& object)
{
    KeptWork<TempRemapTable> kept;
    TempRemapTable& table = *kept;
    Object* clone = CloneObjectNamed(object, table);
    if (clone != nullptr)
        if (Zozez::GameObject* root = GameObjectOf(*clone))
            root->ClearSelfActiveUnawakened();
    AwakeClonedObjects(table);
    if (Zozez::GameObject* source = GameObjectOf(object))
        RejoinParticleSystems(*source);
    return clone;
}

Object* CloneObjectAt(Object& object, const Vector3f& position, const Quaternionf& rotation)
{
    KeptWork<TempRemapTable> kept;
    TempRemapTable& table = *kept;
    Object* clone = CloneObjectAtUnawakened(object, position, rotation, table);
    AwakeClonedObjects(table);
    return clone;
}
