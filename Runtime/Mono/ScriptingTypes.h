#pragma once
// The engine's view of the managed runtime: opaque handles of classes, methods,
// fields, types, images and objects, and ScriptingMethod, the engine's value for
// one managed method. Light; any engine file may include it.

#include "platform/runtime/ManagedTypes.h"

#include <cstdint>

using ScriptingObjectPtr = System::Object*;
using ScriptingStringPtr = System::String*;
using ScriptingArrayPtr = System::Array*;
using ScriptingExceptionPtr = System::Object*;
using ScriptingClassPtr = Managed::Class*;
using ScriptingFieldPtr = Managed::Field*;
using ScriptingMethodPtr = const Managed::Method*;
using ScriptingTypePtr = const Managed::Type*;
using ScriptingImagePtr = Managed::Image*;
using ScriptingDomainPtr = Managed::Domain*;
using ScriptingGCHandle = Managed::GCHandle;

// One managed method as the engine keeps it; lookups that fail give the no-method value,
// whose handle is null. Class handles are compared by identity.
struct ScriptingMethod
{
    ScriptingMethodPtr monoMethod = nullptr;

    bool IsNull() const { return monoMethod == nullptr; }
    explicit operator bool() const { return monoMethod != nullptr; }
    bool operator==(const ScriptingMethod& other) const { return monoMethod == other.monoMethod; }
};

// The no-method value.
inline constexpr ScriptingMethod kScriptingMethodNull{};

// Flags of scripting_class_get_method_from_name and CollectScriptingMethods; they combine.
enum ScriptingMethodFilter : int
{
    kScriptingMethodFilterNone = 0,
    kScriptingMethodFilterNoStatic = 1,
    kScriptingMethodFilterNoInstance = 2,
    kScriptingMethodFilterNoArguments = 4,
    kScriptingMethodFilterNoBaseClasses = 8,
};
