/*
 * Resolves managed classes and methods in the loaded script assemblies and keeps the tables that
 * link them to native class IDs, shared class records and script assets. MonoManager supplies the
 * assembly images, and ScriptingManager does its searches over them. Loading has a fixed order:
 * the images are opened first, since the catcher method, the common classes and the class ID
 * tables are all found by searching them. The record map counts as one owner of each record in it,
 * so a record can outlive the map while a script still uses it. The log hook is shared by the
 * whole process and is picked up when a manager loads.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoTransfer.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Image.h"

#include <algorithm>
#include <atomic>
#include <cstring>

ZZ_IMPLEMENT_OBJECT_CLASS(MonoManager, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

namespace
{
// Written by SetScriptingStackTraceLogHook and read once per AwakeFromLoad. A handler stored after
// a manager has loaded takes effect only at the next load.
std::atomic<LogPreprocessHandler> s_StackTraceLogHook{nullptr};

constexpr const char* kUnhandledExceptionHandlerClass = "UnhandledExceptionHandler";
constexpr const char* kRegisterCatcherMethod = "RegisterUECatcher";
constexpr const char* kEngineNamespace = "ZozezEngine";
constexpr const char* kAudioNamespace = "ZozezEngine.Audio";
constexpr const char* kScriptableObjectName = "ScriptableObject";

// Matches on the first six characters, so "System.Collections" gives the core library and
// "ZozezEngine.Audio" the engine assembly. FindScriptingClass does not use the assembly name, so
// for the common classes the result shows up only in the error texts of the Require functions.
const char* AssemblyForNamespace(const char* nameSpace)
{
    return std::strncmp(nameSpace, "System", 6) == 0 ? kCoreLibraryFileName : kEngineAssemblyFileName;
}
} // namespace

// ---------------------------------------------------------------------------------------
// ScriptingManager

ScriptingManager::~ScriptingManager()
{
    // The map's references; records still used by scripts live on until their last release.
    ScriptCacheMap caches;
    // The swap empties the member before any record is released, so nothing that runs during a
    // release can find a half-released entry through the map.
    caches.swap(m_ScriptCaches);
    for (auto& entry : caches)
    {
        // Must be cleared before the release, which may free the record. A record that lives on is
        // then no longer taken for a map entry: the member ReleaseScriptCache returns at once for
        // it.
        entry.second->registered = false;
        ::ReleaseScriptCache(entry.second);
    }
    ReleaseSpareScriptCacheStorage();
}

// Searches the core library first and then the script images in index order, so the first match
// wins when two assemblies define the same full name. The assembly name is ignored.
ScriptingClassPtr ScriptingManager::FindScriptingClass(const char*, const char* nameSpace, const char* name) const
{
    if (ScriptingClassPtr klass = scripting_class_from_name(scripting_get_corlib(), nameSpace, name))
        return klass;
    for (int i = 0; i < GetScriptImageCount(); ++i)
    {
        if (ScriptingClassPtr klass = scripting_class_from_name(GetScriptImage(i), nameSpace, name))
            return klass;
    }
    return nullptr;
}

ScriptingClassPtr ScriptingManager::RequireScriptingClass(const char* assemblyName, const char* nameSpace,
                                                          const char* name) const
{
    ScriptingClassPtr klass = FindScriptingClass(assemblyName, nameSpace, name);
    if (klass == nullptr)
        ZZ_LOG_ERROR("Unable to find type [%s]%s.%s", assemblyName, nameSpace, name);
    return klass;
}

// Looks in image 0 only, unlike FindScriptingClass. The engine assembly therefore has to be the
// first entry of the assembly list, or the engine classes looked up this way come back null.
ScriptingClassPtr ScriptingManager::GetScriptingClass(const char* name, const char* nameSpace, bool optional) const
{
    ScriptingClassPtr klass = scripting_class_from_name(GetScriptImage(0), nameSpace, name);
    if (klass == nullptr && !optional)
        ZZ_LOG_ERROR("Mono Class %s couldn't be found! This might lead to random crashes later on!", name);
    return klass;
}

// Gives the no-method value when the class is missing, so callers can test the result without
// looking up the class themselves.
ScriptingMethod ScriptingManager::FindScriptingMethod(const char* assemblyName, const char* nameSpace,
                                                      const char* className, const char* methodName, int filter) const
{
    ScriptingClassPtr klass = FindScriptingClass(assemblyName, nameSpace, className);
    if (klass == nullptr)
        return kScriptingMethodNull;
    return scripting_class_get_method_from_name(klass, methodName, -1, filter);
}

ScriptingMethod ScriptingManager::RequireScriptingMethod(const char* assemblyName, const char* nameSpace,
                                                         const char* className, const char* methodName,
                                                         int filter) const
{
    ScriptingMethod method = FindScriptingMethod(assemblyName, nameSpace, className, methodName, filter);
    if (!method)
        ZZ_LOG_ERROR("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace, className);
    return method;
}

void ScriptingManager::BuildCommonScriptingClasses()
{
    // The whole set is reset first, so a second load leaves no pointer from the earlier one
    // behind, even for a class that is no longer found.
    CommonScriptingClasses& common = m_CommonClasses;
    common = CommonScriptingClasses();
// Each list entry names its own lookup kind. Required and EngineAssembly log an error when the
// class is missing, while the two optional kinds just leave the member null, so users of those
// members must test them.
#define ZZ_LOOKUP_COMMON_CLASS(member, nameSpace, name, lookup)                                                        \
    switch (CommonClassLookup::lookup)                                                                                 \
    {                                                                                                                  \
    case CommonClassLookup::Required:                                                                                  \
        common.member = RequireScriptingClass(AssemblyForNamespace(nameSpace), nameSpace, name);                       \
        break;                                                                                                         \
    case CommonClassLookup::Optional:                                                                                  \
        common.member = FindScriptingClass(AssemblyForNamespace(nameSpace), nameSpace, name);                          \
        break;                                                                                                         \
    case CommonClassLookup::EngineAssembly:                                                                            \
        common.member = GetScriptingClass(name, nameSpace, false);                                                     \
        break;                                                                                                         \
    case CommonClassLookup::EngineAssemblyOptional:                                                                    \
        common.member = GetScriptingClass(name, nameSpace, true);                                                      \
        break;                                                                                                         \
    }
    ZZ_COMMON_SCRIPTING_CLASSES(ZZ_LOOKUP_COMMON_CLASS)
#undef ZZ_LOOKUP_COMMON_CLASS
    if (common.systemSingle != nullptr)
        common.floatArray = scripting_array_class_get(common.systemSingle, 1);
#define ZZ_LOOKUP_COMMON_METHOD(member, nameSpace, className, methodName, required)                                    \
    common.member = (required)                                                                                         \
                        ? RequireScriptingMethod(AssemblyForNamespace(nameSpace), nameSpace, className, methodName)    \
                        : FindScriptingMethod(AssemblyForNamespace(nameSpace), nameSpace, className, methodName);
    ZZ_COMMON_SCRIPTING_METHODS(ZZ_LOOKUP_COMMON_METHOD)
#undef ZZ_LOOKUP_COMMON_METHOD
}

// A native class without a managed class of its own gives the one of its nearest ancestor that has
// one. Null means an ID out of range, an unregistered ID or no such ancestor.
ScriptingClassPtr ScriptingManager::GetScriptingClassForClassID(int32_t classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[static_cast<size_t>(classID)];
}

// Exact match only: a user's script class gives -1 here, while EngineClassIDForScriptingClass
// climbs to its engine base. The binary search needs the table in the std::less order that
// RebuildClassIDToScriptingClass leaves it in.
int32_t ScriptingManager::ClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    auto it = std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), klass,
                               [](const std::pair<ScriptingClassPtr, int32_t>& entry, ScriptingClassPtr value)
                               { return std::less<ScriptingClassPtr>()(entry.first, value); });
    if (it == m_ClassToClassID.end() || it->first != klass)
        return -1;
    return it->second;
}

int32_t ScriptingManager::EngineClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    ScriptingClassPtr engineObject = m_CommonClasses.engineObject;
    ScriptingClassPtr monoBehaviour = m_CommonClasses.monoBehaviour;
    ScriptingClassPtr scriptableObject = m_CommonClasses.scriptableObject;
    if (klass == nullptr || engineObject == nullptr)
        return -1;
    // Decides once, for the class asked about, whether the answer has to be a script behaviour.
    // Each candidate in the climb below is checked against it.
    const bool isScript = (monoBehaviour != nullptr && Managed::IsSubclassOf(klass, monoBehaviour)) ||
                          (scriptableObject != nullptr && Managed::IsSubclassOf(klass, scriptableObject));
    // Climbs from the class to its parents until a name belongs to a registered native class. A
    // script class Foo derived from MonoBehaviour has no native class of its name, so the next
    // step finds MonoBehaviour and returns 114.
    for (ScriptingClassPtr c = klass; c != nullptr && Managed::IsSubclassOf(c, engineObject); c = c->m_Parent)
    {
        const char* name = c->m_Name.c_str();
        // A ScriptableObject is a MonoBehaviour without a game object on the native side, so it
        // takes that class's ID.
        if (c->m_Name == kScriptableObjectName && c->m_Namespace == kEngineNamespace)
            name = "MonoBehaviour";
        const int32_t classID = ClassNameToID(name);
        if (classID < 0 || FindClassRTTI(classID) == nullptr)
            continue;
        // Names are compared without their namespace, so a user's script called "Light" would hit
        // the native class of that name. That class does not derive from MonoBehaviour while the
        // class asked about is a script, so the match is refused and the climb goes on.
        if (isScript == IsDerivedFrom(classID, kClassIDMonoBehaviour))
            return classID;
    }
    return -1;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int32_t> classIDs;
    FindAllDerivedClasses(kClassIDObject, classIDs, false);
    const int32_t largest = GetLargestRegisteredClassID();
    // Indexed directly by class ID, hence one slot more than the largest ID: a largest ID of 300
    // gives 301 slots. Gaps between registered IDs stay null.
    m_ClassIDToClass.assign(static_cast<size_t>(largest >= 0 ? largest + 1 : 1), nullptr);
    m_ClassToClassID.clear();
    ScriptingClassPtr engineObject = FindScriptingClass(kEngineAssemblyFileName, kEngineNamespace, "Object");
    // Accepts a managed class only if it derives from the engine's Object, so an unrelated class
    // that shares a native class's name is not taken. Without the engine's Object nothing is
    // accepted and both tables hold no class.
    auto findAccepted = [&](int32_t classID) -> ScriptingClassPtr
    {
        const char* name = ClassIDToString(classID);
        ScriptingClassPtr klass = FindScriptingClass(kEngineAssemblyFileName, kEngineNamespace, name);
        if (klass == nullptr)
            klass = FindScriptingClass(kEngineAssemblyFileName, kAudioNamespace, name);
        if (klass == nullptr || engineObject == nullptr || !Managed::IsSubclassOf(klass, engineObject))
            return nullptr;
        return klass;
    };
    for (int32_t classID : classIDs)
    {
        ScriptingClassPtr found = nullptr;
        // Goes up the native parents until one has a managed class. Class ID 0 ends the climb, and
        // the slot stays null if that was not accepted either.
        for (int32_t id = classID;; id = GetSuperClassID(id))
        {
            found = findAccepted(id);
            if (found != nullptr)
            {
                // Only a class found under its own name enters the reverse table. An inherited one
                // would make the ancestor's managed class map back to the derived native class.
                if (id == classID)
                    m_ClassToClassID.emplace_back(found, classID);
                break;
            }
            if (id == 0)
                break;
        }
        m_ClassIDToClass[static_cast<size_t>(classID)] = found;
    }
    // Sorting puts equal classes side by side for std::unique, which keeps the first of each run.
    // As the sort is stable, that is the class ID listed first in classIDs.
    std::stable_sort(m_ClassToClassID.begin(), m_ClassToClassID.end(),
                     [](const auto& a, const auto& b) { return std::less<ScriptingClassPtr>()(a.first, b.first); });
    m_ClassToClassID.erase(std::unique(m_ClassToClassID.begin(), m_ClassToClassID.end(),
                                       [](const auto& a, const auto& b) { return a.first == b.first; }),
                           m_ClassToClassID.end());
}

MonoScriptCache* ScriptingManager::FindScriptCache(uint32_t key, ScriptingClassPtr klass) const
{
    auto range = m_ScriptCaches.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
    {
        // Equal keys of different classes are a hash collision, not the same record.
        if (it->second->klass == klass)
            return it->second;
    }
    return nullptr;
}

// Does not raise the reference count, although ReleaseScriptCache later gives up one reference for
// the map; that reference must already be counted when the record is passed in. A second record
// for the same key and class is left unregistered.
void ScriptingManager::RegisterScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr || cache->registered || FindScriptCache(cache->key, cache->klass) != nullptr)
        return;
    m_ScriptCaches.emplace(cache->key, cache);
    cache->registered = true;
}

void ScriptingManager::ReleaseScriptCache(MonoScriptCache* cache)
{
    // A count of 1 means that only the map still holds the record. With a count of 3, two other
    // users remain and the record stays registered for them.
    if (cache == nullptr || !cache->registered || cache->refCount.load() != 1)
        return;
    auto range = m_ScriptCaches.equal_range(cache->key);
    // Compares the pointer and not just the key, since records of other classes can share the key
    // and must stay in the map.
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second == cache)
        {
            m_ScriptCaches.erase(it);
            break;
        }
    }
    cache->registered = false;
    ::ReleaseScriptCache(cache);
}

void ScriptingManager::AddScriptAsset(MonoScript* script)
{
    if (script != nullptr)
        m_Scripts.insert(PPtr<MonoScript>(script));
}

// Returns the first match in set order, or null. The walk goes on after a match so that every call
// also drops all entries whose script no longer resolves; this is why the lookups are not const.
// The match function is not called again once a result is found.
template <class Match> MonoScript* ScriptingManager::FindScriptWhere(Match&& match)
{
    MonoScript* result = nullptr;
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        MonoScript* script = it->Get();
        if (script == nullptr)
        {
            it = m_Scripts.erase(it);
            continue;
        }
        if (result == nullptr && match(*script))
            result = script;
        ++it;
    }
    return result;
}

// Compares the bare class name, so scripts of the same name in different namespaces are not told
// apart. FindScript does that.
MonoScript* ScriptingManager::FindScriptByClassName(const char* className)
{
    return FindScriptWhere([&](const MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* ScriptingManager::FindScript(const char* className, const char* nameSpace, const char* assemblyName)
{
    return FindScriptWhere(
        [&](const MonoScript& script)
        {
            return script.GetScriptClassName() == className && script.GetNameSpace() == nameSpace &&
                   script.GetAssemblyName() == assemblyName;
        });
}

MonoScript* ScriptingManager::FindScriptForClass(ScriptingClassPtr klass)
{
    // Without the null test, a null class would match the first script whose own class is null.
    return FindScriptWhere([&](const MonoScript& script)
                           { return klass != nullptr && script.GetScriptClass() == klass; });
}

// ---------------------------------------------------------------------------------------
// MonoManager

MonoManager::MonoManager(MemoryLabel label) : ScriptingManager(label) {}

MonoManager::~MonoManager()
{
    // The handler is removed only by a manager that installed it, so destroying one that never did
    // leaves the current handler alone.
    if (m_InstalledLogHook)
        SetLogPreprocessHandler(nullptr);
}

// Null also for a valid index whose assembly name is empty, because image indices run parallel to
// the assembly names.
ScriptingImagePtr MonoManager::GetScriptImage(int index) const
{
    if (index < 0 || index >= GetScriptImageCount())
        return nullptr;
    return m_ScriptImages[static_cast<size_t>(index)];
}

void MonoManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);

    // Sized to the name list before any assembly is opened, so an empty name leaves a null slot
    // and does not shift the images after it.
    m_ScriptImages.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (!m_AssemblyNames[i].empty())
            m_ScriptImages[i] = Managed::OpenAssembly(m_AssemblyNames[i].c_str());
    }

    // The managed catcher subscribes itself to the root domain's unhandled-exception event.
    ScriptingMethod registerCatcher = FindScriptingMethod(kEngineAssemblyFileName, kEngineNamespace,
                                                          kUnhandledExceptionHandlerClass, kRegisterCatcherMethod);
    // The catcher is optional: without the method in the engine assembly, loading simply
    // continues.
    if (registerCatcher)
    {
        ScriptingInvocation invocation(registerCatcher);
        invocation.objectInstanceIDContextForException = GetInstanceID();
        invocation.Invoke();
    }

    BuildCommonScriptingClasses();
    RebuildClassIDToScriptingClass();

    if (LogPreprocessHandler hook = s_StackTraceLogHook.load())
    {
        SetLogPreprocessHandler(hook);
        m_InstalledLogHook = true;
    }
}

MonoManager* GetMonoManagerPtr()
{
    Object* manager = GetManagerFromContext(ManagerContext::kMonoManager);
    // The exact class ID is checked before the cast, because the context hands out a plain Object.
    if (manager == nullptr || manager->GetClassID() != kClassIDMonoManager)
        return nullptr;
    return static_cast<MonoManager*>(manager);
}

// For callers that know the manager is loaded. Where it may be absent, use GetMonoManagerPtr and
// test for null.
MonoManager& GetMonoManager()
{
    return *GetMonoManagerPtr();
}

void SetScriptingStackTraceLogHook(LogPreprocessHandler handler)
{
    s_StackTraceLogHook.store(handler);
}
