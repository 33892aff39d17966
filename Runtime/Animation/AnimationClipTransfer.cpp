// The stored form of animation clips (type tree version 4) and the packing of rotation
// curves on the way in and out.
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/AnimationCurveTransfer.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Motive/ConstantValidation.h"
#include "Runtime/Motive/MuscleClip.h"
#include "Runtime/Motive/BlobTransfer.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

ZZ_IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

namespace
{
// Where a vector stored out of line in a resource image goes: its records are read from the
// image, or the vector is left empty.
enum class ImageRecords
{
    kRead,
    // The count and offset are still consumed, so the fields that follow are read from the right
    // position.
    kSkip,
};

template <class R> void ClearRecords(std::vector<R>& records) { records.clear(); }
template <class R> void ClearRecords(DynamicArray<R>& records) { records.Clear(); }
template <class R> bool ResizeRecords(std::vector<R>& records, size_t count)
{
    // A std::vector reports failed allocation by throwing, so reaching the return means success;
    // the DynamicArray overload passes on the result of its Resize instead.
    records.resize(count);
    return true;
}
template <class R> bool ResizeRecords(DynamicArray<R>& records, size_t count) { return records.Resize(count); }
template <class R> size_t RecordCount(const std::vector<R>& records) { return records.size(); }
template <class R> size_t RecordCount(const DynamicArray<R>& records) { return records.Size(); }

// A vector or dynamic array of records whose stored form is written by describe(transfer, record): a count,
// then the records. Reading refuses a count the remaining bytes cannot hold. On a
// resource-image entry the stream holds the count and an offset: the records (of
// minStreamBytes each) are read from the image or skipped, as image says.
template <class TransferFunction, class Records, class Describe>
void TransferRecords(TransferFunction& transfer, Records& records, const char* name, const char* typeName,
                     uint32_t metaFlags, size_t minStreamBytes, Describe describe,
                     ImageRecords image = ImageRecords::kSkip)
{
    using R = std::remove_reference_t<decltype(*records.begin())>;
    // The branch is picked at compile time. Reading and writing move a count and the records,
    // remapping visits just the records because a count holds no reference, and the last branch
    // describes the layout without touching the real records.
    if constexpr (TransferFunction::kIsReading)
    {
        auto& reader = transfer.GetCachedReader();
        int32_t count = 0;
        reader.ReadValue(count);
        // Cleared before any early return, so a refused count or a skipped image leaves an empty
        // vector and not the previous records.
        ClearRecords(records);
        if (reader.GetActiveResourceImage() != nullptr)
        {
            uint32_t offset = 0;
            reader.ReadValue(offset);
            // The product is formed in 64 bits so that a large count cannot wrap; a zero or
            // negative count gives 0 and reads nothing. Three records of 52 bytes ask for 156.
            const uint64_t bytes = count > 0 ? uint64_t(count) * minStreamBytes : 0;
            // The image read takes a 32-bit length, so a larger total is treated like absent data
            // instead of being cut short by the cast.
            const uint8_t* data = image == ImageRecords::kRead && bytes != 0 && bytes <= UINT32_MAX
                                      ? transfer.ReadResourceImageData(offset, uint32_t(bytes))
                                      : nullptr;
            // Must happen before the early return: while an image stays active, the next vector
            // would also take this branch and read an offset that its entry does not have.
            reader.ClearActiveResourceImage();
            if (data == nullptr)
                return;
            // The records are parsed from a private copy, which must stay alive until the inner
            // transfer has finished with it.
            const std::vector<uint8_t> copy(data, data + bytes);
            MemoryCacheReader source(copy);
            // A second transfer of the same kind reads the copy from position 0, so the outer
            // stream stays just after the offset. Flags and user data are carried over so that
            // describe behaves as it would on the outer one.
            TransferFunction inner(transfer.GetFlags());
            inner.SetUserData(transfer.GetUserData());
            inner.GetCachedReader().InitRead(source, 0, uint32_t(bytes));
            if (!ResizeRecords(records, size_t(count)))
                return;
            for (R& record : records)
                describe(inner, record);
            return;
        }
        // Checked before resizing, so a damaged count cannot force a huge allocation: 1000 records
        // of at least 16 bytes need 16000 readable bytes. minStreamBytes must therefore never
        // exceed the smallest real record, or valid data would be refused.
        if (count <= 0 || !reader.CanRead(uint64_t(count) * minStreamBytes))
            return;
        if (!ResizeRecords(records, size_t(count)))
            return;
        for (R& record : records)
            describe(transfer, record);
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        // The count goes first, as a 32-bit value, matching what the reading branch takes.
        int32_t count = int32_t(RecordCount(records));
        transfer.Transfer(count, "size");
        for (R& record : records)
            describe(transfer, record);
    }
    else if constexpr (TransferFunction::kIsRemapping)
    {
        for (R& record : records)
            describe(transfer, record);
    }
    else
    {
        // The nesting is vector, then Array, then one data element; each Begin needs its End in
        // reverse order.
        transfer.BeginTransfer(name, "vector", nullptr, metaFlags);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, metaFlags);
        // One default record stands for the element type, so an empty vector still yields a full
        // description.
        R standIn = R();
        transfer.BeginTransfer("data", typeName, nullptr, 0);
        describe(transfer, standIn);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
}

// Overload resolution prefers this more specialized form for float keys, which are stored as a
// plain value. Vector and quaternion keys take the template below, which marks them compact.
template <class TransferFunction>
void TransferKeyValue(TransferFunction& transfer, float& value, const char* name)
{
    transfer.Transfer(value, name);
}
template <class TransferFunction, class V>
void TransferKeyValue(TransferFunction& transfer, V& value, const char* name)
{
    TransferMathField(transfer, value, name, 0, kMetaFlagCompactValue);
}

// "AnimationCurve" version 2 of any key kind: "m_Curve", "m_PreInfinity", "m_PostInfinity".
template <class T>
struct CurveTransfer
{
    // A reference, so reading through this short-lived proxy fills the caller's curve.
    AnimationCurveTpl<T>& curve;
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Keys and infinity modes hold no object references, so remapping has nothing to visit.
        if constexpr (TransferFunction::kIsRemapping)
            return;
        else
        {
            transfer.SetVersion(2);
            using Key = KeyframeTpl<T>;
            // Keys pass through a temporary vector: filled from the curve except when reading, and
            // assigned back to the curve after reading.
            std::vector<Key> keys;
            if constexpr (!TransferFunction::kIsReading)
                keys.assign(curve.m_Curve.begin(), curve.m_Curve.end());
            // A key is a time plus three values of type T. For a 16-byte quaternion that is 4 * (1
            // + 3 * 16 / 4) = 52 bytes, and for a float 16. The same figure is the record stride
            // in a resource image, so it must match the fields below exactly.
            TransferRecords(
                transfer, keys, "m_Curve", "Keyframe", kMetaFlagStored1, sizeof(float) * (1 + 3 * sizeof(T) / 4),
                [](auto& t, Key& key) {
                    t.Transfer(key.time, "time");
                    TransferKeyValue(t, key.value, "value");
                    TransferKeyValue(t, key.inSlope, "inSlope");
                    TransferKeyValue(t, key.outSlope, "outSlope");
                },
                ImageRecords::kRead);
            transfer.Transfer(curve.m_PreInfinity, "m_PreInfinity", kMetaFlagStored1);
            transfer.Transfer(curve.m_PostInfinity, "m_PostInfinity", kMetaFlagStored1);
            if constexpr (TransferFunction::kIsReading)
            {
                // If the key count was refused, keys is empty and the curve loses its old keys
                // too. Init comes last, once the keys and both infinity modes are in place.
                curve.m_Curve.Assign(keys.data(), keys.data() + keys.size());
                curve.Init();
            }
        }
    }
};

template <class TransferFunction, class T>
void TransferCurve(TransferFunction& transfer, AnimationCurveTpl<T>& curve, const char* name)
{
    // The proxy supplies the type name and Transfer method through which the curve is handled as
    // one nested field.
    CurveTransfer<T> proxy{curve};
    transfer.Transfer(proxy, name);
}

template <class TransferFunction>
void TransferQuaternionCurve(TransferFunction& transfer, QuaternionCurve& c)
{
    // The calls run in stored order, curve before path; swapping them would change the format.
    TransferCurve(transfer, c.curve, "curve");
    transfer.Transfer(c.path, "path");
}

template <class TransferFunction>
void TransferVector3Curve(TransferFunction& transfer, Vector3Curve& c)
{
    TransferCurve(transfer, c.curve, "curve");
    transfer.Transfer(c.path, "path");
}

template <class TransferFunction>
void TransferFloatCurve(TransferFunction& transfer, FloatCurve& c)
{
    // Float curves use their own transfer directly and do not go through CurveTransfer.
    transfer.Transfer(c.curve, "curve");
    transfer.Transfer(c.attribute, "attribute");
    transfer.Transfer(c.path, "path");
    transfer.Transfer(c.classID, "classID");
    transfer.Transfer(c.script, "script");
}

template <class TransferFunction>
void TransferPPtrCurve(TransferFunction& transfer, PPtrCurve& c)
{
    // Twelve bytes per key: a 4-byte time and an 8-byte object reference. Unlike the keys in
    // CurveTransfer, these are visited when remapping, because each value is a reference.
    TransferRecords(
        transfer, c.curve, "curve", "PPtrKeyframe", 0, 12,
        [](auto& t, PPtrKeyframe& key) {
            t.Transfer(key.time, "time");
            t.Transfer(key.value, "value");
        },
        ImageRecords::kRead);
    transfer.Transfer(c.attribute, "attribute");
    transfer.Transfer(c.path, "path");
    transfer.Transfer(c.classID, "classID");
    transfer.Transfer(c.script, "script");
}

template <class TransferFunction>
void TransferGenericBinding(TransferFunction& transfer, GenericBinding& b)
{
    transfer.Transfer(b.path, "path");
    transfer.Transfer(b.attribute, "attribute");
    // The binding keeps its script as a bare instance identifier. Wrapping it in a PPtr makes the
    // transfer treat it as an object reference, so that it is stored and remapped as one and not
    // as a number.
    PPtr<Object> script;
    script.SetInstanceID(b.script);
    transfer.Transfer(script, "script");
    // Copies back whatever identifier reading or remapping produced; without this the binding
    // would keep its old script.
    b.script = script.GetInstanceID();
    transfer.Transfer(b.classID, "classID");
    transfer.Transfer(b.customType, "customType");
    transfer.Transfer(b.isPPtrCurve, "isPPtrCurve");
}

struct BoundsTransfer
{
    // Refers to the clip's own box, so reading fills it in place.
    AABB& box;
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferMathField(transfer, box.m_Center, "m_Center", 0, kMetaFlagCompactValue);
        TransferMathField(transfer, box.m_Extent, "m_Extent", 0, kMetaFlagCompactValue);
    }
};

struct ClipBindingConstantTransfer
{
    // Both members refer to the clip's lists. Both are also walked when remapping, since the
    // bindings name scripts and the mapping holds object references.
    DynamicArray<GenericBinding>& bindings;
    DynamicArray<PPtr<Object>>& mapping;
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferRecords(
            transfer, bindings, "genericBindings", "GenericBinding", 0, 20,
            [](auto& t, GenericBinding& b) { TransferGenericBinding(t, b); }, ImageRecords::kRead);
        // A reference takes 8 bytes, so a mapping of 10 entries needs 80 bytes in the stream or
        // image.
        TransferRecords(
            transfer, mapping, "pptrCurveMapping", "PPtr<Object>", 0, 8, [](auto& t, PPtr<Object>& p) { p.Transfer(t); },
            ImageRecords::kRead);
    }
};
} // namespace

// The order of these calls is the stored order of an event's fields, so adding or moving one
// changes the format.
template <class TransferFunction> void AnimationEvent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(functionName, "functionName");
    transfer.Transfer(data, "data");
    transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
    transfer.Transfer(floatParameter, "floatParameter");
    transfer.Transfer(intParameter, "intParameter");
    transfer.Transfer(messageOptions, "messageOptions");
}

void AnimationClip::RegisterFieldRenames()
{
    // Lets data that calls this field m_UseCompression fill m_Compressed, the name Transfer asks
    // for.
    RegisterAllowNameConversion("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterAllowNameConversion("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

// Moves the muscle record, placing what it reads in the clip's allocator. m_MuscleClipSize must
// already have been transferred, because it decides how much memory is reserved here.
template <class TransferFunction> void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    using motive::ClipMuscleConstant;
    if constexpr (TransferFunction::kIsRemapping)
    {
        // No references inside; a clip without a muscle clip still reserves its block.
        if (m_MuscleClip == nullptr && m_MuscleClipSize != 0 && m_ClipAllocator.IsEmpty())
            m_ClipAllocator.AllocateBlock(m_MuscleClipSize);
        return;
    }
    else if constexpr (!TransferFunction::kIsReading && !TransferFunction::kIsWriting)
    {
        // Only the layout is wanted, so a temporary record serves and the clip needs no muscle
        // data.
        ClipMuscleConstant standIn;
        transfer.Transfer(standIn, "m_MuscleClip");
    }
    else
    {
        // An existing record is reused. Writing a clip without one also creates an empty record
        // here, so the field is present in the output; GetMuscleClip still hides that record while
        // the size is 0.
        if (m_MuscleClip == nullptr)
        {
            size_t reserve = m_MuscleClipSize;
            if constexpr (TransferFunction::kIsReading)
            {
                // The stored size only sizes the block: never more than the bytes left could fill.
                const auto& reader = transfer.GetCachedReader();
                // The comparison comes first because an end at or before the position would turn
                // the subtraction into a huge unsigned number.
                const uint64_t left = reader.GetRangeEnd() > reader.GetPosition()
                                          ? uint64_t(reader.GetRangeEnd() - reader.GetPosition())
                                          : 0;
                // With a stored size of 1000000 and 100 bytes left, the reservation is capped at
                // 864 bytes plus the size of the record.
                reserve = size_t(std::min<uint64_t>(reserve, left * 8 + sizeof(ClipMuscleConstant) + 64));
            }
            if (reserve != 0)
                m_ClipAllocator.AllocateBlock(reserve + 16);
            m_MuscleClip = motive::blob::NewRecord<ClipMuscleConstant>(&m_ClipAllocator, 16);
        }
        // Nested transfers find their allocator in the user data, so the caller's value is saved
        // and put back afterwards. The cast to the base class comes before the conversion to a
        // void pointer, because the pointer can only be cast back to the type it was stored as.
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<motive::memory::Allocator*>(&m_ClipAllocator));
        // The counter is compared with this snapshot and not with zero, so bad counts from earlier
        // reads are not blamed on this clip.
        const uint32_t badCountsBefore = motive::blob::t_BadCountReads;
        if (m_MuscleClip != nullptr)
            m_MuscleClip->Transfer(transfer);
        else
        {
            // Without memory for a record, a temporary one still moves the same fields, so the
            // rest of the clip stays aligned with the stream.
            ClipMuscleConstant standIn;
            standIn.Transfer(transfer);
        }
        transfer.SetUserData(previous);
        if constexpr (TransferFunction::kIsReading)
        {
            // Sampling follows the curve slots and frame counts: refuse data they would leave.
            std::string error;
            // A bad count is reported first and validation is skipped, as the arrays behind it are
            // already known to be incomplete.
            if (motive::blob::t_BadCountReads != badCountsBefore)
                error = "an array count is negative or larger than the data";
            else if (m_MuscleClip != nullptr)
                motive::ValidateClipMuscleConstant(*m_MuscleClip, error);
            if (!error.empty())
            {
                ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "The animation clip's muscle data is invalid and was not loaded: %s",
                                    error.c_str());
                // The pointer goes together with the memory it points into. The stored size is
                // kept, but GetMuscleClip also tests the pointer, so the clip acts as one without
                // muscle data and GetLength falls back to the curve range. Loading continues with
                // the remaining fields.
                m_MuscleClip = nullptr;
                m_ClipAllocator.Release();
            }
        }
    }
}

// The order of calls is the stored format, and two fields steer later ones: m_Compressed selects
// the rotation list to use, and m_MuscleClipSize sizes the muscle block.
template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaFlagStored10);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaFlagStored10);
    // The two bools leave the position off a four-byte boundary, so padding comes before the first
    // count.
    transfer.Align();

    // These describers are shared by the three branches below, which keeps the record layout the
    // same in each.
    auto rotation = [](auto& t, QuaternionCurve& c) { TransferQuaternionCurve(t, c); };
    auto compressed = [](auto& t, CompressedAnimationCurve& c) { c.Transfer(t); };
    auto vector3 = [](auto& t, Vector3Curve& c) { TransferVector3Curve(t, c); };
    // Smallest stored sizes: an empty curve and an empty path; a compressed record's fields.
    constexpr size_t kMinCurve = 16, kMinFloatCurve = 32, kMinPPtrCurve = 24, kMinCompressed = 48;
    if constexpr (TransferFunction::kIsReading)
    {
        // Both lists are present in the stream and must both be consumed, whichever one is used.
        std::vector<QuaternionCurve> plain;
        std::vector<CompressedAnimationCurve> packed;
        TransferRecords(transfer, plain, "m_RotationCurves", "QuaternionCurve", kMetaFlagStored1, kMinCurve, rotation);
        TransferRecords(transfer, packed, "m_CompressedRotationCurves", "CompressedAnimationCurve", kMetaFlagStored1,
                        kMinCompressed, compressed);
        // The flag alone decides: when it is set, the plain list is discarded even if it holds
        // curves, and otherwise the packed one is.
        if (m_Compressed)
            DecompressRotationCurves(*this, packed);
        else
            m_RotationCurves.swap(plain);
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        std::vector<QuaternionCurve> none;
        std::vector<CompressedAnimationCurve> packed;
        // Just one list carries the curves. Five rotation curves are written as counts 0 and 5
        // when compressed, and as 5 and 0 when not.
        if (m_Compressed)
            CompressRotationCurves(*this, packed);
        // Both operands are lvalues of the same vector type, so the choice binds by reference and
        // copies no curves.
        TransferRecords(transfer, m_Compressed ? none : m_RotationCurves, "m_RotationCurves", "QuaternionCurve",
                        kMetaFlagStored1, kMinCurve, rotation);
        TransferRecords(transfer, packed, "m_CompressedRotationCurves", "CompressedAnimationCurve", kMetaFlagStored1,
                        kMinCompressed, compressed);
    }
    else
    {
        // Stays empty: remapping finds nothing to visit in it, and the layout branch needs just
        // its element type.
        std::vector<CompressedAnimationCurve> packed;
        TransferRecords(transfer, m_RotationCurves, "m_RotationCurves", "QuaternionCurve", kMetaFlagStored1, kMinCurve,
                        rotation);
        TransferRecords(transfer, packed, "m_CompressedRotationCurves", "CompressedAnimationCurve", kMetaFlagStored1,
                        kMinCompressed, compressed);
    }
    // This and the curve lists below use the default image mode, so on a resource-image entry they
    // are left empty; only the key arrays nested inside curves are read from an image.
    TransferRecords(transfer, m_PositionCurves, "m_PositionCurves", "Vector3Curve", kMetaFlagStored1, kMinCurve,
                    vector3);
    TransferRecords(transfer, m_ScaleCurves, "m_ScaleCurves", "Vector3Curve", kMetaFlagStored1, kMinCurve, vector3);
    TransferRecords(transfer, m_FloatCurves, "m_FloatCurves", "FloatCurve", kMetaFlagStored1, kMinFloatCurve,
                    [](auto& t, FloatCurve& c) { TransferFloatCurve(t, c); });
    TransferRecords(transfer, m_PPtrCurves, "m_PPtrCurves", "PPtrCurve", kMetaFlagStored1, kMinPPtrCurve,
                    [](auto& t, PPtrCurve& c) { TransferPPtrCurve(t, c); });
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    BoundsTransfer bounds{m_Bounds};
    transfer.Transfer(bounds, "m_Bounds");
    // Must come before TransferMuscleClip, which reserves memory from it.
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    TransferMuscleClip(transfer);
    // The proxy holds references to both lists, so they are transferred as one nested field and
    // filled directly.
    ClipBindingConstantTransfer binding{m_GenericBindings, m_PPtrCurveMapping};
    transfer.Transfer(binding, "m_ClipBindingConstant");
    // Here 24 is only a lower bound for the count check, not a stride, as an event contains
    // strings of varying length.
    TransferRecords(transfer, m_Events, "m_Events", "AnimationEvent", kMetaFlagStored1, 24,
                    [](auto& t, AnimationEvent& e) { e.Transfer(t); });
    // The curves and events were just replaced, so a cached range would be stale. Users and the
    // hook are not told here but from AwakeFromLoad, since reading may happen on the loading
    // thread.
    if constexpr (TransferFunction::kIsReading)
        InvalidateRange();
}

void AnimationClip::CompressRotationCurves(AnimationClip& clip, std::vector<CompressedAnimationCurve>& out)
{
    out.clear();
    // Packed entry i always belongs to rotation curve i, so curves without keys keep their slot as
    // well.
    out.resize(clip.m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const QuaternionCurve& curve = clip.m_RotationCurves[i];
        out[i].CompressQuatCurve(curve);
        // Testing the first key is enough because keys are in time order. The tolerance ignores
        // rounding noise: -0.000001 passes, while -0.01 is reported. The curve is packed either
        // way, and warned limits the message to one per call.
        if (!warned && curve.curve.GetKeyCount() > 0 && curve.curve.GetKey(0).time < -0.00001F)
        {
            warned = true;
            LogFormatted(kLogLog, __LINE__, clip.GetInstanceID(),
                         "Animation Clip %s contains negative time keys. This may cause your animation to look wrong, "
                         "as negative time keys are not supported in compressed animation clips!",
                         clip.GetName());
        }
    }
}

void AnimationClip::DecompressRotationCurves(AnimationClip& clip, const std::vector<CompressedAnimationCurve>& packed)
{
    // The result has exactly as many curves as packed, so an empty input empties the clip's
    // rotation list. Surviving entries are passed to DecompressQuatCurve to be refilled. The clip
    // is not reported as modified here; Transfer resets the range itself.
    clip.m_RotationCurves.resize(packed.size());
    for (size_t i = 0; i < packed.size(); ++i)
    {
        QuaternionCurve& curve = clip.m_RotationCurves[i];
        packed[i].DecompressQuatCurve(curve);
    }
}
