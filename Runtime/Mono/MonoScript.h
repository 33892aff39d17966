#pragma once
// MonoScript: the asset that stands for one script class. It stores the names that
// identify the class in the script assemblies and, once bound, holds one reference
// to the class's shared record. Main thread.

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/TextAsset.h"

#include <cstdint>
#include <string>

template <class T>
class PPtr;

struct MonoScriptCache;

class MonoScript : public TextAsset
{
    ZZ_OBJECT_CLASS(MonoScript, TextAsset)
    ZZ_DECLARE_OBJECT_SERIALIZE()
public:
    // The names take the room of a destroyed script's names.
    explicit MonoScript(MemoryLabel label);
    // Releases the class record.
    ~MonoScript() override;
    bool SkipsReferenceTracking() const override { return true; }

    // Load completion: the base operation, then a rebind unless mode flag 2 is set.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Read on the loading thread: binds the class there, so script components read after it
    // find their fields.
    void ThreadAwake() override;
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // Namespace + "." + class name, or the class name without a namespace.
    std::string GetScriptFullClassName() const;
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    // The hash of the script's serialized layout, as stored with the asset.
    uint32_t GetSerializationHash() const { return m_PropertiesHash; }
    bool IsEditorScript() const { return m_IsEditorScript != 0; }
    // The managed class of the bound record; null when unbound or missing.
    ScriptingClassPtr GetScriptClass() const;
    // The bound record's script type; -1 when unbound.
    int32_t GetScriptType() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // Finds the class by namespace and name and binds the script to the class's record.
    void RebindScriptClass();
    // Sets the names from a class (empty text, the assembly name + ".dll") and adds the script to
    // the script manager.
    void InitScriptFromClass(ScriptingClassPtr klass);
    // Sets the names directly (scripts made by tests and tools).
    void Init(const std::string& className, const std::string& nameSpace, const std::string& assemblyName);

    // Version 4: m_Name, "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName", "m_Namespace",
    // "m_AssemblyName" (meta flag 16), "m_IsEditorScript" (meta flag 1).
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    int32_t m_ExecutionOrder = 0;
    uint32_t m_PropertiesHash = 0;
    MonoScriptCache* m_ScriptCache = nullptr;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    // One byte, type "bool"; uint8_t because data may hold other values.
    uint8_t m_IsEditorScript = 0;
};

// A script asset made at run time for a class: instance identifier, names, then its load
// completion (mode 4), which binds it.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);

// The script asset behind a reference (loaded when it is not in memory), or null.
MonoScript* PPtrToMonoScript(const PPtr<MonoScript>& script);

// The script asset of a class given by name, namespace and assembly name, from the script
// manager's scripts; null when none is loaded.
MonoScript* FindScriptByName(const char* className, const char* nameSpace, const char* assemblyName);
