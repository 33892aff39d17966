#pragma once
// The script manager: the global manager (context slot 5) for everything managed. It
// opens the script assemblies, keeps the common-class table, maps engine class
// identifiers to managed classes and back, holds the shared script class records and
// the list of script assets. Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptCacheAllocator.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Utilities/KeptNodeAllocator.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class MonoScript;
struct MonoScriptCache;

class ScriptingManager : public GlobalGameManager
{
public:
    struct ScriptReferenceLess
    {
        bool operator()(const PPtr<MonoScript>& a, const PPtr<MonoScript>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    // Its nodes come from the thread's kept ones: the unused-asset pass remaps the set anew
    // after every level change.
    using ScriptSet = std::set<PPtr<MonoScript>, ScriptReferenceLess, KeptNodeAllocator<PPtr<MonoScript>>>;
    // Its nodes from the records' kept blocks: a level change frees the records of the classes
    // it unloads (on the main thread) and the next level enters their records (often on the
    // loading thread).
    using ScriptCacheMap = std::multimap<uint32_t, MonoScriptCache*, std::less<uint32_t>,
                                         ScriptCacheAllocator<std::pair<const uint32_t, MonoScriptCache*>>>;

    explicit ScriptingManager(MemoryLabel label) : GlobalGameManager(label) {}
    ~ScriptingManager() override;

    // The loaded script images in assembly order (entries may be null).
    virtual int GetScriptImageCount() const = 0;
    virtual ScriptingImagePtr GetScriptImage(int index) const = 0;

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }

    // The class from the core library, else from the script images in order; the assembly name is
    // not used for the search. Null when none has it.
    ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* name) const;
    // FindScriptingClass, logging "Unable to find type [assembly]namespace.name" when missing.
    ScriptingClassPtr RequireScriptingClass(const char* assemblyName, const char* nameSpace, const char* name) const;
    // The class from the first script image only; a missing class that is not optional is logged.
    ScriptingClassPtr GetScriptingClass(const char* name, const char* nameSpace = "ZozezEngine",
                                        bool optional = false) const;
    // The class by FindScriptingClass, then the method by name (any argument count) under the filter.
    ScriptingMethod FindScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                        const char* methodName, int filter = 0) const;
    ScriptingMethod RequireScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                           const char* methodName, int filter = 0) const;

    // Class-identifier tables.
    ScriptingClassPtr GetScriptingClassForClassID(int32_t classID) const;
    // The identifier a managed class was found under by its own name; -1 when none.
    int32_t ClassIDForScriptingClass(ScriptingClassPtr klass) const;
    // The engine class a managed class stands for (walking up its bases); -1 when none.
    int32_t EngineClassIDForScriptingClass(ScriptingClassPtr klass) const;
    void RebuildClassIDToScriptingClass();
    void BuildCommonScriptingClasses();

    // The shared script class records, by key; a hit also compares the class so that two classes
    // whose keys collide never share a record.
    MonoScriptCache* FindScriptCache(uint32_t key, ScriptingClassPtr klass) const;
    void RegisterScriptCache(MonoScriptCache* cache);
    // Drops a record that only the map still references (count 1) and releases it.
    void ReleaseScriptCache(MonoScriptCache* cache);
    size_t GetScriptCacheCount() const { return m_ScriptCaches.size(); }

    // Script assets. Each lookup walks the whole set and drops entries that no longer resolve.
    void AddScriptAsset(MonoScript* script);
    MonoScript* FindScriptByClassName(const char* className);
    MonoScript* FindScript(const char* className, const char* nameSpace, const char* assemblyName);
    MonoScript* FindScriptForClass(ScriptingClassPtr klass);
    const ScriptSet& GetScripts() const { return m_Scripts; }

protected:
    template <class TransferFunction> void TransferScripts(TransferFunction& transfer);

    ScriptSet m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    std::vector<ScriptingClassPtr> m_ClassIDToClass;
    ScriptCacheMap m_ScriptCaches;
    std::vector<std::pair<ScriptingClassPtr, int32_t>> m_ClassToClassID;

private:
    template <class Match> MonoScript* FindScriptWhere(Match&& match);
};

class MonoManager : public ScriptingManager
{
    ZZ_OBJECT_CLASS(MonoManager, ScriptingManager)
    ZZ_DECLARE_OBJECT_SERIALIZE()
public:
    explicit MonoManager(MemoryLabel label);
    ~MonoManager() override;

    // Load completion: open the assemblies, register the unhandled-exception catcher, build the
    // common-class table and the class tables, install the stack-trace log hook.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    int GetScriptImageCount() const override { return static_cast<int>(m_ScriptImages.size()); }
    ScriptingImagePtr GetScriptImage(int index) const override;

    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(std::vector<std::string> names) { m_AssemblyNames = std::move(names); }

    // Version 2: the manager base fields, "m_Scripts", "m_AssemblyNames".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    std::vector<std::string> m_AssemblyNames;
    std::vector<ScriptingImagePtr> m_ScriptImages;
    bool m_InstalledLogHook = false;
};

// The manager in context slot 5 (null when there is none).
MonoManager* GetMonoManagerPtr();
MonoManager& GetMonoManager();

// The log pre-process handler that adds managed stack traces; the exception-logging layer sets
// it and the manager's load completion installs it.
void SetScriptingStackTraceLogHook(LogPreprocessHandler handler);
