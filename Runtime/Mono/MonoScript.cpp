#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/runtime/Class.h"
#include "foundation/Allocator/ThreadKept.h"
#include "platform/runtime/Image.h"

#include <mutex>
#include <string>
#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(MonoScript, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

namespace
{
// Load-completion flag under which a script stays unbound.
constexpr int kAwakeDontRebindScript = 2;

// The heap room of destroyed scripts' names (class, namespace, assembly), for the names of
// the next scripts read: a level change destroys the script assets of the level before and
// the next level reads its own. Scripts are read on the main and the loading thread and
// destroyed on the main thread, so the list takes a lock. At most 256 strings; none kept in
// address sanitizer builds.
constexpr size_t kMostKeptNames = 256;

struct KeptScriptNames
{
    std::mutex lock;
    std::vector<std::string> names;
};

// Never destroyed: scripts may still be destroyed while the program's statics go.
KeptScriptNames* TheKeptScriptNames()
{
    if constexpr (!kKeepFreedBlocks)
        return nullptr;
    static KeptScriptNames* kept = [] {
        auto* made = new KeptScriptNames();
        made->names.reserve(kMostKeptNames);
        return made;
    }();
    return kept;
}

void TakeNameRoom(std::string& name)
{
    if (KeptScriptNames* kept = TheKeptScriptNames())
    {
        std::lock_guard<std::mutex> guard(kept->lock);
        if (!kept->names.empty())
        {
            name.swap(kept->names.back());
            kept->names.pop_back();
        }
    }
}

void GiveNameRoom(std::string& name)
{
    // Short names live in the string itself: nothing to keep.
    if (name.capacity() <= std::string().capacity())
        return;
    if (KeptScriptNames* kept = TheKeptScriptNames())
    {
        name.clear();
        std::lock_guard<std::mutex> guard(kept->lock);
        if (kept->names.size() < kMostKeptNames)
        {
            kept->names.emplace_back();
            kept->names.back().swap(name);
        }
    }
}
} // namespace

MonoScript::MonoScript(MemoryLabel label) : TextAsset(label)
{
    TakeNameRoom(m_ClassName);
    TakeNameRoom(m_Namespace);
    TakeNameRoom(m_AssemblyName);
}

MonoScript::~MonoScript()
{
    ReleaseScriptCache(m_ScriptCache);
    m_ScriptCache = nullptr;
    // In the reverse of the order they are taken: each name takes the room of the same name.
    GiveNameRoom(m_AssemblyName);
    GiveNameRoom(m_Namespace);
    GiveNameRoom(m_ClassName);
}

void MonoScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAwakeDontRebindScript) == 0)
        RebindScriptClass();
}

void MonoScript::ThreadAwake()
{
    Super::ThreadAwake();
    RebindScriptClass();
}

std::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

ScriptingClassPtr MonoScript::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t MonoScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

void MonoScript::RebindScriptClass()
{
    ScriptingClassPtr klass = nullptr;
    if (MonoManager* manager = GetMonoManagerPtr())
        klass = manager->FindScriptingClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    MonoScriptCache* previous = m_ScriptCache;
    m_ScriptCache = nullptr;
    ReleaseScriptCache(previous);
    MonoScriptCache* cache = BuildMonoScriptCache(klass, m_IsEditorScript != 0, GetInstanceID());
    AcquireScriptCache(cache);
    m_ScriptCache = cache;
}

void MonoScript::Init(const std::string& className, const std::string& nameSpace, const std::string& assemblyName)
{
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
}

void MonoScript::InitScriptFromClass(ScriptingClassPtr klass)
{
    SetScriptText(std::string());
    m_ClassName = klass->m_Name;
    m_Namespace = klass->m_Namespace;
    m_AssemblyName = std::string(Managed::GetAssemblyName(klass)) + ".dll";
    m_PropertiesHash = 0;
    m_IsEditorScript = 0;
    if (MonoManager* manager = GetMonoManagerPtr())
        manager->AddScriptAsset(this);
}

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    auto* script = static_cast<MonoScript*>(Produce(kClassIDMonoScript, 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr)
        return nullptr;
    script->InitScriptFromClass(klass);
    script->AwakeFromLoad(kAwakeAfterCopy);
    return script;
}

MonoScript* PPtrToMonoScript(const PPtr<MonoScript>& script)
{
    return script.Get();
}

MonoScript* FindScriptByName(const char* className, const char* nameSpace, const char* assemblyName)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->FindScript(className, nameSpace, assemblyName) : nullptr;
}
