#pragma once
// ScriptMapper (class 94): the manager that finds Shader assets by name, with a fixed
// table of names older shader collections used. Filled from the player's data. Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <map>
#include <string>

class Shader;

class NameToObjectMap
{
public:
    static const char* GetTypeString() { return "NameToObjectMap"; }

    void Add(const std::string& name, int32_t shaderInstanceID);
    Shader* Find(const std::string& name) const;
    // Rebuilds the by-name map from the serialized object-to-name map.
    void RebuildNameMap();
    size_t GetShaderCount() const { return m_ObjectToName.size(); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    struct NameLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::multimap<std::string, PPtr<Shader>, NameLess> m_NameToObject;
    struct ReferenceLess
    {
        bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    std::map<PPtr<Shader>, std::string, ReferenceLess> m_ObjectToName;
};

class ScriptMapper : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(ScriptMapper, GlobalGameManager)
public:
    explicit ScriptMapper(MemoryLabel label) : GlobalGameManager(label) {}
    ~ScriptMapper() override = default;
    bool SkipsReferenceTracking() const override { return true; }

    // The shader registered under name, else under its legacy alias; null otherwise.
    Shader* FindShader(const std::string& name) const;
    void AddShader(const std::string& name, int32_t shaderInstanceID) { m_Shaders.Add(name, shaderInstanceID); }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    NameToObjectMap m_Shaders;
};

// The manager in context slot 4, or null.
ScriptMapper* GetScriptMapper();
// The searched name of a legacy shader name, or null.
const char* FindLegacyShaderAlias(const std::string& name);
