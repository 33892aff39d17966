#pragma once
// A stand-in scripting layer for the object-model tests: script classes with a parent,
// a namespace, a script state and the attributes the component rules ask about, wired
// into the scripting hooks while a ScriptingWorld is in scope. A class with a script
// stands for its own script asset. Script components are TestScriptBehaviour objects.

#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"

#include "Runtime/BaseClasses/ScriptingHooks.h"

#include <string>
#include <vector>

struct FakeScriptClass
{
    std::string nameSpace;
    std::string name;
    FakeScriptClass* parent = nullptr;
    bool hasScript = true;
    int typeCode = 0;
    bool editor = false;
    bool disallowsMultiple = false;
    std::vector<FakeScriptClass*> required;
};

class ScriptingWorld
{
public:
    ScriptingWorld();
    ~ScriptingWorld();
    ScriptingWorld(const ScriptingWorld&) = delete;
    ScriptingWorld& operator=(const ScriptingWorld&) = delete;

    // A class owned by the world (addresses stay valid).
    FakeScriptClass* Add(const std::string& nameSpace, const std::string& name, FakeScriptClass* parent = nullptr);
    // The class that stands for an engine class in scripts.
    FakeScriptClass* MirrorEngineClass(int32_t classID);

    static inline std::vector<std::string> raised;

private:
    std::vector<FakeScriptClass*> m_Classes;
    ScriptingHooks m_Previous;
};
