#pragma once
// Forward declarations, element-type codes and attribute flags shared by every
// part of the managed runtime. Light: engine code may include it anywhere.

#include <cstdint>

namespace System
{
struct Object;
struct String;
struct Array;
struct Exception;
struct Delegate;
struct MulticastDelegate;
} // namespace System

namespace Managed
{
struct Class;
struct Field;
struct Method;
struct Type;
struct Image;
struct Domain;
struct MonitorData;
struct LivenessState;
class ClassBuilder;

// A handle keeping (strong) or observing (weak) one managed object; 0 is none.
using GCHandle = uint32_t;

// Element-type codes of managed types, numbered as the managed metadata standard numbers them.
enum class ElementType : uint8_t
{
    End = 0x00,
    Void = 0x01,
    Boolean = 0x02,
    Char = 0x03,
    I1 = 0x04,
    U1 = 0x05,
    I2 = 0x06,
    U2 = 0x07,
    I4 = 0x08,
    U4 = 0x09,
    I8 = 0x0a,
    U8 = 0x0b,
    R4 = 0x0c,
    R8 = 0x0d,
    String = 0x0e,
    Ptr = 0x0f,
    ByRef = 0x10,
    ValueType = 0x11,
    Class = 0x12,
    Var = 0x13,
    Array = 0x14,
    GenericInst = 0x15,
    I = 0x18,
    U = 0x19,
    Object = 0x1c,
    SzArray = 0x1d,
    MVar = 0x1e,
};

// Type attribute flags (the values of the managed metadata standard).
constexpr uint32_t kTypeAttrPublic = 0x1;
constexpr uint32_t kTypeAttrNestedPublic = 0x2;
constexpr uint32_t kTypeAttrInterface = 0x20;
constexpr uint32_t kTypeAttrAbstract = 0x80;
constexpr uint32_t kTypeAttrSealed = 0x100;
constexpr uint32_t kTypeAttrSerializable = 0x2000;

// Field attribute flags.
constexpr uint32_t kFieldAttrAccessMask = 0x7;
constexpr uint32_t kFieldAttrPrivate = 0x1;
constexpr uint32_t kFieldAttrFamily = 0x4;
constexpr uint32_t kFieldAttrPublic = 0x6;
constexpr uint32_t kFieldAttrStatic = 0x10;
constexpr uint32_t kFieldAttrInitOnly = 0x20;
constexpr uint32_t kFieldAttrLiteral = 0x40;
constexpr uint32_t kFieldAttrNotSerialized = 0x80;
constexpr uint32_t kFieldAttrSpecialName = 0x200;

// Method attribute flags.
constexpr uint32_t kMethodAttrPrivate = 0x1;
constexpr uint32_t kMethodAttrPublic = 0x6;
constexpr uint32_t kMethodAttrStatic = 0x10;
constexpr uint32_t kMethodAttrVirtual = 0x40;
constexpr uint32_t kMethodAttrAbstract = 0x400;
constexpr uint32_t kMethodAttrSpecialName = 0x800;

// Filter flags of method lookup by name; they combine by bitwise or.
constexpr int kMethodFilterNoStatic = 1;
constexpr int kMethodFilterNoInstance = 2;
constexpr int kMethodFilterNoArguments = 4;
constexpr int kMethodFilterNoBaseClasses = 8;

// Calls a method: self is the object (unboxed data for value types, null for statics),
// args one pointer per parameter (the object itself for references, the value's address
// otherwise). Returns the result, boxed for value types; null for void. Throws ManagedException.
using Invoker = System::Object* (*)(const Method* method, void* self, void** args);

// Fills a freshly allocated attribute object with its constructor arguments.
using AttributeInit = void (*)(System::Object* attribute);

} // namespace Managed
