/*
 * Creates, copies, masks and blends arrays of typed values. Each type has its own section, and a
 * constant lists the values with their type and their index in that section. Creation counts the
 * list by type, so an array and a mask made from one constant line up element by element, except
 * for bools, which get no mask section. A section that cannot be allocated stays empty, and loops
 * bounded by the shorter count pass over it. For additive layers, SubtractReferenceValues first
 * turns values into differences, which BlendValueArrayLayer then adds onto a base; its notWritten
 * mask carries progress from one layer to the next.
 */
#include "Runtime/Motive/Evaluation/ValueArray.h"

#include "Runtime/Motive/Evaluation/Float4Math.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace motive
{
namespace
{
using math::vec4;

// The Destroy functions give the header back with Deallocate alone and run no destructor, so T
// must not need one.
template <class T> T* NewHeader(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}

// Gives the section its own block with every element set to value. A block the section already
// holds is not freed here, so pass only an empty section. On failure nothing is reported: the
// section just ends with a count of 0.
template <class T>
void AllocateSection(BlobArray<T>& section, uint32_t count, size_t alignment, const T& value,
                     memory::Allocator& allocator)
{
    section.m_Count = 0;
    section.m_Data.Set(nullptr);
    if (count == 0)
        return;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignment));
    if (elements == nullptr)
        return;
    // The block is raw memory, so each element is constructed in place rather than assigned.
    for (uint32_t i = 0; i < count; ++i)
        new (elements + i) T(value);
    section.m_Data.Set(elements);
    // The count is set last and follows what the pointer reads back, so a null pointer is never
    // paired with a nonzero count.
    section.m_Count = section.m_Data.IsNull() ? 0u : count;
}

// Leaves the section empty, so freeing it a second time does nothing.
template <class T> void FreeSection(BlobArray<T>& section, memory::Allocator& allocator)
{
    if (!section.m_Data.IsNull())
        allocator.Deallocate(section.m_Data.Get());
    section.m_Count = 0;
    section.m_Data.Set(nullptr);
}

// The sections of a mask that its operations touch (bools never are).
template <class F> void ForMaskSections(ValueArrayMask& mask, F&& f)
{
    f(mask.m_IntValues);
    f(mask.m_FloatValues);
    f(mask.m_PositionValues);
    f(mask.m_QuaternionValues);
    f(mask.m_ScaleValues);
}

// Hands over the same five sections as ForMaskSections, matched by type, which keeps copy, or and
// and in step with set and invert. A section added to one list belongs in the other too.
template <class F> void ForMaskSectionPairs(ValueArrayMask& destination, const ValueArrayMask& source, F&& f)
{
    f(destination.m_IntValues, source.m_IntValues);
    f(destination.m_FloatValues, source.m_FloatValues);
    f(destination.m_PositionValues, source.m_PositionValues);
    f(destination.m_QuaternionValues, source.m_QuaternionValues);
    f(destination.m_ScaleValues, source.m_ScaleValues);
}

// Number of listed values of one type, or of two types that share a section, as bools and triggers
// do. An alsoType of 0 means there is no second type.
uint32_t Count(const ValueArrayConstant& constant, uint32_t type, uint32_t alsoType = 0)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < constant.m_ValueArray.m_Count; ++i)
    {
        const uint32_t t = constant.m_ValueArray[i].m_Type;
        n += (t == type || (alsoType != 0 && t == alsoType)) ? 1u : 0u;
    }
    return n;
}

// An index past the end reads as not set, so an empty mask section selects nothing.
bool Flag(const BlobArray<uint8_t>& mask, uint32_t i)
{
    return i < mask.m_Count && mask[i] != 0;
}

// Elements i of a section that both the array and the mask hold.
template <class T> uint32_t Span(const BlobArray<T>& values, const BlobArray<uint8_t>& mask)
{
    return std::min(values.m_Count, mask.m_Count);
}

vec4 V(const float4& f)
{
    return math::Load(f);
}
float4 F(vec4 v)
{
    return math::Store(v);
}

// Scales a rotation by scaling only x, y and z and then normalizing, which multiplies the tangent
// of the half angle by w. A weight of 1 keeps the rotation. A weight of 0.5 on 90 degrees about x
// turns (0.707, 0, 0, 0.707) into (0.354, 0, 0, 0.707), normalized (0.447, 0, 0, 0.894): about 53
// degrees, not 45.
vec4 WeightedRotation(vec4 q, float w)
{
    return math::Normalize4(vec4{q[0] * w, q[1] * w, q[2] * w, q[3]});
}

// One value copied between two arrays' sections of the same type; false for other types.
bool CopyOneValue(uint32_t type, const ValueArray& source, uint32_t from, ValueArray& destination, uint32_t to)
{
    auto copy = [&](const auto& s, auto& d)
    {
        // An index outside either section drops the copy silently; the function still returns
        // true, since its result speaks only of the type.
        if (from < s.m_Count && to < d.m_Count)
            d[to] = s[from];
    };
    switch (type)
    {
    case kFloatType:
        copy(source.m_FloatValues, destination.m_FloatValues);
        return true;
    case kIntType:
        copy(source.m_IntValues, destination.m_IntValues);
        return true;
    case kBoolType:
    case kTriggerType:
        copy(source.m_BoolValues, destination.m_BoolValues);
        return true;
    case kPositionType:
        copy(source.m_PositionValues, destination.m_PositionValues);
        return true;
    case kQuaternionType:
        copy(source.m_QuaternionValues, destination.m_QuaternionValues);
        return true;
    case kScaleType:
        copy(source.m_ScaleValues, destination.m_ScaleValues);
        return true;
    default:
        return false;
    }
}
} // namespace

// All entries share one type, so an entry's place in the list is also its index in that type's
// section. The ids keep the default of ValueConstant. If the allocation fails the list is empty
// and the loop does nothing.
void FillValueArrayConstant(ValueArrayConstant& constant, uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    AllocateSection(constant.m_ValueArray, count, 4, ValueConstant(), allocator);
    for (uint32_t i = 0; i < constant.m_ValueArray.m_Count; ++i)
    {
        constant.m_ValueArray[i].m_Type = type;
        constant.m_ValueArray[i].m_Index = i;
    }
}

// Null means the header could not be allocated; if only the list failed, the result is a constant
// with no entries.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = NewHeader<ValueArrayConstant>(allocator);
    if (constant != nullptr)
        FillValueArrayConstant(*constant, type, count, allocator);
    return constant;
}

// Copies the first count entries, or the whole list if count is larger. Entries keep their
// m_Index, so they still name the same section slots as in the source.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                           memory::Allocator& allocator)
{
    ValueArrayConstant* constant = NewHeader<ValueArrayConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    count = std::min(count, source.m_ValueArray.m_Count);
    AllocateSection(constant->m_ValueArray, count, 4, ValueConstant(), allocator);
    // Tests the new list rather than count, because a failed allocation leaves it empty while
    // count is still nonzero.
    if (constant->m_ValueArray.m_Count != 0)
        std::memcpy(constant->m_ValueArray.begin(), source.m_ValueArray.begin(), sizeof(ValueConstant) * count);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    FreeSection(constant->m_ValueArray, allocator);
    allocator.Deallocate(constant);
}

// Returns the position in the list, which is not the index in a section: with a float of id 7
// followed by an int of id 9, id 9 gives 1, while the int is the first of its section. If an id
// occurs twice, the first entry wins. A null constant or an unknown id gives -1.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    for (uint32_t i = 0; i < constant->m_ValueArray.m_Count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return int32_t(i);
    return -1;
}

// All flags start at 0, so a new mask selects nothing until it is set.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArrayMask* mask = NewHeader<ValueArrayMask>(allocator);
    if (mask == nullptr)
        return nullptr;
    AllocateSection(mask->m_IntValues, Count(constant, kIntType), 1, uint8_t(0), allocator);
    AllocateSection(mask->m_FloatValues, Count(constant, kFloatType), 1, uint8_t(0), allocator);
    AllocateSection(mask->m_PositionValues, Count(constant, kPositionType), 1, uint8_t(0), allocator);
    AllocateSection(mask->m_QuaternionValues, Count(constant, kQuaternionType), 1, uint8_t(0), allocator);
    AllocateSection(mask->m_ScaleValues, Count(constant, kScaleType), 1, uint8_t(0), allocator);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    // ForMaskSections leaves bools out, so their section has to be freed separately.
    FreeSection(mask->m_BoolValues, allocator);
    ForMaskSections(*mask, [&](BlobArray<uint8_t>& s) { FreeSection(s, allocator); });
    allocator.Deallocate(mask);
}

void SetValueArrayMask(ValueArrayMask& mask, uint8_t flag)
{
    ForMaskSections(mask,
                    [&](BlobArray<uint8_t>& s)
                    {
                        for (uint32_t i = 0; i < s.m_Count; ++i)
                            s[i] = flag;
                    });
}

// Elements beyond the shorter section keep their old flag.
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForMaskSectionPairs(destination, source,
                        [](BlobArray<uint8_t>& d, const BlobArray<uint8_t>& s)
                        {
                            for (uint32_t i = 0; i < std::min(d.m_Count, s.m_Count); ++i)
                                d[i] = s[i];
                        });
}

void OrValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForMaskSectionPairs(destination, source,
                        [](BlobArray<uint8_t>& d, const BlobArray<uint8_t>& s)
                        {
                            // Flags that are already set become exactly 1, while the others take
                            // the source byte as it is.
                            for (uint32_t i = 0; i < std::min(d.m_Count, s.m_Count); ++i)
                                d[i] = d[i] != 0 ? 1 : s[i];
                        });
}

// Clears flags only where the source has an element: destination flags past the end of a shorter
// source section stay as they are.
void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForMaskSectionPairs(destination, source,
                        [](BlobArray<uint8_t>& d, const BlobArray<uint8_t>& s)
                        {
                            for (uint32_t i = 0; i < std::min(d.m_Count, s.m_Count); ++i)
                                d[i] = d[i] != 0 ? s[i] : 0;
                        });
}

void InvertValueArrayMask(ValueArrayMask& mask)
{
    ForMaskSections(mask,
                    [](BlobArray<uint8_t>& s)
                    {
                        // Flips only the lowest bit, so flags must be 0 or 1; a flag of 2 would
                        // become 3 and still count as set.
                        for (uint32_t i = 0; i < s.m_Count; ++i)
                            s[i] ^= 1;
                    });
}

// Elements start neutral: zero for bools, numbers and positions, the identity rotation for
// quaternions and one for scales. Triggers are counted with bools because CopyOneValue keeps both
// in the bool section.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArray* values = NewHeader<ValueArray>(allocator);
    if (values == nullptr)
        return nullptr;
    AllocateSection(values->m_BoolValues, Count(constant, kBoolType, kTriggerType), 1, uint8_t(0), allocator);
    AllocateSection(values->m_IntValues, Count(constant, kIntType), 4, int32_t(0), allocator);
    AllocateSection(values->m_FloatValues, Count(constant, kFloatType), 4, 0.0F, allocator);
    AllocateSection(values->m_PositionValues, Count(constant, kPositionType), 16, float4{0, 0, 0, 0}, allocator);
    AllocateSection(values->m_QuaternionValues, Count(constant, kQuaternionType), 16, float4{0, 0, 0, 1}, allocator);
    AllocateSection(values->m_ScaleValues, Count(constant, kScaleType), 16, float4{1, 1, 1, 1}, allocator);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    FreeSection(values->m_BoolValues, allocator);
    FreeSection(values->m_IntValues, allocator);
    FreeSection(values->m_FloatValues, allocator);
    FreeSection(values->m_PositionValues, allocator);
    FreeSection(values->m_QuaternionValues, allocator);
    FreeSection(values->m_ScaleValues, allocator);
    allocator.Deallocate(values);
}

// Copies raw bytes with memcpy, so source and destination must be different arrays. Where the
// sections differ in length, the rest of a longer destination is left unchanged.
void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    auto copy = [](const auto& s, auto& d)
    {
        const uint32_t n = std::min(s.m_Count, d.m_Count);
        // Empty sections are skipped because memcpy must not be given null pointers, even for zero
        // bytes.
        if (n != 0)
            std::memcpy(d.begin(), s.begin(), sizeof(*s.begin()) * n);
    };
    copy(source.m_BoolValues, destination.m_BoolValues);
    copy(source.m_IntValues, destination.m_IntValues);
    copy(source.m_FloatValues, destination.m_FloatValues);
    copy(source.m_PositionValues, destination.m_PositionValues);
    copy(source.m_QuaternionValues, destination.m_QuaternionValues);
    copy(source.m_ScaleValues, destination.m_ScaleValues);
}

// Elements whose flag is 0, or that the mask does not reach, keep the destination's value. With a
// mask from CreateValueArrayMask that holds for all bools.
void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    auto copy = [](const auto& s, auto& d, const BlobArray<uint8_t>& m)
    {
        const uint32_t n = std::min(d.m_Count, s.m_Count);
        for (uint32_t i = 0; i < n; ++i)
            if (Flag(m, i))
                d[i] = s[i];
    };
    copy(source.m_PositionValues, destination.m_PositionValues, mask.m_PositionValues);
    copy(source.m_QuaternionValues, destination.m_QuaternionValues, mask.m_QuaternionValues);
    copy(source.m_ScaleValues, destination.m_ScaleValues, mask.m_ScaleValues);
    copy(source.m_FloatValues, destination.m_FloatValues, mask.m_FloatValues);
    copy(source.m_IntValues, destination.m_IntValues, mask.m_IntValues);
    copy(source.m_BoolValues, destination.m_BoolValues, mask.m_BoolValues);
}

// The map has one entry per destination value, holding a position in the source list; a negative
// or too large entry leaves that value unchanged. With map {2, -1}, destination value 0 takes
// source value 2 and value 1 keeps what it had. Several destination values may read the same
// source value.
void CopyValuesByMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                     const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    for (uint32_t i = 0; i < destinationConstant.m_ValueArray.m_Count; ++i)
    {
        const int32_t j = map[i];
        if (j < 0 || uint32_t(j) >= sourceConstant.m_ValueArray.m_Count)
            continue;
        const ValueConstant& from = sourceConstant.m_ValueArray[uint32_t(j)];
        const ValueConstant& to = destinationConstant.m_ValueArray[i];
        // The types must be equal: a bool is not copied to a trigger, though both use the bool
        // section.
        if (from.m_Type == to.m_Type)
            CopyOneValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
    }
}

// The same copy with the map turned around: one entry per source value, holding a position in the
// destination list. If two source values name the same destination, the later one wins.
void CopyValuesByMapFromSource(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                               const ValueArrayConstant& destinationConstant, ValueArray& destination,
                               const int32_t* map)
{
    for (uint32_t i = 0; i < sourceConstant.m_ValueArray.m_Count; ++i)
    {
        const int32_t j = map[i];
        if (j < 0 || uint32_t(j) >= destinationConstant.m_ValueArray.m_Count)
            continue;
        const ValueConstant& from = sourceConstant.m_ValueArray[i];
        const ValueConstant& to = destinationConstant.m_ValueArray[uint32_t(j)];
        if (from.m_Type == to.m_Type)
            CopyOneValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
    }
}

// Writes the weighted sum of the inputs to the masked elements and leaves the others alone. Loops
// are bounded by the output and the mask only, so every input, and defaults if given, must hold
// those elements too. Bools are not blended.
void BlendValueArrays(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                      const float* weights, uint32_t count, const ValueArrayMask& mask)
{
    float sum = 0.0F;
    for (uint32_t k = 0; k < count; ++k)
        sum += weights[k];
    // Defaults make up whatever weight is lacking. Weights 0.5 and 0.3 on 10 and 20 with a default
    // of 5 give 5 + 6 + 0.2 * 5 = 12. Without defaults the result is 11, as the weights are not
    // scaled up to 1; a sum above 1 is not scaled down either.
    const bool fill = defaults != nullptr && sum < 1.0F;
    const float rest = 1.0F - sum;

    // One body serves floats and float4 values; the member pointer picks the same section in the
    // output, the inputs and the defaults.
    auto linear = [&](auto member, const BlobArray<uint8_t>& m)
    {
        auto& out = output.*member;
        for (uint32_t i = 0; i < Span(out, m); ++i)
        {
            if (m[i] == 0)
                continue;
            if constexpr (std::is_same_v<std::decay_t<decltype(out[i])>, float>)
            {
                float v = 0.0F;
                for (uint32_t k = 0; k < count; ++k)
                    v += weights[k] * (inputs[k]->*member)[i];
                if (fill)
                    v += rest * (defaults->*member)[i];
                out[i] = v;
            }
            else
            {
                float4 v;
                ZeroFloat4(v);
                for (uint32_t k = 0; k < count; ++k)
                    MultiplyAddFloat4(v, v, (inputs[k]->*member)[i], F(math::Splat(weights[k])));
                if (fill)
                    MultiplyAddFloat4(v, v, (defaults->*member)[i], F(math::Splat(rest)));
                out[i] = v;
            }
        }
    };
    linear(&ValueArray::m_PositionValues, mask.m_PositionValues);
    linear(&ValueArray::m_ScaleValues, mask.m_ScaleValues);
    linear(&ValueArray::m_FloatValues, mask.m_FloatValues);

    const BlobArray<uint8_t>& qm = mask.m_QuaternionValues;
    for (uint32_t i = 0; i < Span(output.m_QuaternionValues, qm); ++i)
    {
        if (qm[i] == 0)
            continue;
        vec4 q = math::Splat(0.0F);
        // A quaternion and its negative are the same rotation, so each input is first flipped to
        // the side of the sum so far; otherwise two nearly equal rotations of opposite sign would
        // cancel out.
        for (uint32_t k = 0; k < count; ++k)
            q += math::Splat(weights[k]) * math::QuatSameHemisphere(q, V(inputs[k]->m_QuaternionValues[i]));
        if (fill)
            q += math::Splat(rest) * math::QuatSameHemisphere(q, V(defaults->m_QuaternionValues[i]));
        // A sum of unit quaternions is generally not of unit length, so it is normalized, which
        // also evens out weights that do not add up to 1.
        output.m_QuaternionValues[i] = F(math::Normalize4(q));
    }

    // Ints cannot be mixed, so the input with the largest weight supplies them all. On a tie the
    // lower index wins, and defaults play no part even when the weights add up to less than 1.
    uint32_t heaviest = 0;
    for (uint32_t k = 1; k < count; ++k)
        if (weights[k] > weights[heaviest])
            heaviest = k;
    const BlobArray<uint8_t>& im = mask.m_IntValues;
    // With no inputs there is no heaviest one to read, so the ints stay as they are.
    for (uint32_t i = 0; count != 0 && i < Span(output.m_IntValues, im); ++i)
        if (im[i] != 0)
            output.m_IntValues[i] = inputs[heaviest]->m_IntValues[i];
}

// Blends one layer onto output, so layers must be applied in order. Example for a float: default
// 8, not yet written, and a layer value of 4 at weight 0.25 give 4 * 0.25 + 8 * 0.75 = 7. An
// additive layer of 2 at weight 0.5 then starts from 7 and gives 8. Bools are left out.
void BlendValueArrayLayer(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask,
                          float weight, uint32_t additive, ValueArray& output, ValueArrayMask& notWritten)
{
    const bool add = additive == 1;
    const vec4 w = math::Splat(weight);
    const float4 w4 = F(w);
    auto madd = [](const float4& a, const float4& b, const float4& c)
    {
        float4 out;
        MultiplyAddFloat4(out, a, b, c);
        return out;
    };
    auto lerp = [](const float4& a, const float4& b, const float4& t)
    {
        float4 out;
        LerpFloat4(out, a, b, t);
        return out;
    };

    // Runs blend on each element the layer's mask selects; the base b is what lies beneath this
    // layer.
    auto each = [&](auto member, const BlobArray<uint8_t>& m, BlobArray<uint8_t>& nw, auto&& blend)
    {
        auto& out = output.*member;
        for (uint32_t i = 0; i < Span(out, m); ++i)
        {
            if (m[i] == 0)
                continue;
            // While the flag is set, output holds nothing usable for this element, so the default
            // is the base. A notWritten section that is too short counts as already written.
            const bool useDefault = Flag(nw, i);
            const auto b = useDefault ? (defaults.*member)[i] : out[i];
            out[i] = blend(b, (layer.*member)[i]);
            // Cleared only after the base was chosen, so that the next layer builds on this result
            // instead of starting from the default again.
            if (i < nw.m_Count)
                nw[i] = 0;
        }
    };

    each(&ValueArray::m_PositionValues, layerMask.m_PositionValues, notWritten.m_PositionValues,
         [&](const float4& b, const float4& l)
         {
             if (add)
                 return madd(b, l, w4);
             // From a weight of 1 on, the layer's value is taken unchanged, so an override never
             // overshoots. The additive case above has no such limit.
             return weight < 1.0F ? lerp(b, l, w4) : l;
         });
    each(&ValueArray::m_QuaternionValues, layerMask.m_QuaternionValues, notWritten.m_QuaternionValues,
         [&](const float4& b, const float4& l)
         {
             // The weighted difference is multiplied on the right, matching
             // SubtractReferenceValues, which forms conj(reference) * value: reference *
             // difference gives the value back.
             if (add)
                 return F(math::QuatMul(V(b), WeightedRotation(V(l), weight)));
             if (weight >= 1.0F)
                 return l;
             // Brings the layer to the base's side, so that the straight blend that follows takes
             // the shorter way round.
             const vec4 lq = math::QuatSameHemisphere(V(b), V(l));
             return F(math::Normalize4(V(b) + w * (lq - V(b))));
         });
    each(&ValueArray::m_ScaleValues, layerMask.m_ScaleValues, notWritten.m_ScaleValues,
         [&](const float4& b, const float4& l)
         {
             // Additive scales are differences that are added, not factors: a scale of 1.5 against
             // a reference of 1 is stored as 0.5, and at full weight on a base of 1 gives 1.5
             // again.
             if (add)
                 return madd(b, l, w4);
             return weight < 1.0F ? lerp(b, l, w4) : l;
         });
    each(&ValueArray::m_FloatValues, layerMask.m_FloatValues, notWritten.m_FloatValues,
         [&](float b, float l)
         {
             if (add)
                 return l * weight + b;
             return weight < 1.0F ? l * weight + b * (1.0F - weight) : l;
         });
    // Ints switch over above half weight, in additive layers as well; at exactly 0.5 the base
    // stays. Even then the element is written and its flag cleared, so a default may end up in
    // output.
    each(&ValueArray::m_IntValues, layerMask.m_IntValues, notWritten.m_IntValues,
         [&](int32_t b, int32_t l) { return weight > 0.5F ? l : b; });
}

// Turns values in place into differences from reference, in the form an additive layer expects.
// Call it once per set of values, since a second call subtracts the reference again. The reference
// must hold all masked elements.
void SubtractReferenceValues(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < Span(values.m_PositionValues, mask.m_PositionValues); ++i)
        if (mask.m_PositionValues[i] != 0)
            SubtractFloat4(values.m_PositionValues[i], values.m_PositionValues[i], reference.m_PositionValues[i]);
    for (uint32_t i = 0; i < Span(values.m_QuaternionValues, mask.m_QuaternionValues); ++i)
        if (mask.m_QuaternionValues[i] != 0)
            values.m_QuaternionValues[i] = F(math::Normalize4(
                math::QuatMul(math::QuatConj(V(reference.m_QuaternionValues[i])), V(values.m_QuaternionValues[i]))));
    for (uint32_t i = 0; i < Span(values.m_ScaleValues, mask.m_ScaleValues); ++i)
        if (mask.m_ScaleValues[i] != 0)
            SubtractFloat4(values.m_ScaleValues[i], values.m_ScaleValues[i], reference.m_ScaleValues[i]);
    for (uint32_t i = 0; i < Span(values.m_FloatValues, mask.m_FloatValues); ++i)
        if (mask.m_FloatValues[i] != 0)
            values.m_FloatValues[i] -= reference.m_FloatValues[i];
}

// Adds weight times (first - second) to values, without storing the difference anywhere. For a
// float, values 10 with first 5, second 3 and weight 0.5 gives 11. Equal inputs change nothing,
// whatever the weight. Ints and bools are not touched.
void AddWeightedDifference(const ValueArray& first, const ValueArray& second, ValueArray& values, float weight,
                           const ValueArrayMask& mask)
{
    const vec4 w = math::Splat(weight);
    for (uint32_t i = 0; i < Span(values.m_PositionValues, mask.m_PositionValues); ++i)
        if (mask.m_PositionValues[i] != 0)
            AddScaledDifferenceFloat4(values.m_PositionValues[i], values.m_PositionValues[i], first.m_PositionValues[i],
                                      second.m_PositionValues[i], F(w));
    for (uint32_t i = 0; i < Span(values.m_QuaternionValues, mask.m_QuaternionValues); ++i)
    {
        if (mask.m_QuaternionValues[i] == 0)
            continue;
        // The rotation that leads from second to first, so that second * d equals first.
        const vec4 d = math::Normalize4(
            math::QuatMul(math::QuatConj(V(second.m_QuaternionValues[i])), V(first.m_QuaternionValues[i])));
        // Applied on the right, like an additive rotation in BlendValueArrayLayer. The product of
        // two unit quaternions is itself of unit length apart from rounding, so it is not
        // normalized again.
        values.m_QuaternionValues[i] = F(math::QuatMul(V(values.m_QuaternionValues[i]), WeightedRotation(d, weight)));
    }
    for (uint32_t i = 0; i < Span(values.m_ScaleValues, mask.m_ScaleValues); ++i)
        if (mask.m_ScaleValues[i] != 0)
            AddScaledDifferenceFloat4(values.m_ScaleValues[i], values.m_ScaleValues[i], first.m_ScaleValues[i],
                                      second.m_ScaleValues[i], F(w));
    for (uint32_t i = 0; i < Span(values.m_FloatValues, mask.m_FloatValues); ++i)
        if (mask.m_FloatValues[i] != 0)
            values.m_FloatValues[i] += (first.m_FloatValues[i] - second.m_FloatValues[i]) * weight;
}
} // namespace motive
