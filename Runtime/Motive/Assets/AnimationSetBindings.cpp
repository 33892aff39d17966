/*
 * Merges the curve bindings of a controller's clips into one shared set of value slots and builds
 * the tables that evaluation needs. A first walk over the clips collects the union of bindings and
 * decides which are constant; then slots are handed out, and a second walk records for each clip
 * which curve feeds which slot. From the slot lists come the output layout, the layer masks and
 * the links from parameters to floats. Both walks count curves in the clip's binding order, so
 * they must advance by the same BindingCurveCount.
 */
#include "Runtime/Motive/Assets/AnimationSetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/Evaluation/AnimatorRuntime.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"
#include "Runtime/Motive/Evaluation/ValueArray.h"
#include "Runtime/Motive/detail/RecordAllocation.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace motive
{
namespace
{
// Animator curves of this custom type drive the animator itself and take no value slot.
constexpr uint8_t kAnimatorOwnCurveType = 8;

bool IsTransform(const GenericBinding& b)
{
    return b.classID == kClassIDTransform;
}

bool TakesNoSlot(const GenericBinding& b)
{
    // Such a binding still enters the map and still advances the curve count; it just keeps slot
    // -1.
    return b.classID == kClassIDAnimator && b.customType == kAnimatorOwnCurveType;
}

// Transforms first by kind then path; the rest by class, reference flag, custom type,
// path, script and attribute.
struct BindingOrder
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        const bool ta = IsTransform(a), tb = IsTransform(b);
        if (ta != tb)
            return ta;
        // Path and kind alone identify a transform binding, so two that differ in other fields
        // share one map entry. Comparing the kind first keeps bindings of one kind next to each
        // other.
        if (ta)
            return std::tie(a.attribute, a.path) < std::tie(b.attribute, b.path);
        return std::make_tuple(a.classID, a.isPPtrCurve, a.customType, a.path, uint32_t(a.script), a.attribute) <
               std::make_tuple(b.classID, b.isPPtrCurve, b.customType, b.path, uint32_t(b.script), b.attribute);
    }
};

// A binding is kNew only between its insertion into the map and the end of that same step. It may
// go from constant to animated but never back.
enum class BindingState
{
    kNew,
    kConstant,
    kAnimated,
};

// What is known of one binding across all clips. values is filled from the first clip that holds
// the binding as a constant; a rotation uses all four floats, other transform kinds three.
struct Collected
{
    BindingState state = BindingState::kNew;
    float values[4] = {};
    // Slot of its kind, -1 for none.
    int32_t slot = -1;
};

uint32_t FirstConstantCurve(const ClipMuscleConstant& clip)
{
    // Curves are numbered streamed, then dense, then constant. With 10 streamed and 4 dense
    // curves, curve 14 is the first constant one.
    const Clip* curves = clip.m_Clip.Get();
    return curves == nullptr ? 0u : curves->m_StreamedClip.curveCount + curves->m_DenseClip.m_CurveCount;
}

bool SameBits(const float* a, const float* b, uint32_t n)
{
    // Compares bits, not numbers: 0.0 and -0.0 count as different, while two NaNs with the same
    // bits count as equal.
    return std::memcmp(a, b, sizeof(float) * n) == 0;
}

template <class T> T* CopyArray(const std::vector<T>& source, memory::Allocator& allocator)
{
    // Null when the allocation fails; the callers then store a count of 0 beside it.
    T* data = detail::NewArray<T>(uint32_t(source.size()), allocator);
    if (data != nullptr)
        std::copy(source.begin(), source.end(), data);
    return data;
}

bool LayerMaskHas(const SkeletonMask* mask, uint32_t id)
{
    for (const SkeletonMaskElement& element : mask->m_Data)
        if (element.m_Weight > 0.0F && element.m_PathHash == id)
            return true;
    return false;
}
} // namespace

uint32_t BindingCurveCount(const GenericBinding& binding)
{
    if (!IsTransform(binding))
        return 1;
    // A rotation is a quaternion and takes four curves; other transform kinds take three.
    return binding.attribute == kBindRotation ? 4u : 3u;
}

AnimationSetBindings* CreateAnimationSetBindings(const ControllerConstant* controller, const AnimationClipList& clips,
                                                 memory::Allocator& allocator)
{
    if (controller == nullptr)
        return nullptr;
    const uint32_t clipCount = uint32_t(clips.size());
    AnimationSet* set = CreateAnimationSet(*controller, clipCount, allocator);
    if (set == nullptr)
        return nullptr;
    set->m_PPtrEntrySize = 4;

    // Runs parallel to clips and stays null where a clip is unset, has no muscle clip, or the set
    // has no clip array. The later loops skip null entries, which also keeps them from indexing a
    // missing array.
    std::vector<const AnimationClip*> resolved(clipCount, nullptr);
    for (uint32_t i = 0; i < clipCount && set->m_ClipConstArray != nullptr; ++i)
    {
        const AnimationClip* clip = clips[i].Get();
        AnimationSetClip& entry = set->m_ClipConstArray[i];
        // Set even for a clip that is skipped next, so entries keep the numbering of the clip
        // list.
        entry.m_ClipIndex = int32_t(i);
        if (clip == nullptr || clip->GetMuscleClip() == nullptr)
            continue;
        resolved[i] = clip;
        entry.m_Clip = clip->GetMuscleClip();
        set->m_ClipTable[i] = entry.m_Clip;
        const auto& mapping = clip->GetPPtrCurveMapping();
        std::vector<int32_t> ids;
        for (const PPtr<Object>& reference : mapping)
            ids.push_back(reference.GetInstanceID());
        entry.m_PPtrMapping = CopyArray(ids, allocator);
        entry.m_PPtrMappingCount = entry.m_PPtrMapping != nullptr ? uint32_t(ids.size()) : 0u;
    }

    // The union of the clips' bindings, each animated or constant over all clips.
    std::map<GenericBinding, Collected, BindingOrder> map;
    for (const AnimationClip* clip : resolved)
    {
        if (clip == nullptr)
            continue;
        const ClipMuscleConstant& muscle = *clip->GetMuscleClip();
        const uint32_t firstConstant = FirstConstantCurve(muscle);
        const ConstantClip& constants = muscle.m_Clip->m_ConstantClip;
        // Number of the current binding's first curve within this clip.
        uint32_t c = 0;
        for (const GenericBinding& binding : clip->GetGenericBindings())
        {
            const uint32_t n = BindingCurveCount(binding);
            Collected& entry = map[binding];
            // The test against firstConstant comes first because the unsigned subtraction after it
            // would wrap for a smaller c. With firstConstant 14, a position at c = 14 reads
            // constants 0 to 2. Bindings outside transforms always count as animated, as do those
            // whose values would run past the constant data.
            const bool animated =
                c < firstConstant || !IsTransform(binding) || c - firstConstant + n > constants.data.m_Count;
            if (animated)
                entry.state = BindingState::kAnimated;
            else
            {
                const float* value = &constants.data[c - firstConstant];
                // A binding stays constant only while every clip that has it agrees. Scale (1, 1,
                // 1) in two clips is constant; (1, 1, 1) in one and (2, 1, 1) in the other makes
                // it animated. Clips without the binding have no say.
                if (entry.state == BindingState::kNew)
                {
                    entry.state = BindingState::kConstant;
                    std::copy(value, value + n, entry.values);
                }
                else if (entry.state == BindingState::kConstant && !SameBits(entry.values, value, n))
                    entry.state = BindingState::kAnimated;
            }
            c += n;
        }
    }

    // Animated bindings first, then constant ones, each in map order; slots along that list.
    std::vector<std::pair<const GenericBinding*, Collected*>> order;
    for (auto& [binding, entry] : map)
        if (entry.state == BindingState::kAnimated)
            order.emplace_back(&binding, &entry);
    for (auto& [binding, entry] : map)
        if (entry.state != BindingState::kAnimated)
            order.emplace_back(&binding, &entry);
    uint32_t positions = 0, rotations = 0, scales = 0, floats = 0, ints = 0;
    std::vector<GenericBinding> floatBindings, pptrBindings;
    std::vector<TransformCurveBinding> transformBindings;
    std::vector<float> constantValues;
    uint32_t nonConstantTransforms = 0;
    for (auto& [binding, entry] : order)
    {
        if (IsTransform(*binding))
        {
            // Each kind has its own counter, which runs on from the animated to the constant
            // bindings. Two animated positions get slots 0 and 1, and a constant one after them
            // gets 2.
            uint32_t& counter = binding->attribute == kBindPosition   ? positions
                                : binding->attribute == kBindRotation ? rotations
                                                                      : scales;
            entry->slot = int32_t(counter++);
            transformBindings.push_back({binding->path, binding->attribute});
            // Animated transforms all precede constant ones in this list, so the size at the last
            // animated one is their number. The constants' values are packed without gaps: one
            // animated position followed by a constant rotation and a constant scale gives a count
            // of 1 and 4 + 3 = 7 floats.
            if (entry->state == BindingState::kAnimated)
                nonConstantTransforms = uint32_t(transformBindings.size());
            else
                constantValues.insert(constantValues.end(), entry->values, entry->values + BindingCurveCount(*binding));
        }
        else if (binding->isPPtrCurve != 0)
        {
            entry->slot = int32_t(ints++);
            pptrBindings.push_back(*binding);
        }
        else if (!TakesNoSlot(*binding))
        {
            entry->slot = int32_t(floats++);
            floatBindings.push_back(*binding);
        }
    }

    // Per clip the curve of each slot.
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        const AnimationClip* clip = resolved[i];
        if (clip == nullptr)
            continue;
        AnimationSetClip& entry = set->m_ClipConstArray[i];
        // A table of n entries that all start at -1, meaning that the clip has no curve for the
        // slot. If the allocation fails, the fill count is 0 and nothing is written through the
        // null pointer.
        auto table = [&](uint32_t n)
        {
            int16_t* t = detail::NewArray<int16_t>(n, allocator);
            std::fill_n(t, t != nullptr ? n : 0u, int16_t(-1));
            return t;
        };
        entry.m_PositionIndex = table(positions);
        entry.m_RotationIndex = table(rotations);
        entry.m_ScaleIndex = table(scales);
        entry.m_FloatIndex = table(floats);
        entry.m_IntIndex = table(ints);
        uint32_t c = 0, afterAnimated = 0;
        for (const GenericBinding& binding : clip->GetGenericBindings())
        {
            const Collected& collected = map[binding];
            const uint32_t n = BindingCurveCount(binding);
            if (collected.slot >= 0)
            {
                int16_t* target = IsTransform(binding)      ? (binding.attribute == kBindPosition   ? entry.m_PositionIndex
                                                               : binding.attribute == kBindRotation ? entry.m_RotationIndex
                                                                                                    : entry.m_ScaleIndex)
                                  : binding.isPPtrCurve != 0 ? entry.m_IntIndex
                                                             : entry.m_FloatIndex;
                // Stores the first curve of the binding; the rest of a position, rotation or scale
                // follow it directly. Curve numbers have to fit into 16 signed bits.
                if (target != nullptr)
                    target[collected.slot] = int16_t(c);
            }
            c += n;
            // The state is the one over all clips, so a curve that is constant here but animated
            // elsewhere still counts.
            if (collected.state == BindingState::kAnimated)
                afterAnimated = c;
        }
        // The count has to reach the last animated curve and also the highest curve the muscle
        // index array refers to. If animated curves end at 10 and the highest index is 12, the
        // result is 13. An array holding nothing but -1 adds nothing, since -1 + 1 is 0.
        int32_t largest = -1;
        for (int32_t index : entry.m_Clip->m_IndexArray)
            largest = std::max(largest, index);
        entry.m_CurveCount = std::max<uint32_t>(afterAnimated, uint32_t(largest + 1));
    }

    // The output layout: floats, object references, then transforms.
    const uint32_t recordCount = uint32_t(floatBindings.size() + pptrBindings.size() + transformBindings.size());
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, recordCount, allocator);
    // Filled only when the layout has room for every record, as the writes below do not check
    // again.
    if (constant != nullptr && constant->m_ValueArray.m_Count == recordCount)
    {
        uint32_t r = 0;
        // Within floats, and likewise within object references, k equals the slot given out above,
        // because slot and list entry were added together.
        for (uint32_t k = 0; k < floatBindings.size(); ++k, ++r)
            constant->m_ValueArray[r] = ValueConstant{floatBindings[k].attribute, 0, kFloatType, k};
        for (uint32_t k = 0; k < pptrBindings.size(); ++k, ++r)
            constant->m_ValueArray[r] = ValueConstant{pptrBindings[k].attribute, 0, kIntType, k};
        uint32_t running[4] = {};
        for (const TransformCurveBinding& t : transformBindings)
        {
            const uint32_t type = t.kind == kBindPosition ? kPositionType : t.kind == kBindRotation ? kQuaternionType
                                                                                                      : kScaleType;
            // Transforms are identified by path, the other records by attribute. The index counts
            // within a kind, not over the whole layout.
            constant->m_ValueArray[r++] = ValueConstant{t.path, 0, type, running[t.kind & 3]++};
        }
    }
    set->m_DynamicFullValuesConstant = constant;

    for (uint32_t l = 0; constant != nullptr && set->m_LayerMasks != nullptr && l < set->m_LayerCount; ++l)
    {
        ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
        set->m_LayerMasks[l] = mask;
        if (mask == nullptr)
            continue;
        const LayerConstant* layer = controller->m_LayerArray[l].Get();
        const SkeletonMask* skeletonMask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        if (skeletonMask == nullptr || skeletonMask->m_Data.m_Count == 0)
        {
            // Without a skeleton mask, or with an empty one, the layer affects every value.
            SetValueArrayMask(*mask, 1);
            continue;
        }
        for (const ValueConstant& v : constant->m_ValueArray)
        {
            // Floats are on whatever the skeleton mask says. A transform is on only if its path
            // hash is listed with a weight above 0.
            const uint8_t on = v.m_Type == kFloatType || LayerMaskHas(skeletonMask, v.m_ID);
            BlobArray<uint8_t>& section = v.m_Type == kFloatType        ? mask->m_FloatValues
                                          : v.m_Type == kIntType        ? mask->m_IntValues
                                          : v.m_Type == kPositionType   ? mask->m_PositionValues
                                          : v.m_Type == kQuaternionType ? mask->m_QuaternionValues
                                                                        : mask->m_ScaleValues;
            if (v.m_Index < section.m_Count)
                section[v.m_Index] = on;
        }
    }

    // Parameters that animator curves drive, and the gravity weight's slot.
    const ValueArrayConstant* parameters = controller->m_Values.Get();
    // Maps a controller parameter to the float slot whose Animator curve has the same identifier:
    // if float 5 matches parameter 2, entry 2 becomes 5. Parameters without such a curve are not
    // written here.
    for (uint32_t k = 0; parameters != nullptr && set->m_ParameterToFloat != nullptr && k < floatBindings.size(); ++k)
    {
        if (floatBindings[k].classID != kClassIDAnimator)
            continue;
        const int32_t p = FindValueIndex(parameters, floatBindings[k].attribute);
        if (p >= 0)
            set->m_ParameterToFloat[p] = int32_t(k);
    }
    const int32_t gravity = FindValueIndex(constant, GetPredefinedIdentifier(kGravityWeightEntry));
    // The search yields a position in the whole layout, which is exchanged for the index within
    // the value's own type; -1 means no clip drives it.
    set->m_GravityWeightIndex = gravity >= 0 ? int32_t(constant->m_ValueArray[uint32_t(gravity)].m_Index) : -1;

    AnimationSetBindings* bindings = detail::NewRecord<AnimationSetBindings>(allocator);
    if (bindings == nullptr)
    {
        // Until the bindings record takes it over, the set belongs to this function and has to be
        // released on failure.
        DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    // A failed copy does not abort the build: the array stays null and its count is 0, so each
    // count can be relied on as the length of its array.
    bindings->m_FloatBindings = CopyArray(floatBindings, allocator);
    bindings->m_FloatBindingCount = bindings->m_FloatBindings != nullptr ? uint32_t(floatBindings.size()) : 0u;
    bindings->m_PPtrBindings = CopyArray(pptrBindings, allocator);
    bindings->m_PPtrBindingCount = bindings->m_PPtrBindings != nullptr ? uint32_t(pptrBindings.size()) : 0u;
    bindings->m_TransformBindings = CopyArray(transformBindings, allocator);
    bindings->m_TransformBindingCount =
        bindings->m_TransformBindings != nullptr ? uint32_t(transformBindings.size()) : 0u;
    // Limited to the stored count, so it drops to 0 when the transform list could not be copied.
    bindings->m_NonConstantTransformCount = std::min(nonConstantTransforms, bindings->m_TransformBindingCount);
    bindings->m_ConstantValues = CopyArray(constantValues, allocator);
    bindings->m_ConstantValueCount = bindings->m_ConstantValues != nullptr ? uint32_t(constantValues.size()) : 0u;
    bindings->m_AnimationSet = set;
    return bindings;
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    // The record goes last because the pointers to the set and the arrays are read from it. The
    // allocator has to be the one used for creation.
    DestroyAnimationSet(bindings->m_AnimationSet, allocator);
    detail::Free(bindings->m_FloatBindings, allocator);
    detail::Free(bindings->m_PPtrBindings, allocator);
    detail::Free(bindings->m_TransformBindings, allocator);
    detail::Free(bindings->m_ConstantValues, allocator);
    allocator.Deallocate(bindings);
}
} // namespace motive
