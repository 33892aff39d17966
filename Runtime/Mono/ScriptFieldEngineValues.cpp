// Script fields whose managed type wraps a native engine value (curves, gradients): each
// transfer goes through a temporary native value copied from or into the wrapper's native
// object, the first field after the object header.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"
#include "platform/runtime/ObjectLayout.h"

#include <cstring>

namespace
{
constexpr uint32_t kEngineValueMetaFlags = 1;
// Gradient: 8 packed keys, 8 + 8 key times, two counts, padding.
constexpr uint64_t kStoredGradientBytes = 68;
// Curve: key count, pre- and post-infinity; each key is four floats.
constexpr uint64_t kStoredCurveBytes = 12;
constexpr uint64_t kStoredKeyframeBytes = 16;

ScriptingObjectPtr LoadWrapper(const void* address)
{
    ScriptingObjectPtr wrapper = nullptr;
    if (address != nullptr)
        std::memcpy(&wrapper, address, sizeof(wrapper));
    return wrapper;
}

template <class Native> Native* NativeOfWrapper(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    void* native = nullptr;
    std::memcpy(&native, reinterpret_cast<const char*>(wrapper) + Managed::kNativeHandleOffset, sizeof(native));
    return static_cast<Native*>(native);
}

// The field's wrapper, or a new constructed one of the class when the field is null.
ScriptingObjectPtr WrapperForRead(void* address, ScriptingClassPtr klass)
{
    ScriptingObjectPtr wrapper = LoadWrapper(address);
    if (wrapper != nullptr || klass == nullptr)
        return wrapper;
    wrapper = scripting_object_new(klass);
    InvokeDefaultConstructorLogged(wrapper);
    std::memcpy(address, &wrapper, sizeof(wrapper));
    return wrapper;
}

void WriteGradient(StreamedBinaryWrite& transfer, const Gradient& gradient)
{
    CachedWriter& writer = transfer.GetCachedWriter();
    writer.Write(gradient.m_Keys, sizeof(gradient.m_Keys));
    writer.Write(gradient.m_ColorTimes, sizeof(gradient.m_ColorTimes));
    writer.Write(gradient.m_AlphaTimes, sizeof(gradient.m_AlphaTimes));
    writer.WriteValue(gradient.m_NumColorKeys);
    writer.WriteValue(gradient.m_NumAlphaKeys);
    transfer.Align();
}

void ReadGradient(StreamedBinaryRead& transfer, Gradient& gradient)
{
    CachedReader& reader = transfer.GetCachedReader();
    reader.Read(gradient.m_Keys, sizeof(gradient.m_Keys));
    reader.Read(gradient.m_ColorTimes, sizeof(gradient.m_ColorTimes));
    reader.Read(gradient.m_AlphaTimes, sizeof(gradient.m_AlphaTimes));
    reader.ReadValue(gradient.m_NumColorKeys);
    reader.ReadValue(gradient.m_NumAlphaKeys);
    transfer.Align();
    gradient.RepairKeyCounts();
}

void WriteCurve(StreamedBinaryWrite& transfer, const AnimationCurve& curve)
{
    CachedWriter& writer = transfer.GetCachedWriter();
    writer.WriteValue(static_cast<int32_t>(curve.m_Curve.size()));
    for (size_t i = 0; i < curve.m_Curve.size(); ++i)
    {
        const Keyframe& key = curve.m_Curve[i];
        writer.WriteValue(key.time);
        writer.WriteValue(key.value);
        writer.WriteValue(key.inSlope);
        writer.WriteValue(key.outSlope);
    }
    writer.WriteValue(curve.m_PreInfinity);
    writer.WriteValue(curve.m_PostInfinity);
}

void ReadCurve(StreamedBinaryRead& transfer, AnimationCurve& curve)
{
    CachedReader& reader = transfer.GetCachedReader();
    int32_t count = 0;
    reader.ReadValue(count);
    // A count the remaining bytes cannot hold reads as no keys (the check reports the source).
    if (count < 0 || !reader.CanRead(count < 0 ? uint64_t(1) << 33 : uint64_t(count) * kStoredKeyframeBytes))
        count = 0;
    curve.m_Curve.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        Keyframe& key = curve.m_Curve[static_cast<size_t>(i)];
        reader.ReadValue(key.time);
        reader.ReadValue(key.value);
        reader.ReadValue(key.inSlope);
        reader.ReadValue(key.outSlope);
    }
    reader.ReadValue(curve.m_PreInfinity);
    reader.ReadValue(curve.m_PostInfinity);
    curve.Init();
}

void LeafNode(TypeTreeGenerator& generator, const char* name, const char* type, int32_t size, uint32_t metaFlags)
{
    generator.BeginTransfer(name, type, nullptr, metaFlags);
    generator.GetActiveNode()->m_ByteSize = size;
    generator.EndTransfer();
}

void DescribeGradient(TypeTreeGenerator& generator)
{
    static const char* const kKeys[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimes[] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                              "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimes[] = {"atime0", "atime1", "atime2", "atime3",
                                              "atime4", "atime5", "atime6", "atime7"};
    for (const char* key : kKeys)
    {
        generator.BeginTransfer(key, "ColorRGBA", nullptr, kEngineValueMetaFlags);
        LeafNode(generator, "rgba", "unsigned int", 4, 0);
        generator.EndTransfer();
    }
    for (const char* time : kColorTimes)
        LeafNode(generator, time, "UInt16", 2, kEngineValueMetaFlags);
    for (const char* time : kAlphaTimes)
        LeafNode(generator, time, "UInt16", 2, kEngineValueMetaFlags);
    LeafNode(generator, "m_NumColorKeys", "UInt8", 1, kEngineValueMetaFlags);
    LeafNode(generator, "m_NumAlphaKeys", "UInt8", 1, kEngineValueMetaFlags);
    generator.Align();
}

void DescribeCurve(TypeTreeGenerator& generator)
{
    generator.SetVersion(2);
    generator.BeginTransfer("m_Curve", "vector", nullptr, kEngineValueMetaFlags);
    int32_t count = 0;
    generator.BeginArrayTransfer("Array", "Array", &count, 0);
    generator.BeginTransfer("data", "Keyframe", nullptr, 0);
    for (const char* field : {"time", "value", "inSlope", "outSlope"})
        LeafNode(generator, field, "float", 4, 0);
    generator.EndTransfer();
    generator.EndArrayTransfer();
    generator.EndTransfer();
    LeafNode(generator, "m_PreInfinity", "int", 4, kEngineValueMetaFlags);
    LeafNode(generator, "m_PostInfinity", "int", 4, kEngineValueMetaFlags);
}
} // namespace

void WriteWrappedEngineValue(StreamedBinaryWrite& transfer, ScriptValueKind kind, const void* address)
{
    ScriptingObjectPtr wrapper = LoadWrapper(address);
    if (kind == ScriptValueKind::Gradient)
    {
        const Gradient* native = NativeOfWrapper<Gradient>(wrapper);
        WriteGradient(transfer, native != nullptr ? *native : Gradient());
    }
    else if (kind == ScriptValueKind::AnimationCurve)
    {
        const AnimationCurve* native = NativeOfWrapper<AnimationCurve>(wrapper);
        WriteCurve(transfer, native != nullptr ? *native : AnimationCurve());
    }
}

void ReadWrappedEngineValue(StreamedBinaryRead& transfer, ScriptValueKind kind, ScriptingClassPtr klass, void* address)
{
    if (kind == ScriptValueKind::Gradient)
    {
        Gradient value;
        ReadGradient(transfer, value);
        if (address == nullptr)
            return;
        if (Gradient* native = NativeOfWrapper<Gradient>(WrapperForRead(address, klass)))
            *native = value;
    }
    else if (kind == ScriptValueKind::AnimationCurve)
    {
        AnimationCurve value;
        ReadCurve(transfer, value);
        if (address == nullptr)
            return;
        if (AnimationCurve* native = NativeOfWrapper<AnimationCurve>(WrapperForRead(address, klass)))
        {
            native->m_Curve = value.m_Curve;
            native->m_PreInfinity = value.m_PreInfinity;
            native->m_PostInfinity = value.m_PostInfinity;
            native->Init();
        }
    }
}

void DescribeWrappedEngineValue(TypeTreeGenerator& generator, ScriptValueKind kind, const char* name,
                                uint32_t metaFlags)
{
    if (kind == ScriptValueKind::Gradient)
    {
        generator.BeginTransfer(name, "GradientNEW", nullptr, metaFlags);
        DescribeGradient(generator);
        generator.EndTransfer();
    }
    else if (kind == ScriptValueKind::AnimationCurve)
    {
        generator.BeginTransfer(name, "AnimationCurve", nullptr, metaFlags);
        DescribeCurve(generator);
        generator.EndTransfer();
    }
}

uint64_t MinStoredWrappedEngineValueBytes(ScriptValueKind kind)
{
    return kind == ScriptValueKind::Gradient ? kStoredGradientBytes : kStoredCurveBytes;
}
