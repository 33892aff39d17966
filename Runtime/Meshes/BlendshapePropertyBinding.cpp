/*
 * Ties animation curves to the blend-shape weights of a SkinnedMeshRenderer. GenerateBinding
 * hashes the channel name found in the curve's attribute, BindValue looks that hash up in the
 * renderer's mesh and stores the channel index, and the float getter and setter then work by that
 * index. Two further functions translate between channel names and serialized array paths. A
 * single shared instance is registered with the animation binding cache.
 */
#include "Runtime/Meshes/BlendshapePropertyBinding.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Utilities/CRC32.h"

#include <cstdlib>

namespace
{
constexpr char kAttributePrefix[] = "blendShape.";
constexpr char kPropertyPathPrefix[] = "m_BlendShapeWeights.Array.data[";

BlendshapePropertyBinding* s_Binding = nullptr;

// The class test is what makes the static_cast valid. Null or an object of another class gives
// null, which the getter turns into 0 and the setter into no action.
SkinnedMeshRenderer* AsSkinnedMeshRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(kClassIDSkinnedMeshRenderer)
               ? static_cast<SkinnedMeshRenderer*>(object)
               : nullptr;
}

bool StartsWith(const std::string& text, const char* prefix, size_t length)
{
    // compare cuts the range to the text's length, so a text shorter than the prefix is simply
    // unequal.
    return text.compare(0, length, prefix) == 0;
}
} // namespace

float BlendshapePropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(bound.targetObject);
    return renderer != nullptr ? renderer->GetBlendShapeWeight(int(bound.target)) : 0.0F;
}

void BlendshapePropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(bound.targetObject))
        renderer->SetBlendShapeWeight(int(bound.target), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                                GenericBinding& out) const
{
    // sizeof counts the terminating zero, hence the minus 1, which leaves 11 characters. For
    // "blendShape.Smile" the hash covers "Smile" alone.
    constexpr size_t length = sizeof(kAttributePrefix) - 1;
    if (isPPtrCurve || !StartsWith(attribute, kAttributePrefix, length))
        return false;
    const size_t rest = attribute.size() - length;
    // Fills in the attribute hash and nothing else in the binding; an empty channel name is given
    // the hash 0.
    out.attribute = rest == 0 ? 0 : ComputeCRC32(attribute.data() + length, rest);
    return true;
}

int32_t BlendshapePropertyBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const
{
    SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(&target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return kBindingFailed;
    // Succeeds only when the channel's stored nameHash equals the CRC32 that GenerateBinding takes
    // of the bare name.
    const int channel = mesh->GetBlendShapeData().GetChannelIndexByHash(binding.attribute);
    if (channel < 0)
        return kBindingFailed;
    // Holds the channel's position rather than its hash, which saves a search on each get and set.
    // The position is meaningful for the mesh the renderer has at this moment.
    out.target = channel;
    return kBoundValueFloat;
}

std::string BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(Object* target, const std::string& path) const
{
    constexpr size_t length = sizeof(kPropertyPathPrefix) - 1;
    if (!StartsWith(path, kPropertyPathPrefix, length))
        return std::string();
    // atol stops at the closing bracket, so a path ending in "data[3]" gives 3. The range is
    // checked while the value is still a long, before it is narrowed to int.
    const long index = std::atol(path.c_str() + length);
    SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || index < 0 || index >= mesh->GetBlendShapeData().GetChannelCount())
        return std::string();
    return std::string(kAttributePrefix) + mesh->GetBlendShapeData().GetChannelName(int(index));
}

std::string BlendshapePropertyBinding::CurveAttributeToSerializedPath(const BoundCurve& bound) const
{
    return std::string(kPropertyPathPrefix) + std::to_string(bound.target) + "]";
}

void CreateBlendshapePropertyBinding()
{
    if (s_Binding == nullptr)
        s_Binding = new BlendshapePropertyBinding();
    // Has to come before the registration, because GetAnimationBindingCache returns null until a
    // cache exists.
    CreateAnimationBindingCache();
    GetAnimationBindingCache()->RegisterBinding(kClassIDSkinnedMeshRenderer, kAnimationBindingBlendShape, s_Binding);
}

void DestroyBlendshapePropertyBinding()
{
    // The cache may already have been destroyed at shutdown. If it is still there, the binding
    // must leave it before the delete, or the cache would keep a dangling pointer.
    if (AnimationBindingCache* cache = GetAnimationBindingCache())
        cache->UnregisterBinding(kAnimationBindingBlendShape);
    delete s_Binding;
    s_Binding = nullptr;
}
