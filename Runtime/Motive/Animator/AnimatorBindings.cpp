#include "Runtime/Motive/Animator/AnimatorBindings.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Motive/Assets/AnimationSetBindings.h"
#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"
#include "Runtime/Motive/Evaluation/ValueArray.h"
#include "Runtime/Motive/detail/RecordAllocation.h"
#include "Runtime/Utilities/CRC32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace motive
{
namespace
{
constexpr float kDefaultTolerance = 0.00001F;

const char* NameOf(const Transform& t)
{
    const Zozez::GameObject* go = t.GetGameObjectPtr();
    return go != nullptr ? go->GetName() : "";
}

void Collect(Transform& t, uint32_t state, bool isRoot, std::vector<CollectedTransform>& out,
             const AvatarConstant* avatar, bool matchBySkeleton)
{
    const uint32_t hash = isRoot ? 0u : CRC32End(state);
    int32_t node = -1;
    if (avatar != nullptr)
    {
        if (matchBySkeleton)
        {
            if (const Skeleton* skeleton = avatar->m_AvatarSkeleton.Get())
                node = SkeletonFindNodeByHash(*skeleton, hash);
        }
        else
        {
            const char* name = NameOf(t);
            const uint32_t nameHash = ComputeCRC32(name, std::strlen(name));
            for (uint32_t i = 0; i < avatar->m_SkeletonNameIDArray.m_Count; ++i)
                if (avatar->m_SkeletonNameIDArray[i] == nameHash)
                {
                    node = int32_t(i);
                    break;
                }
        }
    }
    out.push_back({hash, &t, node});
    for (int i = 0; i < t.GetChildrenCount(); ++i)
    {
        Transform* child = t.GetChild(i);
        if (child == nullptr)
            continue;
        uint32_t childState = isRoot ? CRC32Begin() : CRC32Update(state, "/", 1);
        const char* name = NameOf(*child);
        childState = CRC32Update(childState, name, std::strlen(name));
        Collect(*child, childState, false, out, avatar, matchBySkeleton);
    }
}

float4 ToFloat4(const Vector3f& v, float w)
{
    return float4{v.x, v.y, v.z, w};
}

float4 ToFloat4(const Quaternionf& q)
{
    return float4{q.x, q.y, q.z, q.w};
}

float4 CurrentValue(const Transform& t, uint32_t kind)
{
    switch (kind)
    {
    case kBindPosition:
        return ToFloat4(t.GetLocalPosition(), 0.0F);
    case kBindRotation:
        return ToFloat4(t.GetLocalRotation());
    default:
        return ToFloat4(t.GetLocalScale(), 1.0F);
    }
}

void Watch(std::vector<Object*>& watched, Object* target, ObjectEventCallback callback, void* owner)
{
    if (target == nullptr || std::find(watched.begin(), watched.end(), target) != watched.end())
        return;
    watched.push_back(target);
    ObjectEventList::Add(*target, callback, owner);
}

void Unwatch(std::vector<Object*>& watched, ObjectEventCallback callback, void* owner)
{
    for (Object* target : watched)
        ObjectEventList::Remove(*target, callback, owner);
    watched.clear();
}

void ForgetGenericTarget(void* userData, void* sender, int kind)
{
    if (kind != kObjectEventWillDestroy)
        return;
    Object* target = static_cast<Object*>(sender);
    auto* b = static_cast<AnimatorGenericBindings*>(userData);
    for (uint32_t i = 0; i < b->m_TransformCount; ++i)
        if (b->m_Transforms[i].target == target)
            b->m_Transforms[i].target = nullptr;
    for (uint32_t i = 0; i < b->m_FloatCount; ++i)
        if (b->m_Floats[i].targetObject == target)
            b->m_Floats[i] = GenericBoundCurve();
    for (uint32_t i = 0; i < b->m_PPtrCount; ++i)
        if (b->m_PPtrs[i].targetObject == target)
            b->m_PPtrs[i] = GenericBoundCurve();
    std::erase(b->m_Watched, target);
}

void ForgetSkeletonTarget(void* userData, void* sender, int kind)
{
    if (kind != kObjectEventWillDestroy)
        return;
    auto* s = static_cast<SkeletonBinding*>(userData);
    for (uint32_t i = 0; i < s->m_NodeCount; ++i)
        if (s->m_Transforms[i] == sender)
            s->m_Transforms[i] = nullptr;
    std::erase(s->m_Watched, static_cast<Object*>(sender));
}

AnimatorGenericBindings* CreateBindings(const AnimationSetBindings& set, Transform& root, const AvatarConstant& avatar,
                                        const ControllerConstant& controller, bool constantOptimisation,
                                        bool withTransforms, memory::Allocator& allocator)
{
    auto* record = detail::NewRecord<AnimatorGenericBindings>(allocator);
    if (record == nullptr)
        return nullptr;
    AnimatorGenericBindings& b = *record;
    const AnimationSet* animationSet = set.m_AnimationSet;

    std::vector<CollectedTransform> collected;
    CollectTransformsByPath(root, collected, &avatar, true);
    std::unordered_map<uint32_t, size_t> byPath;
    for (size_t i = collected.size(); i-- > 0;)
        byPath[collected[i].path] = i;
    auto find = [&](uint32_t path) -> const CollectedTransform*
    {
        const auto it = byPath.find(path);
        return it != byPath.end() ? &collected[it->second] : nullptr;
    };

    // How many transform curves must be written: constant ones that the scene disagrees with too.
    uint32_t count = set.m_TransformBindingCount;
    if (constantOptimisation)
    {
        count = set.m_NonConstantTransformCount;
        uint32_t offset = 0;
        for (uint32_t k = set.m_NonConstantTransformCount; k < set.m_TransformBindingCount; ++k)
        {
            const TransformCurveBinding& curve = set.m_TransformBindings[k];
            const uint32_t n = curve.kind == kBindRotation ? 4u : 3u;
            const CollectedTransform* t = find(curve.path);
            if (t != nullptr && offset + n <= set.m_ConstantValueCount)
            {
                const float4 v = CurrentValue(*t->transform, curve.kind);
                const float current[4] = {v.x, v.y, v.z, v.w};
                for (uint32_t c = 0; c < n; ++c)
                    if (std::fabs(current[c] - set.m_ConstantValues[offset + c]) >= kDefaultTolerance)
                        count = k + 1;
            }
            offset += n;
        }
        b.m_DefaultsMatch = count == set.m_NonConstantTransformCount;
    }
    if (!withTransforms)
        count = 0;

    b.m_Transforms = detail::NewArray<TransformBindingRecord>(count, allocator);
    b.m_TransformCount = b.m_Transforms != nullptr ? count : 0u;
    uint32_t running[4] = {};
    for (uint32_t k = 0; k < b.m_TransformCount; ++k)
    {
        const TransformCurveBinding& curve = set.m_TransformBindings[k];
        const int32_t slot = int32_t(running[curve.kind & 3]++);
        TransformBindingRecord& record = b.m_Transforms[k];
        record.type = int32_t(curve.kind);
        const CollectedTransform* t = find(curve.path);
        if (t == nullptr)
            continue;
        record.target = t->transform;
        if (t->transform->GetClassID() == kClassIDRectTransform)
            b.m_UseSetters = true;
        b.m_TransformChangedMask |= curve.kind == kBindScale ? 11 : 3;
        if (t->transform == &root)
            (curve.kind == kBindPosition ? b.m_RootPositionIndex
             : curve.kind == kBindRotation ? b.m_RootRotationIndex
                                           : b.m_RootScaleIndex) = slot;
        Watch(b.m_Watched, t->transform, &ForgetGenericTarget, &b);
    }

    // Float and reference curves under a transform of the hierarchy.
    auto bindTarget = [&](const GenericBinding& binding) -> Transform*
    {
        if (withTransforms)
        {
            const CollectedTransform* t = find(binding.path);
            return t != nullptr ? t->transform : nullptr;
        }
        const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
        const int32_t node = skeleton != nullptr ? SkeletonFindNodeByHash(*skeleton, binding.path) : -1;
        for (const CollectedTransform& c : collected)
            if ((node >= 0 && c.node == node) || (binding.path == 0 && c.transform == &root))
                return c.transform;
        return nullptr;
    };
    b.m_Floats = detail::NewArray<GenericBoundCurve>(set.m_FloatBindingCount, allocator);
    b.m_FloatCount = b.m_Floats != nullptr ? set.m_FloatBindingCount : 0u;
    for (uint32_t i = 0; i < b.m_FloatCount; ++i)
        if (Transform* t = bindTarget(set.m_FloatBindings[i]))
        {
            GetAnimationBindingCache()->BindGenericFloat(set.m_FloatBindings[i], *t, b.m_Floats[i]);
            Watch(b.m_Watched, b.m_Floats[i].targetObject, &ForgetGenericTarget, &b);
        }
    b.m_PPtrs = detail::NewArray<GenericBoundCurve>(set.m_PPtrBindingCount, allocator);
    b.m_PPtrCount = b.m_PPtrs != nullptr ? set.m_PPtrBindingCount : 0u;
    for (uint32_t i = 0; i < b.m_PPtrCount; ++i)
        if (Transform* t = bindTarget(set.m_PPtrBindings[i]))
        {
            GetAnimationBindingCache()->BindGenericPPtr(set.m_PPtrBindings[i], *t, b.m_PPtrs[i]);
            Watch(b.m_Watched, b.m_PPtrs[i].targetObject, &ForgetGenericTarget, &b);
        }

    // The avatar binding: output layout, defaults, node slots and root-motion layers.
    AvatarBindings* ab = detail::NewRecord<AvatarBindings>(allocator);
    b.m_AvatarBindings = ab;
    if (ab == nullptr || animationSet == nullptr || animationSet->m_DynamicFullValuesConstant == nullptr)
        return record;
    ab->m_ValueConstant = animationSet->m_DynamicFullValuesConstant;
    ab->m_DefaultValues = CreateValueArray(*ab->m_ValueConstant, allocator);
    ab->m_Avatar = &avatar;
    ab->m_AnimationSet = animationSet;
    ab->m_Controller = &controller;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    ab->m_NodeCount = skeleton != nullptr ? skeleton->m_Node.m_Count : 0u;
    ab->m_NodeSlots = detail::NewArray<NodeValueSlots>(ab->m_NodeCount, allocator);
    if (ab->m_NodeSlots == nullptr)
        ab->m_NodeCount = 0;
    std::fill_n(running, 4, 0u);
    ValueArray* defaults = ab->m_DefaultValues;
    const SkeletonPose* defaultPose = avatar.m_DefaultPose.Get();
    for (uint32_t k = 0; k < set.m_TransformBindingCount; ++k)
    {
        const TransformCurveBinding& curve = set.m_TransformBindings[k];
        const uint32_t slot = running[curve.kind & 3]++;
        const CollectedTransform* t = find(curve.path);
        const int32_t node = t != nullptr ? t->node
                             : skeleton != nullptr ? SkeletonFindNodeByHash(*skeleton, curve.path)
                                                   : -1;
        if (node >= 0 && uint32_t(node) < ab->m_NodeCount)
        {
            NodeValueSlots& s = ab->m_NodeSlots[node];
            (curve.kind == kBindPosition ? s.position : curve.kind == kBindRotation ? s.rotation : s.scale) =
                int32_t(slot);
        }
        if (defaults == nullptr || !withTransforms || t == nullptr)
            continue;
        const float4 value = CurrentValue(*t->transform, curve.kind);
        BlobArray<float4>& section = curve.kind == kBindPosition   ? defaults->m_PositionValues
                                     : curve.kind == kBindRotation ? defaults->m_QuaternionValues
                                                                   : defaults->m_ScaleValues;
        if (slot < section.m_Count)
            section[slot] = value;
    }
    // Without transforms the defaults are the avatar's default pose.
    if (defaults != nullptr && !withTransforms && skeleton != nullptr && defaultPose != nullptr)
        PoseToBoundValues(*skeleton, *defaultPose, ab->m_NodeSlots, *defaults);
    for (uint32_t i = 0; defaults != nullptr && i < b.m_FloatCount && i < defaults->m_FloatValues.m_Count; ++i)
        if (b.m_Floats[i].targetObject != nullptr)
            defaults->m_FloatValues[i] = GetBoundCurveFloatValue(b.m_Floats[i]);
    for (uint32_t i = 0; defaults != nullptr && i < b.m_PPtrCount && i < defaults->m_IntValues.m_Count; ++i)
        if (b.m_PPtrs[i].targetObject != nullptr)
            defaults->m_IntValues[i] = GetBoundCurvePPtrValue(b.m_PPtrs[i]);
    if (defaults != nullptr && !controller.m_Values.IsNull() && !controller.m_DefaultValues.IsNull() &&
        animationSet->m_ParameterToFloat != nullptr)
        CopyValuesByMapFromSource(*controller.m_Values, *controller.m_DefaultValues, *ab->m_ValueConstant, *defaults,
                                  animationSet->m_ParameterToFloat);

    ab->m_LayerCount = controller.m_LayerArray.m_Count;
    ab->m_RootMotionLayerMask = detail::NewArray<uint8_t>(ab->m_LayerCount, allocator);
    if (ab->m_RootMotionLayerMask == nullptr)
        ab->m_LayerCount = 0;
    const int32_t rootBone = avatar.m_RootMotionBoneIndex;
    for (uint32_t l = 0; l < ab->m_LayerCount; ++l)
    {
        const LayerConstant* layer = controller.m_LayerArray[l].Get();
        const SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        if (mask == nullptr || skeleton == nullptr || rootBone < 0 || uint32_t(rootBone) >= skeleton->m_ID.m_Count)
            continue;
        const uint32_t id = skeleton->m_ID[uint32_t(rootBone)];
        for (const SkeletonMaskElement& element : mask->m_Data)
            if (element.m_Weight > 0.0F && element.m_PathHash == id)
                ab->m_RootMotionLayerMask[l] = 1;
    }
    return record;
}

template <class Write>
void WriteTransforms(const AnimatorGenericBindings& b, const ValueArray& values, Write&& write)
{
    uint32_t running[4] = {};
    for (uint32_t k = 0; k < b.m_TransformCount; ++k)
    {
        const TransformBindingRecord& record = b.m_Transforms[k];
        const uint32_t slot = running[uint32_t(record.type) & 3]++;
        write(record, slot);
    }
    (void)values;
}

void WriteOne(Transform& t, int32_t type, const ValueArray& values, uint32_t slot)
{
    switch (type)
    {
    case kBindPosition:
        if (slot < values.m_PositionValues.m_Count)
        {
            const float4& v = values.m_PositionValues[slot];
            t.SetLocalPositionDeferred(Vector3f(v.x, v.y, v.z));
        }
        break;
    case kBindRotation:
        if (slot < values.m_QuaternionValues.m_Count)
        {
            const float4& v = values.m_QuaternionValues[slot];
            const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
            const float r = length > 0.0F ? 1.0F / length : 0.0F;
            t.SetLocalRotationDeferred(Quaternionf(v.x * r, v.y * r, v.z * r, v.w * r));
        }
        break;
    default:
        if (slot < values.m_ScaleValues.m_Count)
        {
            const float4& v = values.m_ScaleValues[slot];
            t.SetLocalScaleDeferred(Vector3f(v.x, v.y, v.z));
        }
        break;
    }
}
} // namespace

void CollectTransformsByPath(Transform& root, std::vector<CollectedTransform>& out, const AvatarConstant* avatar,
                             bool matchBySkeleton)
{
    Collect(root, CRC32Begin(), true, out, avatar, matchBySkeleton);
}

AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                       const AvatarConstant& avatar,
                                                       const ControllerConstant& controller, bool constantOptimisation,
                                                       memory::Allocator& allocator)
{
    return CreateBindings(set, root, avatar, controller, constantOptimisation, true, allocator);
}

AnimatorGenericBindings* CreateAnimatorGenericBindingsOptimized(const AnimationSetBindings& set, Transform& root,
                                                                const AvatarConstant& avatar,
                                                                const ControllerConstant& controller,
                                                                bool constantOptimisation, memory::Allocator& allocator)
{
    return CreateBindings(set, root, avatar, controller, constantOptimisation, false, allocator);
}

void DestroyAnimatorGenericBindings(AnimatorGenericBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    Unwatch(bindings->m_Watched, &ForgetGenericTarget, bindings);
    if (AvatarBindings* ab = bindings->m_AvatarBindings)
    {
        DestroyValueArray(ab->m_DefaultValues, allocator);
        detail::Free(ab->m_NodeSlots, allocator);
        detail::Free(ab->m_RootMotionLayerMask, allocator);
        detail::Free(ab, allocator);
    }
    detail::Free(bindings->m_Transforms, allocator);
    detail::Free(bindings->m_Floats, allocator);
    detail::Free(bindings->m_PPtrs, allocator);
    bindings->~AnimatorGenericBindings();
    allocator.Deallocate(bindings);
}

SkeletonBinding* CreateSkeletonBinding(Transform& root, const AvatarConstant& avatar, memory::Allocator& allocator)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (skeleton == nullptr)
        return nullptr;
    auto* record = detail::NewRecord<SkeletonBinding>(allocator);
    if (record == nullptr)
        return nullptr;
    SkeletonBinding& b = *record;
    const uint32_t n = skeleton->m_Node.m_Count;
    b.m_Transforms = detail::NewArray<Transform*>(n, allocator);
    b.m_NodeCount = b.m_Transforms != nullptr ? n : 0u;
    std::vector<uint8_t> required(b.m_NodeCount, 0);
    for (int32_t index : avatar.m_HumanSkeletonIndexArray)
        for (int32_t node = index; node >= 0 && uint32_t(node) < b.m_NodeCount && required[node] == 0;
             node = skeleton->m_Node[uint32_t(node)].m_ParentId)
            required[node] = 1;
    std::vector<CollectedTransform> collected;
    CollectTransformsByPath(root, collected, &avatar, true);
    for (const CollectedTransform& c : collected)
        if (c.node >= 0 && uint32_t(c.node) < b.m_NodeCount && required[c.node] != 0 &&
            b.m_Transforms[c.node] == nullptr)
        {
            b.m_Transforms[c.node] = c.transform;
            b.m_Flags = 3;
            Watch(b.m_Watched, c.transform, &ForgetSkeletonTarget, &b);
        }
    return record;
}

void DestroySkeletonBinding(SkeletonBinding* binding, memory::Allocator& allocator)
{
    if (binding == nullptr)
        return;
    Unwatch(binding->m_Watched, &ForgetSkeletonTarget, binding);
    detail::Free(binding->m_Transforms, allocator);
    binding->~SkeletonBinding();
    allocator.Deallocate(binding);
}

namespace
{
void ForgetExposedTarget(void* userData, void* sender, int kind)
{
    if (kind != kObjectEventWillDestroy)
        return;
    auto* b = static_cast<ExposedTransformBinding*>(userData);
    for (uint32_t i = 0; i < b->m_Count; ++i)
        if (b->m_Records[i].transform == sender)
            b->m_Records[i].transform = nullptr;
    std::erase(b->m_Watched, static_cast<Object*>(sender));
}

int32_t NamePosition(const AvatarConstant& avatar, uint32_t nameHash)
{
    for (uint32_t i = 0; i < avatar.m_SkeletonNameIDArray.m_Count; ++i)
        if (avatar.m_SkeletonNameIDArray[i] == nameHash)
            return int32_t(i);
    return -1;
}
} // namespace

ExposedTransformBinding* CreateExposedTransformBinding(Transform& root, const AvatarConstant& avatar,
                                                       memory::Allocator& allocator)
{
    auto* record = detail::NewRecord<ExposedTransformBinding>(allocator);
    if (record == nullptr)
        return nullptr;
    std::vector<ExposedTransformRecord> found;
    for (int i = 0; i < root.GetChildrenCount(); ++i)
    {
        Transform* child = root.GetChild(i);
        if (child == nullptr)
            continue;
        const char* name = NameOf(*child);
        const int32_t index = NamePosition(avatar, ComputeCRC32(name, std::strlen(name)));
        int32_t node = index;
        // A skinned mesh's root bone, when the skeleton has it, takes the place of the name.
        if (Zozez::GameObject* go = child->GetGameObjectPtr())
            if (auto* skin = static_cast<SkinnedMeshRenderer*>(go->QueryComponentDerived(kClassIDSkinnedMeshRenderer)))
                if (const Mesh* mesh = skin->GetMesh())
                {
                    const int32_t rootBone = NamePosition(avatar, mesh->GetRootBoneNameHash());
                    if (rootBone >= 0)
                        node = rootBone;
                }
        if (node >= 0)
            found.push_back({child, index, node});
    }
    record->m_Records = detail::NewArray<ExposedTransformRecord>(uint32_t(found.size()), allocator);
    record->m_Count = record->m_Records != nullptr ? uint32_t(found.size()) : 0u;
    for (uint32_t i = 0; i < record->m_Count; ++i)
    {
        record->m_Records[i] = found[i];
        Watch(record->m_Watched, found[i].transform, &ForgetExposedTarget, record);
    }
    return record;
}

void DestroyExposedTransformBinding(ExposedTransformBinding* binding, memory::Allocator& allocator)
{
    if (binding == nullptr)
        return;
    Unwatch(binding->m_Watched, &ForgetExposedTarget, binding);
    detail::Free(binding->m_Records, allocator);
    binding->~ExposedTransformBinding();
    allocator.Deallocate(binding);
}

void SetExposedTransforms(const ExposedTransformBinding& binding, const SkeletonPose& globalPose)
{
    for (uint32_t i = 0; i < binding.m_Count; ++i)
    {
        const ExposedTransformRecord& r = binding.m_Records[i];
        if (r.transform == nullptr || r.node < 0 || uint32_t(r.node) >= globalPose.m_X.m_Count)
            continue;
        const xform& x = globalPose.m_X[uint32_t(r.node)];
        const float length = std::sqrt(x.q.x * x.q.x + x.q.y * x.q.y + x.q.z * x.q.z + x.q.w * x.q.w);
        const float k = length > 0.0F ? 1.0F / length : 0.0F;
        r.transform->SetPositionAndRotation(Vector3f(x.t.x, x.t.y, x.t.z),
                                            Quaternionf(x.q.x * k, x.q.y * k, x.q.z * k, x.q.w * k));
    }
}

void SetTransformValues(const AnimatorGenericBindings& bindings, const AnimationSetBindings&,
                        const ValueArray& values, const Transform* root)
{
    WriteTransforms(bindings, values,
                    [&](const TransformBindingRecord& record, uint32_t slot)
                    {
                        if (record.target != nullptr && record.target != root)
                            WriteOne(*record.target, record.type, values, slot);
                    });
}

void SetRootTransformValues(const AnimatorGenericBindings& bindings, const AnimationSetBindings&,
                            const ValueArray& values, Transform& root)
{
    if (bindings.m_RootPositionIndex >= 0)
        WriteOne(root, kBindPosition, values, uint32_t(bindings.m_RootPositionIndex));
    if (bindings.m_RootRotationIndex >= 0)
        WriteOne(root, kBindRotation, values, uint32_t(bindings.m_RootRotationIndex));
    if (bindings.m_RootScaleIndex >= 0)
        WriteOne(root, kBindScale, values, uint32_t(bindings.m_RootScaleIndex));
    root.SendPendingTransformChanges();
}

bool HasRootTransformValues(const AnimatorGenericBindings& bindings)
{
    return bindings.m_RootPositionIndex != -1 || bindings.m_RootRotationIndex != -1 ||
           bindings.m_RootScaleIndex != -1;
}

namespace
{
template <class Apply>
void WriteCurves(const GenericBoundCurve* curves, uint32_t count, Apply&& apply)
{
    Object* runTarget = nullptr;
    bool runChanged = false;
    auto finish = [&]()
    {
        if (runTarget != nullptr && runChanged)
            runTarget->AwakeFromLoad(AwakeFromLoadMode(16));
    };
    for (uint32_t i = 0; i < count; ++i)
    {
        const GenericBoundCurve& curve = curves[i];
        if (curve.targetObject == nullptr)
            continue;
        if (curve.targetObject != runTarget)
        {
            finish();
            runTarget = curve.targetObject;
            runChanged = false;
        }
        runChanged = apply(curve, i) || runChanged;
    }
    finish();
}
} // namespace

void SetGenericFloatValues(const AnimatorGenericBindings& bindings, const ValueArray& values)
{
    WriteCurves(bindings.m_Floats, std::min(bindings.m_FloatCount, values.m_FloatValues.m_Count),
                [&](const GenericBoundCurve& curve, uint32_t i)
                { return SetBoundCurveFloatValue(curve, values.m_FloatValues[i]); });
}

void SetGenericPPtrValues(const AnimatorGenericBindings& bindings, const ValueArray& values)
{
    WriteCurves(bindings.m_PPtrs, std::min(bindings.m_PPtrCount, values.m_IntValues.m_Count),
                [&](const GenericBoundCurve& curve, uint32_t i)
                { return SetBoundCurvePPtrValue(curve, values.m_IntValues[i]); });
}

void SendTransformChangedForBindings(Transform& root, const AnimatorGenericBindings& bindings,
                                     const SkeletonBinding* skeleton)
{
    if (bindings.m_TransformChangedMask != 0 || (skeleton != nullptr && skeleton->m_Flags != 0))
        root.SendPendingTransformChanges();
}

void SetSkeletonPoseToTransforms(const SkeletonBinding& binding, const SkeletonPose& localPose)
{
    for (uint32_t node = 1; node < binding.m_NodeCount && node < localPose.m_X.m_Count; ++node)
    {
        Transform* t = binding.m_Transforms[node];
        if (t == nullptr)
            continue;
        const xform& x = localPose.m_X[node];
        t->SetLocalPositionDeferred(Vector3f(x.t.x, x.t.y, x.t.z));
        const float length = std::sqrt(x.q.x * x.q.x + x.q.y * x.q.y + x.q.z * x.q.z + x.q.w * x.q.w);
        const float r = length > 0.0F ? 1.0F / length : 0.0F;
        t->SetLocalRotationDeferred(Quaternionf(x.q.x * r, x.q.y * r, x.q.z * r, x.q.w * r));
    }
}

namespace
{
uint32_t ContinuePath(uint32_t state, bool fresh, const Transform& child)
{
    const char* name = NameOf(child);
    uint32_t next = fresh ? CRC32Begin() : CRC32Update(state, "/", 1);
    return CRC32Update(next, name, std::strlen(name));
}

// Skeleton nodes found by path below t, node standing for t, state its path's running CRC.
int MatchBelow(const Skeleton& skeleton, const Transform& t, int32_t node, uint32_t state, bool atRoot)
{
    int score = 0;
    int matchedSiblings = 0;
    for (uint32_t j = uint32_t(node) + 1; j < skeleton.m_Node.m_Count; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != node)
            continue;
        const int children = t.GetChildrenCount();
        for (int k = 0; k < children; ++k)
        {
            const Transform* child = t.GetChild((k + matchedSiblings) % children);
            if (child == nullptr)
                continue;
            const uint32_t childState = ContinuePath(state, atRoot, *child);
            if (CRC32End(childState) != skeleton.m_ID[j])
                continue;
            ++matchedSiblings;
            score += 1 + MatchBelow(skeleton, *child, int32_t(j), childState, false);
            break;
        }
    }
    return score;
}
} // namespace

Transform* SearchAvatarRoot(const Skeleton& skeleton, const BlobArray<uint32_t>& nameIDs, Transform& start,
                            bool hierarchy)
{
    std::vector<Transform*> candidates;
    candidates.reserve(size_t(skeleton.m_Node.m_Count) * 2);
    std::vector<Transform*> stack{&start};
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        candidates.push_back(t);
        for (int i = t->GetChildrenCount(); i-- > 0;)
            if (Transform* child = t->GetChild(i))
                stack.push_back(child);
    }
    Transform* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const Transform& candidate = *candidates[i];
        int score = 0;
        if (hierarchy)
            score = skeleton.m_Node.m_Count > 0 ? MatchBelow(skeleton, candidate, 0, CRC32Begin(), true) : 0;
        else
            for (int c = 0; c < candidate.GetChildrenCount(); ++c)
                if (const Transform* child = candidate.GetChild(c))
                {
                    const char* name = NameOf(*child);
                    const uint32_t hash = ComputeCRC32(name, std::strlen(name));
                    for (uint32_t id : nameIDs)
                        score += id == hash ? 1 : 0;
                }
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[i];
        }
        if (bestScore >= int(candidates.size() - i - 1))
            break;
    }
    return best;
}
} // namespace motive
