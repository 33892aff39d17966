/*
 * Resolves animation curves, given as a transform path, class and attribute, to places in live
 * objects and writes floats there. RegisterClipCurves gives each distinct curve an index in a map,
 * BindCurves turns each map entry it can resolve below a root transform into a LegacyBoundCurve at
 * that index, and SetFloatValue later writes through such an entry. The low four bits of boundType
 * hold the kind of target, and the bits above carry a blend shape channel or a material property
 * with its component. The binder instance caches one type tree per native class, so it has to
 * exist before plain serialized fields can be bound.
 */
#include "Runtime/Animation/AnimationBinder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericAnimationBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <cstring>

namespace
{
constexpr const char* kLocalPosition = "m_LocalPosition";
constexpr const char* kLocalRotation = "m_LocalRotation";
constexpr const char* kLocalScale = "m_LocalScale";
constexpr const char* kBlendShapePrefix = "blendShape.";

// Characters are added as signed values, so a byte from 0x80 up subtracts. "ab" gives 0x61, then
// 0x610 + 0x62 = 0x672.
uint32_t ElfHash(const std::string& text)
{
    uint32_t h = 0;
    for (char ch : text)
    {
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(ch)));
        const uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        // The top four bits are folded into the low byte and then cleared, so the next shift by
        // four loses nothing and the result stays below 0x10000000.
        h &= ~g;
    }
    return h;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

AnimationBinder* g_Binder = nullptr;

// Walks a dotted path one level per name and returns the node of the last name, or null as soon as
// a name has no match. For "a.b" the first pass takes "a" and moves start to 2, and the second
// finds no dot and returns the child "b".
const TypeTree* FindPropertyNode(const TypeTree& root, const std::string& path)
{
    const TypeTree* node = &root;
    size_t start = 0;
    while (start <= path.size())
    {
        const size_t dot = path.find('.', start);
        const std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const TypeTree* next = nullptr;
        for (const TypeTree& child : node->m_Children)
            if (child.m_Name == name)
            {
                next = &child;
                break;
            }
        if (next == nullptr)
            return nullptr;
        node = next;
        if (dot == std::string::npos)
            return node;
        start = dot + 1;
    }
    return nullptr;
}

// Yields the raw address of a serialized field as base plus the byte offset from a type tree. The
// outputs are written only on success. Material and sprite references bind here too, but
// SetFloatValue doesn't handle those kinds and returns false for them.
bool BindGenericProperty(Object& target, const std::string& attribute, intptr_t& outTarget, uint32_t& outType)
{
    // Script fields live in the managed instance: their tree is the instance's own, made
    // for this binding and dropped.
    intptr_t base = reinterpret_cast<intptr_t>(&target);
    TypeTree scriptTree;
    const TypeTree* tree = nullptr;
    // Scripts all share one class ID while their fields differ, so the per-class tree cache can't
    // serve them.
    if (target.GetClassID() == kClassIDMonoBehaviour)
    {
        auto& behaviour = static_cast<MonoBehaviour&>(target);
        ScriptingObjectPtr instance = behaviour.GetInstance();
        if (instance == nullptr || !GenerateScriptTypeTree(behaviour, instance, scriptTree))
            return false;
        base = reinterpret_cast<intptr_t>(instance);
        tree = &scriptTree;
    }
    else if (AnimationBinder* binder = AnimationBinder::GetBinder())
        tree = &binder->GetClassTypeTree(target);
    if (tree == nullptr)
        return false;
    const TypeTree* node = FindPropertyNode(*tree, attribute);
    // A node with a negative offset has no address to write to, so it counts as not bindable.
    if (node == nullptr || node->m_ByteOffset < 0)
        return false;
    uint32_t type = kUnbound;
    if (node->m_Type == "float")
        type = kBindFloat;
    else if (node->m_Type == "bool" || (node->m_Type == "UInt8" && (node->m_MetaFlag & 0x100) != 0))
        type = kBindBool;
    else if (node->m_Type == "PPtr<Material>")
        type = kBindMaterialPPtr;
    else if (node->m_Type == "PPtr<Sprite>")
        type = kBindSpritePPtr;
    else
        return false;
    outTarget = base + node->m_ByteOffset;
    outType = type;
    return true;
}

// "[index]." prefix, property name, optional ".component".
bool BindMaterialProperty(const std::string& attribute, intptr_t& outTarget, uint32_t& outType)
{
    std::string rest = attribute;
    long index = 0;
    if (!rest.empty() && rest[0] == '[')
    {
        const size_t close = rest.find(']');
        if (close == std::string::npos)
            return false;
        char* end = nullptr;
        // The number must end exactly at the bracket, so "[1x]" is refused. "[1]._Color.r" gives
        // index 1 and leaves "_Color.r" to parse.
        index = std::strtol(rest.c_str() + 1, &end, 10);
        // A negative material index would address before the renderer's list.
        if (end != rest.c_str() + close || index < 0)
            return false;
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest[0] == '.')
            rest = rest.substr(1);
    }
    const size_t dot = rest.find('.');
    const std::string property = rest.substr(0, dot);
    if (property.empty())
        return false;
    // The ID is cut to 24 bits to fit between the kind in bits 0 to 3 and the component from bit
    // 28 up.
    const uint32_t id = uint32_t(PropertyNameToID(property.c_str())) & 0xFFFFFFu;
    uint32_t type = kBindMaterialFloat;
    uint32_t component = 0;
    if (dot != std::string::npos)
    {
        const std::string part = rest.substr(dot + 1);
        if (part.empty())
            return false;
        const char first = part[0];
        const char last = part.back();
        // The first letter of the part picks the meaning, so "x" and "r" both select component 0.
        // Texture placement keeps scale in components 0 and 1 and offset in 2 and 3: "offset.x"
        // gives 2, and "scale.y" gives 1.
        type = kBindMaterialColor;
        if ((first == 'r' && part.size() == 1) || first == 'x')
            component = 0;
        else if (first == 'g' || first == 'y')
            component = 1;
        else if (first == 'b' || first == 'z')
            component = 2;
        else if (first == 'a' || first == 'w')
            component = 3;
        else if (first == 'o')
            type = kBindMaterialScaleOffset, component = last == 'x' ? 2 : 3;
        else if (first == 's')
            type = kBindMaterialScaleOffset, component = last == 'x' ? 0 : 1;
        else
            return false;
    }
    // For materials the target is an index into the renderer's list, not an address. With ID 5 and
    // component 2 the type becomes 0x20000050 plus the kind, which SetFloatValue unpacks with the
    // same shifts.
    outTarget = intptr_t(index);
    outType = type | (id << 4) | (component << 28);
    return true;
}

void ClearAnimatedMarks(Transform& transform)
{
    transform.SetTemporaryFlag(false);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        ClearAnimatedMarks(*transform.GetChild(i));
}

// A marked transform is listed and its children are not visited; an unmarked one is descended.
void CollectAffected(Transform& transform, std::vector<Transform*>& out)
{
    if (transform.GetTemporaryFlag())
    {
        // Stopping here keeps the list to the topmost marked transforms, so no entry lies below
        // another.
        out.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectAffected(*transform.GetChild(i), out);
}
} // namespace

// The two reserved keys have to be set before the map is used and must differ from each other and
// from real keys. The deleted key's hash of 1 is a value CurveIDHash never returns.
LegacyCurveIDMap::LegacyCurveIDMap()
{
    LegacyCurveID empty;
    empty.classID = -1;
    set_empty_key(empty);
    empty.hash = 1;
    set_deleted_key(empty);
}

AnimationBinder* AnimationBinder::GetBinder()
{
    return g_Binder;
}

void AnimationBinder::CreateBinder()
{
    if (g_Binder == nullptr)
        g_Binder = new AnimationBinder();
}

void AnimationBinder::DestroyBinder()
{
    delete g_Binder;
    g_Binder = nullptr;
}

const TypeTree& AnimationBinder::GetClassTypeTree(Object& target)
{
    // The first object of a class builds the tree and later ones reuse it, so it may be used only
    // for offsets that hold for the whole class. The tree sits behind a unique_ptr, so the
    // returned reference survives growth of the map.
    std::unique_ptr<TypeTree>& tree = m_TypeTrees[target.GetClassID()];
    if (tree == nullptr)
    {
        tree = std::make_unique<TypeTree>();
        BuildTypeTree(target, *tree, 0);
    }
    return *tree;
}

// Results 0 and 1 are raised to 2, because 0 marks a hash not yet computed and 1 belongs to the
// map's deleted key. Class and script don't enter the hash.
uint32_t AnimationBinder::CurveIDHash(const std::string& path, const std::string& attribute)
{
    const uint32_t hash = ElfHash(path) ^ ElfHash(attribute) ^ 4u;
    return hash < 2 ? 2 : hash;
}

// May be called for several clips on one map: a curve already present keeps its first index, and
// new ones take the current size, so indices run from 0 without gaps. BindCurves relies on that to
// size its output.
void AnimationBinder::RegisterClipCurves(LegacyCurveIDMap& map, AnimationClip& clip)
{
    auto insert = [&map](const std::string& path, int32_t classID, const char* attribute, MonoScript* script,
                         uint32_t& cachedHash) {
        LegacyCurveID id{path, classID, attribute, script, cachedHash};
        // The hash is stored back into the clip's curve, so later registrations skip the work.
        // Whoever changes a curve's path or attribute must reset its hash to 0, or the old value
        // is used.
        if (id.hash == 0)
            cachedHash = id.hash = CurveIDHash(path, id.attribute);
        if (map.find(id) == map.end())
            map.insert({std::move(id), int(map.size())});
    };
    for (QuaternionCurve& c : clip.GetRotationCurves())
        insert(c.path, kClassIDTransform, kLocalRotation, nullptr, c.hash);
    for (Vector3Curve& c : clip.GetPositionCurves())
        insert(c.path, kClassIDTransform, kLocalPosition, nullptr, c.hash);
    for (Vector3Curve& c : clip.GetScaleCurves())
        insert(c.path, kClassIDTransform, kLocalScale, nullptr, c.hash);
    for (FloatCurve& c : clip.GetFloatCurves())
        insert(c.path, c.classID, c.attribute.c_str(), c.script.Get(), c.hash);
}

// Special cases come first, and what they don't match falls through to the type tree lookup,
// including other Transform attributes and unknown blend shape names. Material curves are the
// exception: they end in their own parser, and target is then a renderer.
bool AnimationBinder::CalculateTargetPtr(int32_t classID, Object& target, const std::string& attribute, intptr_t& outTarget,
                        uint32_t& outType)
{
    if (classID == kClassIDGameObject && attribute == "m_IsActive")
    {
        outTarget = reinterpret_cast<intptr_t>(&target);
        outType = kBindGameObjectActive;
        return true;
    }
    if (classID == kClassIDTransform)
    {
        Transform& transform = static_cast<Transform&>(target);
        const uint32_t type = attribute == kLocalPosition   ? kBindTransformPosition
                              : attribute == kLocalRotation ? kBindTransformRotation
                              : attribute == kLocalScale    ? kBindTransformScale
                                                            : kUnbound;
        if (type != kUnbound)
        {
            outTarget = reinterpret_cast<intptr_t>(&transform);
            outType = type;
            return true;
        }
    }
    if (classID == kClassIDMaterial)
        return BindMaterialProperty(attribute, outTarget, outType);
    if (classID == kClassIDSkinnedMeshRenderer && StartsWith(attribute, kBlendShapePrefix))
    {
        Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
        const int index = mesh != nullptr
                              ? mesh->GetBlendShapeData().GetChannelIndexByName(attribute.c_str() +
                                                                                std::strlen(kBlendShapePrefix))
                              : -1;
        if (index >= 0)
        {
            outTarget = reinterpret_cast<intptr_t>(&target);
            // The channel index goes above the kind bits, so channel 3 adds 0x30.
            outType = kBindBlendShape | (uint32_t(index) << 4);
            return true;
        }
    }
    return BindGenericProperty(target, attribute, outTarget, outType);
}

void AnimationBinder::BindCurves(const LegacyCurveIDMap& map, Transform& root, std::vector<LegacyBoundCurve>& out,
                std::vector<Transform*>& affected, int& transformChangedMask)
{
    // Entries that can't be resolved stay default-constructed rather than being removed, so
    // positions keep matching the map's indices.
    out.assign(map.size(), LegacyBoundCurve());
    affected.clear();
    transformChangedMask = 0;
    // Old marks must go before the loop sets new ones, or CollectAffected would list transforms
    // that no curve in this map animates.
    ClearAnimatedMarks(root);
    for (const auto& [id, index] : map)
    {
        Transform* transform = id.path.empty() ? &root : root.Find(id.path);
        if (transform == nullptr)
            continue;
        Zozez::GameObject& go = transform->GetGameObject();
        Object* target = nullptr;
        // A material isn't a component, so the curve is bound to the object's renderer instead.
        if (id.classID == kClassIDMaterial)
            target = go.QueryComponentDerived(kClassIDRenderer);
        else if (id.classID == kClassIDGameObject)
            target = &go;
        else
            target = GetComponentOfClassOrScript(go, id.classID, id.script != nullptr ? id.script->GetInstanceID() : 0);
        if (target == nullptr)
            continue;
        LegacyBoundCurve bound;
        if (!CalculateTargetPtr(id.classID, *target, id.attribute, bound.target, bound.boundType))
            continue;
        if (id.classID == kClassIDTransform)
        {
            transform->SetTemporaryFlag(true);
            // The prefix test also catches a single component such as "m_LocalRotation.x" when it
            // was bound through the type tree. Position sets 1, rotation 2 and scale 8, so
            // position with scale gives 9.
            if (StartsWith(id.attribute, kLocalRotation))
                transformChangedMask |= 2;
            else if (StartsWith(id.attribute, kLocalPosition))
                transformChangedMask |= 1;
            else if (StartsWith(id.attribute, kLocalScale))
                transformChangedMask |= 8;
        }
        bound.targetInstanceID = target->GetInstanceID();
        bound.targetObject = target;
        out[size_t(index)] = bound;
    }
    CollectAffected(root, affected);
}

// Returns false when nothing was written. The entry holds raw pointers and is used as it stands,
// so the caller must make sure the target still exists.
bool AnimationBinder::SetFloatValue(const LegacyBoundCurve& bound, float value)
{
    const uint32_t type = bound.boundType & 0xF;
    // Blended values are rarely exact, so anything within 0.001 of zero counts as off: 0.0005 is
    // false, while -0.5 is true.
    const bool truth = value > 0.001F || value < -0.001F;
    switch (type)
    {
    case kBindFloat:
        *reinterpret_cast<float*>(bound.target) = value;
        return true;
    case kBindBool:
        *reinterpret_cast<uint8_t*>(bound.target) = truth ? 1 : 0;
        return true;
    case kBindBlendShape:
        static_cast<SkinnedMeshRenderer*>(bound.targetObject)->SetBlendShapeWeight(int(bound.boundType >> 4), value);
        return true;
    case kBindGameObjectActive:
        static_cast<Zozez::GameObject*>(bound.targetObject)->SetActive(truth);
        return true;
    case kBindMaterialFloat:
    case kBindMaterialColor:
    case kBindMaterialScaleOffset:
    {
        Renderer* renderer = static_cast<Renderer*>(bound.targetObject);
        // The index was parsed from the attribute without looking at the renderer, so its range is
        // checked here on each write.
        if (bound.target < 0 || bound.target >= renderer->GetMaterialCount())
            return false;
        Material* material = renderer->GetInstantiatedMaterial(int(bound.target));
        if (material == nullptr)
            return false;
        const int id = int((bound.boundType >> 4) & 0xFFFFFFu);
        const int component = int((bound.boundType >> 28) & 3u);
        if (type == kBindMaterialFloat)
            material->SetFloat(id, value);
        else if (type == kBindMaterialColor)
            material->SetColorComponent(id, component, value);
        else
            material->SetTexturePlacementComponent(id, component, value);
        return true;
    }
    // Transform kinds and object references end here, as a single float can't express them.
    default:
        return false;
    }
}
