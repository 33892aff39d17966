#pragma once
// What the object model asks of the scripting bridge: collector handles on script
// wrappers, the two fields of a managed engine object, and what adding, removing,
// destroying and finding script components needs of scripts and their classes. The
// bridge fills the slots at start-up; while they are empty wrappers hold no handle,
// managed objects are treated as null and no script or script class exists.
// Script assets and scripting classes are opaque pointers here. Main thread.

#include <cstdint>
#include <string>
#include <vector>

namespace Zozez
{
class Component;
}

struct ScriptingHooks
{
    uint32_t (*gchandleNew)(void* wrapper) = nullptr;
    void (*gchandleFree)(uint32_t handle) = nullptr;
    // Stores the native pointer that a wrapper caches (null when the object goes away).
    void (*setCachedPtrOnWrapper)(void* wrapper, void* nativeObject) = nullptr;
    void* (*getCachedPtrFromWrapper)(void* wrapper) = nullptr;
    int32_t (*getInstanceIDFromWrapper)(void* wrapper) = nullptr;

    // --- Scripts and script classes ---
    // The script asset of a script class (the scripting layer's script table), or null.
    void* (*findScriptForClass)(void* scriptClass) = nullptr;
    // The script asset whose class has that name, or null.
    void* (*findScriptByClassName)(const char* className) = nullptr;
    // 0 for a usable script; -1 not compiled yet, -3 file and class names differ,
    // -4 abstract, -5 interface, -6 generic, other values: not a script behaviour.
    int (*getScriptTypeCode)(void* script) = nullptr;
    bool (*isEditorScript)(void* script) = nullptr;
    // The class name a script records.
    const char* (*getScriptClassName)(void* script) = nullptr;
    // A script's class, or null when it has none.
    void* (*getScriptClass)(void* script) = nullptr;
    // The class in a script class's hierarchy that forbids a second instance, or null.
    void* (*getClassDisallowingMultiple)(void* scriptClass) = nullptr;
    // Appends the classes a script class declares as required (entries may be null).
    void (*getRequiredClasses)(void* scriptClass, std::vector<void*>& out) = nullptr;
    // The scripting class registered for an engine class, or null.
    void* (*getScriptingClassForClassID)(int32_t classID) = nullptr;
    // True when derived is base or derives from it.
    bool (*isSubclassOf)(void* derived, void* base) = nullptr;
    const char* (*getClassNamespace)(void* scriptingClass) = nullptr;
    const char* (*getClassName)(void* scriptingClass) = nullptr;

    // --- Script components ---
    // The script class of a script component, or null.
    void* (*getComponentScriptClass)(Zozez::Component& component) = nullptr;
    // The script asset a script component refers to, or null when the reference does not
    // resolve to a script.
    void* (*getComponentScript)(Zozez::Component& component) = nullptr;
    // The class of a script component's managed instance, or null when it has none.
    void* (*getComponentInstanceClass)(Zozez::Component& component) = nullptr;
    // Give a new script component its script, or its class; both may run script code.
    void (*setComponentScript)(Zozez::Component& component, void* script) = nullptr;
    void (*setComponentClass)(Zozez::Component& component, void* scriptClass) = nullptr;
    // Whether a script component's destruction has begun.
    bool (*isComponentDestroying)(Zozez::Component& component) = nullptr;
    // The namespace-qualified class name of a script component's script.
    std::string (*getScriptFullClassName)(Zozez::Component& component) = nullptr;

    // Raises a managed exception (namespace, class, message) in the calling script.
    void (*raiseException)(const char* nameSpace, const char* className, const char* message) = nullptr;
};

ScriptingHooks& GetScriptingHooks();

// The equality of engine objects seen from scripts: a side is alive when it is a
// non-null managed object whose cached pointer is set, or whose identifier resolves
// to an object that is not a script component. Two dead sides are equal; otherwise
// the identifiers decide.
bool CompareBaseObjects(void* lhs, void* rhs);
