/*
 * Resolves a GenericBinding to a BoundCurve and reads and writes values through it. A curve ends
 * up either with an address inside a component or script instance, or with a custom binding that
 * does the access itself. For plain fields the type tree of a class is flattened once into a table
 * of path hashes and offsets, and binding adds the offset found there to the object's address. The
 * accessors use that address as it stands, so a bound curve must not be used after its object is
 * gone.
 */
#include "Runtime/Animation/GenericAnimationBindings.h"

#include "foundation/Allocator/MemoryManager.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/CRC32.h"
#include "platform/runtime/Class.h"

#include <algorithm>
#include <new>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Marks a UInt8 node that holds a bool; a UInt8 without it gets no entry.
constexpr uint32_t kMetaBoolFlag = 0x100;
// A node with this bit gets no entry of its own, but its children are still visited.
constexpr uint32_t kMetaSkipFlag = 0x800000;
// Values no further than this from zero write false: 0.0005 gives false, 0.002 and -0.5 give true.
constexpr float kBoolThreshold = 0.001F;

struct PropertyEntry
{
    // CRC-32 of the dotted field path; the table is sorted and searched by it.
    uint32_t hash;
    // Bytes from the start of the component, or of the managed instance for a script.
    int32_t offset;
    int32_t type;
    int32_t classID; // the referenced class of an object-reference field, -1 for values
};

using PropertyList = std::vector<PropertyEntry>;
} // namespace

// One block: this header, then count entries sorted by hash.
struct AnimationPropertyTable
{
    ScriptingClassPtr klass; // scripts' managed class, else null
    int32_t classID;
    uint32_t count;

    // The entries follow the header directly, which holds only for a table allocated by MakeTable
    // with room for them.
    PropertyEntry* Entries() { return reinterpret_cast<PropertyEntry*>(this + 1); }
    const PropertyEntry* Entries() const { return reinterpret_cast<const PropertyEntry*>(this + 1); }
};

namespace
{
// Carries the running CRC down the tree, so no path string is built. Only the direct children of
// the root have first set and go without a leading dot; the root's own name is not hashed. A field
// "a" with a child "b" feeds "a", then ".", then "b", the same bytes as the path "a.b".
void CollectProperties(const TypeTree& node, uint32_t crc, bool first, PropertyList& out)
{
    for (const TypeTree& child : node.m_Children)
    {
        uint32_t state = crc;
        if (!first)
            state = CRC32Update(state, ".", 1);
        state = CRC32Update(state, child.m_Name.data(), child.m_Name.size());
        // A node with a negative offset has no place in the object that could be bound.
        if ((child.m_MetaFlag & kMetaSkipFlag) == 0 && child.m_ByteOffset >= 0)
        {
            int32_t type = kGenericUnbound;
            if (child.m_Type == "float")
                type = kGenericBindFloat;
            else if (child.m_Type == "bool" || (child.m_Type == "UInt8" && (child.m_MetaFlag & kMetaBoolFlag) != 0))
                type = kGenericBindBool;
            // The entry gets the finished hash, while the children below continue from the
            // unfinished state.
            if (type != kGenericUnbound)
                out.push_back({CRC32End(state), child.m_ByteOffset, type, -1});
        }
        CollectProperties(child, state, false, out);
    }
}

AnimationPropertyTable* MakeTable(PropertyList& entries, ScriptingClassPtr klass, int32_t classID)
{
    // FindEntry returns the first of several equal hashes. The stable sort makes that the one
    // collected first, so in a script table a value field comes before an object reference of the
    // same hash.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PropertyEntry& a, const PropertyEntry& b) { return a.hash < b.hash; });
    // Header and entries share one allocation. With 8-byte pointers each of them takes 16 bytes,
    // so a table of three entries needs 64. An entry needs only the alignment of its 32-bit
    // members, which the end of the header gives.
    void* block = MallocWithLabel(sizeof(AnimationPropertyTable) + sizeof(PropertyEntry) * entries.size(),
                                  alignof(AnimationPropertyTable), kMemAnimation, 0, __FILE__, __LINE__);
    auto* table = new (block) AnimationPropertyTable{klass, classID, uint32_t(entries.size())};
    std::copy(entries.begin(), entries.end(), table->Entries());
    return table;
}

// The tree is read from one component, but the table then serves each component with that class
// ID, so the offsets have to be the same in all of them.
AnimationPropertyTable* BuildComponentTable(Object& component)
{
    TypeTree tree;
    BuildTypeTree(component, tree, 0);
    PropertyList entries;
    CollectProperties(tree, CRC32Begin(), true, entries);
    return MakeTable(entries, nullptr, component.GetClassID());
}

// The serialized float and bool fields of the script's class that lie inside its instance,
// and its object references of an engine class other than scripts.
AnimationPropertyTable* BuildScriptTable(MonoBehaviour& behaviour, ScriptingObjectPtr instance)
{
    ScriptingClassPtr klass = behaviour.GetClass();
    PropertyList entries;
    TypeTree tree;
    // Without a tree the table stays empty and a lookup in it finds nothing.
    if (GenerateScriptTypeTree(behaviour, instance, tree))
    {
        CollectProperties(tree, CRC32Begin(), true, entries);
        const MonoManager* manager = GetMonoManagerPtr();
        // Only direct children are looked at, so a reference nested in a struct gets no entry. For
        // a top-level field the hash of the bare name equals its path hash.
        for (const TypeTree& node : tree.m_Children)
        {
            const bool reference = node.m_ByteOffset >= 0 && node.m_Type.rfind("PPtr<", 0) == 0;
            const Managed::Field* field = reference ? Managed::FindField(klass, node.m_Name.c_str()) : nullptr;
            // The class comes from the managed field's declared type, not from the type name in
            // the tree. A missing field, type or manager gives -1, which the test below turns
            // away.
            const int32_t classID = field != nullptr && field->m_Type != nullptr && manager != nullptr
                                        ? manager->EngineClassIDForScriptingClass(field->m_Type->m_Class)
                                        : -1;
            if (classID > 0 && classID != kClassIDMonoBehaviour)
                entries.push_back({ComputeCRC32(node.m_Name.data(), node.m_Name.size()), node.m_ByteOffset,
                                   kGenericBindObjectReference, classID});
        }
    }
    return MakeTable(entries, klass, kClassIDMonoBehaviour);
}

const PropertyEntry* FindEntry(const AnimationPropertyTable& table, uint32_t hash)
{
    const PropertyEntry* begin = table.Entries();
    const PropertyEntry* end = begin + table.count;
    // lower_bound stops at the first entry not below hash, which may belong to another property or
    // be the end, so equality is tested afterwards. An empty table gives null.
    const PropertyEntry* at =
        std::lower_bound(begin, end, hash, [](const PropertyEntry& e, uint32_t h) { return e.hash < h; });
    return at != end && at->hash == hash ? at : nullptr;
}

int32_t Fail(BoundCurve& out)
{
    // Clears whatever a custom binding may have written before it gave up, so a failed curve
    // carries no half-filled target.
    out = BoundCurve();
    return kBindingFailed;
}

// The field of entry in the object at base (owned by target); fails without an entry.
int32_t BindField(const PropertyEntry* entry, intptr_t base, Object* target, BoundCurve& out)
{
    if (entry == nullptr)
        return Fail(out);
    out.target = base + entry->offset;
    out.bindType = entry->type;
    out.targetObject = target;
    out.referencedClassID = entry->classID;
    // A reference answers with its class ID. BuildScriptTable admits only IDs above zero, so the
    // caller learns the field's class from the result.
    return entry->type == kGenericBindFloat  ? kBoundValueFloat
           : entry->type == kGenericBindBool ? kBoundValueBool
                                             : entry->classID;
}

bool IsCustom(const BoundCurve& bound)
{
    // The float accessors test this before they look at the generic bind types.
    return bound.customBinding != nullptr && bound.bindType >= kAnimationBindingBlendShape;
}
} // namespace

Zozez::Component* GetComponentOfClassOrScript(Zozez::GameObject& go, int32_t classID, int32_t script)
{
    if (classID != kClassIDMonoBehaviour)
        return go.QueryComponentDerived(classID);
    // Without this, a binding that names no script would match a behaviour whose own script
    // reference is 0.
    if (script == 0)
        return nullptr;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Zozez::Component* component = go.GetComponentAt(i);
        if (component != nullptr && component->GetClassID() == kClassIDMonoBehaviour &&
            static_cast<MonoBehaviour*>(component)->GetScript().GetInstanceID() == script)
            return component;
    }
    return nullptr;
}

bool GenerateScriptTypeTree(MonoBehaviour& behaviour, ScriptingObjectPtr instance, TypeTree& tree)
{
    ScriptingClassPtr klass = behaviour.GetClass();
    const MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    if (hooks.transferFieldsTypeTree == nullptr || klass == nullptr)
        return false;
    TypeTreeGenerator generator(0, tree, instance, int32_t(klass->m_InstanceSize));
    // The fields go below this root node. CollectProperties starts at the root's children, so
    // "Base" never becomes part of a property path.
    generator.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    hooks.transferFieldsTypeTree(behaviour, generator);
    generator.EndTransfer();
    return true;
}

// The cases are tried in order and the custom type comes first, so a script's "m_Enabled" with a
// custom type goes to its registered binding and not to the field table. The result is the kind of
// value, a class ID for an object reference, or kBindingFailed with out reset.
int32_t AnimationBindingCache::BindGenericFloat(const GenericBinding& binding, Transform& target, BoundCurve& out)
{
    out = BoundCurve();
    Zozez::GameObject* go = target.GetGameObjectPtr();
    if (go == nullptr)
        return Fail(out);
    if (binding.customType != 0)
    {
        const IAnimationBinding* custom = GetCustomBinding(binding.customType);
        Zozez::Component* component = GetComponentOfClassOrScript(*go, binding.classID, binding.script);
        if (custom == nullptr || component == nullptr)
            return Fail(out);
        const int32_t type = custom->BindValue(*component, binding, out);
        if (type == kBindingFailed)
            return Fail(out);
        // Set after BindValue has succeeded, so these three hold whatever the binding wrote; its
        // target is kept.
        out.bindType = binding.customType;
        out.customBinding = custom;
        out.targetObject = component;
        return type;
    }
    if (binding.classID == kClassIDMonoBehaviour)
    {
        // A script property: the table of the instance's managed class.
        auto* behaviour = static_cast<MonoBehaviour*>(GetComponentOfClassOrScript(*go, binding.classID, binding.script));
        // Script offsets count from the managed instance, so a behaviour without one has no fields
        // to bind.
        ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance == nullptr)
            return Fail(out);
        ScriptingClassPtr klass = behaviour->GetClass();
        AnimationPropertyTable* table = nullptr;
        // One table per managed class, shared by the behaviours of that class and built when the
        // first of them is bound.
        for (AnimationPropertyTable* candidate : m_ScriptTables)
            if (candidate->klass == klass)
                table = candidate;
        if (table == nullptr)
            m_ScriptTables.push_back(table = BuildScriptTable(*behaviour, instance));
        const PropertyEntry* entry = FindEntry(*table, binding.attribute);
        // Entry and curve must be of the same kind: a float curve on a reference field fails, and
        // so does a reference curve on a float.
        const bool wanted = entry != nullptr && (entry->type == kGenericBindObjectReference) == (binding.isPPtrCurve != 0);
        // The address lies in the managed instance, while targetObject is the engine-side
        // behaviour.
        return BindField(wanted ? entry : nullptr, reinterpret_cast<intptr_t>(instance), behaviour, out);
    }
    // Counts as bound, but out keeps its reset state: no field is looked up for it here.
    if (binding.classID == kClassIDAnimator)
        return kBoundValueFloat;
    if (binding.classID == kClassIDGameObject)
    {
        // Only the active flag can be bound on a game object, and a path of 0 is refused even for
        // that.
        if (binding.attribute != m_IsActiveHash || binding.path == 0)
            return Fail(out);
        out.bindType = kGenericBindGameObjectActive;
        out.targetObject = go;
        return kBoundValueBool;
    }
    Zozez::Component* component = go->QueryComponentDerived(binding.classID);
    if (component == nullptr)
        return Fail(out);
    // The component's own class picks the table, not the binding's. The binding may name a base
    // class, and the offsets have to fit the object actually found.
    const int32_t classID = component->GetClassID();
    if (classID < 0 || classID >= kClassTableCount)
        return Fail(out);
    // A reference to the slot, so the table built below stays in the cache.
    AnimationPropertyTable*& table = m_ClassTables[classID];
    if (table == nullptr)
        table = BuildComponentTable(*component);
    const PropertyEntry* entry = FindEntry(*table, binding.attribute);
    if (entry != nullptr && entry->type == kGenericBindObjectReference)
        entry = nullptr;
    return BindField(entry, reinterpret_cast<intptr_t>(component), component, out);
}

int32_t AnimationBindingCache::BindGenericPPtr(const GenericBinding& binding, Transform& target, BoundCurve& out)
{
    out = BoundCurve();
    // Tables of engine components hold floats and bools alone, so a reference curve on one needs a
    // custom type.
    if (binding.customType == 0 && binding.classID != kClassIDMonoBehaviour)
        return Fail(out);
    // Custom types and script fields bind as for float curves, the curve's kind choosing
    // the entry.
    GenericBinding reference = binding;
    reference.isPPtrCurve = 1;
    return BindGenericFloat(reference, target, out);
}

float GetBoundCurveFloatValue(const BoundCurve& bound)
{
    if (IsCustom(bound))
        return bound.customBinding->GetFloatValue(bound);
    switch (bound.bindType)
    {
    case kGenericBindFloat:
    {
        float value;
        // The address is computed from an integer, so the bytes are copied instead of being read
        // through a float pointer.
        std::memcpy(&value, reinterpret_cast<const void*>(bound.target), sizeof value);
        return value;
    }
    case kGenericBindBool:
        return *reinterpret_cast<const uint8_t*>(bound.target) != 0 ? 1.0F : 0.0F;
    case kGenericBindGameObjectActive:
        return static_cast<Zozez::GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0F : 0.0F;
    // Unbound curves and object references read as 0 here.
    default:
        return 0.0F;
    }
}

// The result covers plain fields alone: custom bindings and game object activity give false even
// when the write had an effect.
bool SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    // NaN fails both comparisons and so counts as false.
    const bool truth = value > kBoolThreshold || value < -kBoolThreshold;
    if (IsCustom(bound))
    {
        bound.customBinding->SetFloatValue(bound, value);
        return false;
    }
    switch (bound.bindType)
    {
    case kGenericBindFloat:
    {
        void* field = reinterpret_cast<void*>(bound.target);
        float stored;
        std::memcpy(&stored, field, sizeof stored);
        std::memcpy(field, &value, sizeof value);
        // Compares bits, not numbers: going from 0.0 to -0.0 is a change, while writing the same
        // NaN again is none, though != would report it each time.
        return std::memcmp(&stored, &value, sizeof value) != 0;
    }
    case kGenericBindBool:
    {
        uint8_t* field = reinterpret_cast<uint8_t*>(bound.target);
        const uint8_t stored = *field;
        *field = truth ? 1 : 0;
        // Compared as bytes: a stored 2 overwritten by true becomes 1 and is reported as a change.
        return stored != *field;
    }
    case kGenericBindGameObjectActive:
        static_cast<Zozez::GameObject*>(bound.targetObject)->SetActive(truth);
        return false;
    default:
        return false;
    }
}

int32_t GetBoundCurvePPtrValue(const BoundCurve& bound)
{
    if (bound.bindType == kGenericBindObjectReference && bound.target != 0)
    {
        // The slot holds a managed object; its engine object gives the instance ID, and an empty
        // slot gives 0.
        const Object* object = ScriptingObjectToObject(*reinterpret_cast<ScriptingObjectPtr*>(bound.target));
        return object != nullptr ? object->GetInstanceID() : 0;
    }
    return IsCustom(bound) ? bound.customBinding->GetPPtrValue(bound) : 0;
}

bool SetBoundCurvePPtrValue(const BoundCurve& bound, int32_t instanceID)
{
    if (bound.bindType == kGenericBindObjectReference && bound.target != 0)
    {
        // Only an object of the field's class is stored; any other gives null.
        PPtr<Object> reference;
        reference.SetInstanceID(instanceID);
        Object* object = reference.Get();
        if (object != nullptr && !object->IsDerivedFromClass(bound.referencedClassID))
            object = nullptr;
        ScriptingObjectPtr value = object != nullptr ? ScriptingWrapperFor(object) : nullptr;
        auto* slot = reinterpret_cast<ScriptingObjectPtr*>(bound.target);
        // Storing the reference already there reports no change.
        if (*slot == value)
            return false;
        *slot = value;
        return true;
    }
    if (IsCustom(bound))
        bound.customBinding->SetPPtrValue(bound, instanceID);
    return false;
}
