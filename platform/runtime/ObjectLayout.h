#pragma once
// The one definition of how managed objects sit in memory. Engine code, the
// runtime and script code all take offsets from these structs; nothing hard-codes
// a byte position. Managed C++ classes derive from System::Object and never declare
// virtual functions, so the header stays at offset 0 of every object.

#include "platform/runtime/ManagedTypes.h"

#include <cstddef>
#include <cstdint>

// offsetof on classes that derive from the header: g++ lays out single
// non-virtual inheritance predictably and evaluates it at compile time.
#define ZZ_OFFSETOF_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define ZZ_OFFSETOF_END _Pragma("GCC diagnostic pop")

namespace System
{
// Header of every managed object: its class, then the monitor word (null until locked).
struct Object
{
    Managed::Class* m_Class;
    Managed::MonitorData* m_Monitor;
};

// UTF-16 text with a 32-bit length, followed in memory by the code units and a zero unit.
struct String : Object
{
    int32_t m_Length;
    char16_t m_FirstChar;

    int32_t Length() const { return m_Length; }
    const char16_t* Chars() const { return &m_FirstChar; }
    char16_t* Chars() { return &m_FirstChar; }
};

// One-dimensional array: bounds (unused, null), 32-bit length, elements from sizeof(Array).
struct Array : Object
{
    void* m_Bounds;
    int32_t m_Length;
    int32_t m_Reserved;

    int32_t Length() const { return m_Length; }
    void* Elements() { return reinterpret_cast<char*>(this) + sizeof(Array); }
    const void* Elements() const { return reinterpret_cast<const char*>(this) + sizeof(Array); }
};
} // namespace System

namespace Managed
{
// A managed engine object (every ZozezEngine.Object wrapper): header, the native
// object's instance identifier (0 = none) and the cached native pointer. The managed
// class derives from it and records both fields with ZZ_LAYOUT_FIELD.
struct EngineObjectData : System::Object
{
    int32_t m_InstanceID;
    void* m_CachedPtr;
};

// A managed class whose first field holds the address of its native record.
struct NativeHandleData : System::Object
{
    void* m_Ptr;
};

ZZ_OFFSETOF_BEGIN
constexpr size_t kObjectHeaderSize = sizeof(System::Object);
constexpr size_t kObjectClassOffset = offsetof(System::Object, m_Class);
constexpr size_t kObjectMonitorOffset = offsetof(System::Object, m_Monitor);
// A boxed value starts right after the header; unboxing yields this address.
constexpr size_t kBoxedValueOffset = sizeof(System::Object);
constexpr size_t kStringLengthOffset = offsetof(System::String, m_Length);
constexpr size_t kStringCharsOffset = offsetof(System::String, m_FirstChar);
constexpr size_t kArrayBoundsOffset = offsetof(System::Array, m_Bounds);
constexpr size_t kArrayLengthOffset = offsetof(System::Array, m_Length);
constexpr size_t kArrayElementsOffset = sizeof(System::Array);
constexpr size_t kEngineObjectInstanceIDOffset = offsetof(EngineObjectData, m_InstanceID);
constexpr size_t kEngineObjectCachedPtrOffset = offsetof(EngineObjectData, m_CachedPtr);
constexpr size_t kNativeHandleOffset = offsetof(NativeHandleData, m_Ptr);
ZZ_OFFSETOF_END

static_assert(kObjectClassOffset == 0, "the class pointer is word 0 of every object");
static_assert(kArrayElementsOffset % 8 == 0, "array elements must be 8-byte aligned");
static_assert(kBoxedValueOffset % 8 == 0, "boxed values must be 8-byte aligned");

// Boxed value address of an object (no class check).
inline void* UnboxUnchecked(System::Object* boxed)
{
    return reinterpret_cast<char*>(boxed) + kBoxedValueOffset;
}
} // namespace Managed
