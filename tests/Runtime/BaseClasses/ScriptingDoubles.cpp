/*
 * Fills the scripting hooks with functions that answer from FakeScriptClass records, so component
 * rules can be tested without a script runtime. A ScriptingWorld saves the current hooks, installs
 * its own and publishes its class list to the free functions here; its destructor puts the hooks
 * back and deletes the classes. One record serves as both the class and its script, which is why
 * opaque pointers of either kind are cast to the same type. Calls that depend on the class list
 * need a live world.
 */
#include "tests/Runtime/BaseClasses/ScriptingDoubles.h"

#include <map>

namespace
{
std::vector<FakeScriptClass*>* s_WorldClasses = nullptr;
std::map<int32_t, FakeScriptClass*> s_EngineMirrors;

FakeScriptClass* AsClass(void* p)
{
    return static_cast<FakeScriptClass*>(p);
}

void* FindScriptForClass(void* scriptClass)
{
    return scriptClass && AsClass(scriptClass)->hasScript ? scriptClass : nullptr;
}

// Compares the name without its namespace, so of two classes that share a name the one added first
// is found.
void* FindScriptByClassName(const char* name)
{
    for (FakeScriptClass* c : *s_WorldClasses)
        if (c->hasScript && c->name == name)
            return c;
    return nullptr;
}

// The walk starts at the class itself, so a class counts as its own subclass. A null derived class
// gives false.
bool IsSubclass(void* derived, void* base)
{
    for (FakeScriptClass* c = AsClass(derived); c != nullptr; c = c->parent)
        if (c == base)
            return true;
    return false;
}

// Returns the nearest class in the parent chain that carries the flag, which may be the class
// asked about.
void* DisallowingClass(void* scriptClass)
{
    for (FakeScriptClass* c = AsClass(scriptClass); c != nullptr; c = c->parent)
        if (c->disallowsMultiple)
            return c;
    return nullptr;
}

// Lists only the class's own requirements; those of its parents are not added.
void RequiredClasses(void* scriptClass, std::vector<void*>& out)
{
    for (FakeScriptClass* c : AsClass(scriptClass)->required)
        out.push_back(c);
}

void* MirrorOf(int32_t classID)
{
    auto it = s_EngineMirrors.find(classID);
    return it != s_EngineMirrors.end() ? it->second : nullptr;
}

// The class check must come before the cast, since engine components are not TestScriptBehaviour
// objects. They give null.
TestScriptBehaviour* AsScript(Zozez::Component& component)
{
    return component.IsDerivedFromClass(kClassIDMonoBehaviour) ? static_cast<TestScriptBehaviour*>(&component)
                                                              : nullptr;
}
} // namespace

ScriptingWorld::ScriptingWorld() : m_Previous(GetScriptingHooks())
{
    s_WorldClasses = &m_Classes;
    ScriptingHooks& hooks = GetScriptingHooks();
    hooks.findScriptForClass = &FindScriptForClass;
    hooks.findScriptByClassName = &FindScriptByClassName;
    hooks.getScriptTypeCode = [](void* script) { return AsClass(script)->typeCode; };
    hooks.isEditorScript = [](void* script) { return AsClass(script)->editor; };
    hooks.getScriptClassName = [](void* script) { return AsClass(script)->name.c_str(); };
    hooks.getScriptClass = [](void* script) { return script; };
    hooks.getClassDisallowingMultiple = &DisallowingClass;
    hooks.getRequiredClasses = &RequiredClasses;
    hooks.getScriptingClassForClassID = &MirrorOf;
    hooks.isSubclassOf = &IsSubclass;
    hooks.getClassNamespace = [](void* c) { return AsClass(c)->nameSpace.c_str(); };
    hooks.getClassName = [](void* c) { return AsClass(c)->name.c_str(); };
    hooks.getComponentScriptClass = [](Zozez::Component& c) -> void* {
        TestScriptBehaviour* script = AsScript(c);
        return script ? script->scriptClass : nullptr;
    };
    // Copies the hook set just above, so it has to be assigned after it.
    hooks.getComponentInstanceClass = hooks.getComponentScriptClass;
    hooks.setComponentScript = [](Zozez::Component& c, void* script) { AsScript(c)->scriptClass = script; };
    hooks.setComponentClass = [](Zozez::Component& c, void* scriptClass) { AsScript(c)->scriptClass = scriptClass; };
    hooks.isComponentDestroying = [](Zozez::Component& c) {
        TestScriptBehaviour* script = AsScript(c);
        return script != nullptr && script->destroying;
    };
    hooks.getScriptFullClassName = [](Zozez::Component& c) {
        FakeScriptClass* cls = AsClass(AsScript(c)->scriptClass);
        return cls ? cls->nameSpace + "." + cls->name : std::string();
    };
    hooks.raiseException = [](const char* nameSpace, const char* className, const char* message) {
        raised.push_back(std::string(nameSpace) + "." + className + ": " + message);
    };
    // Cleared when a world starts and not when it ends, so the messages remain readable after the
    // world is gone.
    raised.clear();
}

ScriptingWorld::~ScriptingWorld()
{
    GetScriptingHooks() = m_Previous;
    for (FakeScriptClass* c : m_Classes)
        delete c;
    s_WorldClasses = nullptr;
    s_EngineMirrors.clear();
}

FakeScriptClass* ScriptingWorld::Add(const std::string& nameSpace, const std::string& name, FakeScriptClass* parent)
{
    FakeScriptClass* c = new FakeScriptClass;
    c->nameSpace = nameSpace;
    c->name = name;
    c->parent = parent;
    m_Classes.push_back(c);
    return c;
}

FakeScriptClass* ScriptingWorld::MirrorEngineClass(int32_t classID)
{
    FakeScriptClass* c = Add("ZozezEngine", ClassIDToString(classID));
    // Without a script, both script lookups pass over the mirror, even when asked for it by name.
    c->hasScript = false;
    s_EngineMirrors[classID] = c;
    return c;
}
