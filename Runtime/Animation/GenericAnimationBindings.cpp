#include "Runtime/Animation/GenericAnimationBindings.h"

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
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kMetaBoolFlag = 0x100;
constexpr uint32_t kMetaSkipFlag = 0x800000;
constexpr float kBoolThreshold = 0.001F;

struct PropertyEntry
{
    uint32_t hash;
    int32_t offset;
    int32_t type;
    int32_t classID = -1; // the referenced class of an object-reference field
};

using PropertyTable = std::vector<PropertyEntry>;

std::map<int32_t, PropertyTable>& PropertyTables()
{
    static std::map<int32_t, PropertyTable> tables;
    return tables;
}

void CollectProperties(const TypeTree& node, uint32_t crc, bool first, PropertyTable& out)
{
    for (const TypeTree& child : node.m_Children)
    {
        uint32_t state = crc;
        if (!first)
            state = CRC32Update(state, ".", 1);
        state = CRC32Update(state, child.m_Name.data(), child.m_Name.size());
        if ((child.m_MetaFlag & kMetaSkipFlag) == 0 && child.m_ByteOffset >= 0)
        {
            int32_t type = kGenericUnbound;
            if (child.m_Type == "float")
                type = kGenericBindFloat;
            else if (child.m_Type == "bool" || (child.m_Type == "UInt8" && (child.m_MetaFlag & kMetaBoolFlag) != 0))
                type = kGenericBindBool;
            if (type != kGenericUnbound)
                out.push_back({CRC32End(state), child.m_ByteOffset, type});
        }
        CollectProperties(child, state, false, out);
    }
}

const PropertyTable& TableFor(Object& component)
{
    auto& tables = PropertyTables();
    const auto found = tables.find(component.GetClassID());
    if (found != tables.end())
        return found->second;
    TypeTree tree;
    BuildTypeTree(component, tree, 0);
    PropertyTable table;
    CollectProperties(tree, CRC32Begin(), true, table);
    std::stable_sort(table.begin(), table.end(),
                     [](const PropertyEntry& a, const PropertyEntry& b) { return a.hash < b.hash; });
    return tables.emplace(component.GetClassID(), std::move(table)).first->second;
}

// Tables of script classes, one per managed class, with offsets into its instances.
std::map<const void*, PropertyTable>& ScriptPropertyTables()
{
    static std::map<const void*, PropertyTable> tables;
    return tables;
}

// The serialized float and bool fields of the script's class that lie inside its instance.
const PropertyTable& ScriptTableFor(MonoBehaviour& behaviour, ScriptingObjectPtr instance)
{
    ScriptingClassPtr klass = behaviour.GetClass();
    auto& tables = ScriptPropertyTables();
    const auto found = tables.find(klass);
    if (found != tables.end())
        return found->second;
    PropertyTable table;
    const MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    if (hooks.transferFieldsTypeTree != nullptr && klass != nullptr)
    {
        TypeTree tree;
        TypeTreeGenerator generator(0, tree, instance, int32_t(klass->m_InstanceSize));
        generator.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
        hooks.transferFieldsTypeTree(behaviour, generator);
        generator.EndTransfer();
        CollectProperties(tree, CRC32Begin(), true, table);
        // Object references of an engine class other than scripts, by their managed field.
        const MonoManager* manager = GetMonoManagerPtr();
        for (const TypeTree& node : tree.m_Children)
        {
            const bool reference = node.m_ByteOffset >= 0 && node.m_Type.rfind("PPtr<", 0) == 0;
            const Managed::Field* field = reference ? Managed::FindField(klass, node.m_Name.c_str()) : nullptr;
            const int32_t classID = field != nullptr && field->m_Type != nullptr && manager != nullptr
                                        ? manager->EngineClassIDForScriptingClass(field->m_Type->m_Class)
                                        : -1;
            if (classID > 0 && classID != kClassIDMonoBehaviour)
                table.push_back({ComputeCRC32(node.m_Name.data(), node.m_Name.size()), node.m_ByteOffset,
                                 kGenericBindObjectReference, classID});
        }
        std::stable_sort(table.begin(), table.end(),
                         [](const PropertyEntry& a, const PropertyEntry& b) { return a.hash < b.hash; });
    }
    return tables.emplace(klass, std::move(table)).first->second;
}

// The script component of the game object running the script (by instance identifier).
MonoBehaviour* FindScriptBehaviour(Zozez::GameObject& go, int32_t script)
{
    if (script == 0)
        return nullptr;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Zozez::Component* component = go.GetComponentAt(i);
        if (component != nullptr && component->GetClassID() == kClassIDMonoBehaviour)
        {
            auto* behaviour = static_cast<MonoBehaviour*>(component);
            if (behaviour->GetScript().GetInstanceID() == script)
                return behaviour;
        }
    }
    return nullptr;
}

const PropertyEntry* FindEntry(const PropertyTable& table, uint32_t hash)
{
    const auto at = std::lower_bound(table.begin(), table.end(), hash,
                                     [](const PropertyEntry& e, uint32_t h) { return e.hash < h; });
    return at != table.end() && at->hash == hash ? &*at : nullptr;
}

int32_t Fail(GenericBoundCurve& out)
{
    out = GenericBoundCurve();
    return kBindingFailed;
}

// The field of entry in the object at base (owned by target); fails without an entry.
int32_t BindField(const PropertyEntry* entry, intptr_t base, Object* target, GenericBoundCurve& out)
{
    if (entry == nullptr)
        return Fail(out);
    out.target = base + entry->offset;
    out.bindType = entry->type;
    out.targetObject = target;
    out.referencedClassID = entry->classID;
    return entry->type == kGenericBindFloat  ? kBoundValueFloat
           : entry->type == kGenericBindBool ? kBoundValueBool
                                             : entry->classID;
}

// The field of the binding's script on the game object: a reference field or a value one.
int32_t BindScriptField(const GenericBinding& binding, Zozez::GameObject& go, bool reference, GenericBoundCurve& out)
{
    MonoBehaviour* behaviour = FindScriptBehaviour(go, binding.script);
    ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    const PropertyEntry* entry =
        instance != nullptr ? FindEntry(ScriptTableFor(*behaviour, instance), binding.attribute) : nullptr;
    if (entry != nullptr && (entry->type == kGenericBindObjectReference) != reference)
        entry = nullptr;
    return BindField(entry, reinterpret_cast<intptr_t>(instance), behaviour, out);
}

int32_t BindCustom(const GenericBinding& binding, Zozez::GameObject& go, GenericBoundCurve& out)
{
    const IAnimationBinding* custom = GetAnimationBindingCache().FindBinding(binding.customType);
    // Script components are found by the script the binding names.
    Zozez::Component* component = binding.classID == kClassIDMonoBehaviour
                                      ? FindScriptBehaviour(go, binding.script)
                                      : go.QueryComponentDerived(binding.classID);
    if (custom == nullptr || component == nullptr)
        return Fail(out);
    BoundCurve bound;
    const int32_t type = custom->BindValue(*component, binding, bound);
    if (type == kBindingFailed)
        return Fail(out);
    out.target = bound.valueSlot;
    out.bindType = binding.customType;
    out.customBinding = custom;
    out.targetObject = component;
    return type;
}

BoundCurve AsCustom(const GenericBoundCurve& bound)
{
    BoundCurve c;
    c.valueSlot = int32_t(bound.target);
    c.customType = bound.bindType;
    c.binding = bound.customBinding;
    c.target = bound.targetObject;
    return c;
}

bool IsCustom(const GenericBoundCurve& bound)
{
    return bound.customBinding != nullptr && bound.bindType >= kAnimationBindingBlendShape;
}
} // namespace

namespace GenericAnimationBindings
{
uint32_t PropertyPathHash(const char* path)
{
    return ComputeCRC32(path, std::strlen(path));
}

int32_t BindGenericFloat(const GenericBinding& binding, Transform& target, GenericBoundCurve& out)
{
    out = GenericBoundCurve();
    Zozez::GameObject* go = target.GetGameObjectPtr();
    if (go == nullptr)
        return Fail(out);
    if (binding.customType != 0)
        return BindCustom(binding, *go, out);
    if (binding.classID == kClassIDMonoBehaviour)
        return BindScriptField(binding, *go, false, out);
    if (binding.classID == kClassIDAnimator)
        return kBoundValueFloat;
    if (binding.classID == kClassIDGameObject)
    {
        static const uint32_t isActive = PropertyPathHash("m_IsActive");
        if (binding.attribute != isActive || binding.path == 0)
            return Fail(out);
        out.bindType = kGenericBindGameObjectActive;
        out.targetObject = go;
        return kBoundValueBool;
    }
    Zozez::Component* component = go->QueryComponentDerived(binding.classID);
    if (component == nullptr)
        return Fail(out);
    return BindField(FindEntry(TableFor(*component), binding.attribute), reinterpret_cast<intptr_t>(component),
                     component, out);
}

int32_t BindGenericPPtr(const GenericBinding& binding, Transform& target, GenericBoundCurve& out)
{
    out = GenericBoundCurve();
    Zozez::GameObject* go = target.GetGameObjectPtr();
    if (go == nullptr)
        return Fail(out);
    if (binding.customType != 0)
        return BindCustom(binding, *go, out);
    if (binding.classID == kClassIDMonoBehaviour)
        return BindScriptField(binding, *go, true, out);
    return Fail(out);
}

float GetFloatValue(const GenericBoundCurve& bound)
{
    if (IsCustom(bound))
        return bound.customBinding->GetFloatValue(AsCustom(bound));
    switch (bound.bindType)
    {
    case kGenericBindFloat:
    {
        float value;
        std::memcpy(&value, reinterpret_cast<const void*>(bound.target), sizeof value);
        return value;
    }
    case kGenericBindBool:
        return *reinterpret_cast<const uint8_t*>(bound.target) != 0 ? 1.0F : 0.0F;
    case kGenericBindGameObjectActive:
        return static_cast<Zozez::GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0F : 0.0F;
    default:
        return 0.0F;
    }
}

bool SetFloatValue(const GenericBoundCurve& bound, float value)
{
    const bool truth = value > kBoolThreshold || value < -kBoolThreshold;
    if (IsCustom(bound))
    {
        bound.customBinding->SetFloatValue(AsCustom(bound), value);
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
        return std::memcmp(&stored, &value, sizeof value) != 0;
    }
    case kGenericBindBool:
    {
        uint8_t* field = reinterpret_cast<uint8_t*>(bound.target);
        const uint8_t stored = *field;
        *field = truth ? 1 : 0;
        return stored != *field;
    }
    case kGenericBindGameObjectActive:
        static_cast<Zozez::GameObject*>(bound.targetObject)->SetActive(truth);
        return false;
    default:
        return false;
    }
}

int32_t GetPPtrValue(const GenericBoundCurve& bound)
{
    if (bound.bindType == kGenericBindObjectReference && bound.target != 0)
    {
        const Object* object = ScriptingObjectToObject(*reinterpret_cast<ScriptingObjectPtr*>(bound.target));
        return object != nullptr ? object->GetInstanceID() : 0;
    }
    return IsCustom(bound) ? bound.customBinding->GetPPtrValue(AsCustom(bound)) : 0;
}

bool SetPPtrValue(const GenericBoundCurve& bound, int32_t instanceID)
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
        if (*slot == value)
            return false;
        *slot = value;
        return true;
    }
    if (IsCustom(bound))
        bound.customBinding->SetPPtrValue(AsCustom(bound), instanceID);
    return false;
}

void ReleasePropertyTables()
{
    PropertyTables().clear();
    ScriptPropertyTables().clear();
}
} // namespace GenericAnimationBindings
