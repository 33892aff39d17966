#pragma once
// What the object model asks of the scripting bridge: collector handles on script
// wrappers and the two fields of a managed engine object. The bridge fills the
// slots at start-up; while they are empty wrappers hold no handle and managed
// objects are treated as null. Main thread.

#include <cstdint>

struct ScriptingHooks
{
    uint32_t (*gchandleNew)(void* wrapper) = nullptr;
    void (*gchandleFree)(uint32_t handle) = nullptr;
    // Stores the native pointer that a wrapper caches (null when the object goes away).
    void (*setCachedPtrOnWrapper)(void* wrapper, void* nativeObject) = nullptr;
    void* (*getCachedPtrFromWrapper)(void* wrapper) = nullptr;
    int32_t (*getInstanceIDFromWrapper)(void* wrapper) = nullptr;
};

ScriptingHooks& GetScriptingHooks();

// The equality of engine objects seen from scripts: a side is alive when it is a
// non-null managed object whose cached pointer is set, or whose identifier resolves
// to an object that is not a script component. Two dead sides are equal; otherwise
// the identifiers decide.
bool CompareBaseObjects(void* lhs, void* rhs);
