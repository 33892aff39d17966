#pragma once
// The shared record of one script class: what kind of script it is and which engine
// messages it answers, resolved and checked once when the record is built so that
// per-frame dispatch is an indexed load. Records are shared through the script
// manager's map and reference-counted; building and the checks run on the main
// thread, count changes are atomic.

#include "Runtime/Mono/ScriptCacheAllocator.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Positions in the method table of the messages every script class may answer.
enum CommonScriptMessage : int
{
    kScriptMessageUpdate = 0,
    kScriptMessageLateUpdate,
    kScriptMessageFixedUpdate,
    kScriptMessageAwake,
    kScriptMessageStart,
    kScriptMessageMain,
    kScriptMessageOnRenderObject,
    kScriptMessageOnEnable,
    kScriptMessageOnDisable,
    kScriptMessageOnDisableINTERNAL,
    kScriptMessageCoroutineStart,
    kScriptMessageCoroutineMain,
    kScriptMessageOnRenderImage,
    kScriptMessageOnDrawGizmos,
    kScriptMessageOnGUI,
    kScriptMessageOnValidate,
    kScriptMessageOnSerializeNetworkView,
    kScriptMessageOnNetworkInstantiate,
    kScriptMessageOnDestroy,
    kScriptMessageOnAudioFilterRead,
    kScriptMessageOnDidApplyAnimationProperties,
    kCommonScriptMessageCount, // 21; registered engine messages follow
};

// Script type codes.
enum ScriptType : int32_t
{
    kScriptTypeMonoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeEditorScript = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerived = -2,
    kScriptTypeClassDoesNotExist = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeClassNotFound = -7,
};

inline bool IsValidScriptType(int32_t type)
{
    return type >= kScriptTypeMonoBehaviourDerived && type <= kScriptTypeEditorScript;
}
// The text describing an invalid script type ("%s": the class name, "Unknown" when empty); "" for valid types.
std::string ScriptTypeMessage(int32_t type, const char* className);

// The message-table name of a common message index.
const char* GetCommonScriptMessageName(int index);

// A method name held by a record's name map.
using ScriptCacheMethodName = std::basic_string<char, std::char_traits<char>, ScriptCacheAllocator<char>>;

struct MonoScriptCache
{
    std::atomic<int32_t> refCount{1};
    ScriptingClassPtr klass = nullptr;
    // kCommonScriptMessageCount + one entry per registered engine message; absent = null.
    std::vector<ScriptingMethod> methods;
    // Method name -> the most derived class's first declared overload; searched by any text.
    std::map<ScriptCacheMethodName, ScriptingMethod, std::less<>,
             ScriptCacheAllocator<std::pair<const ScriptCacheMethodName, ScriptingMethod>>>
        methodsByName;
    int32_t scriptType = kScriptTypeNotInitialized;
    uint32_t key = 0;
    // The managed-field serialization's per-class command cache; this record keeps it zero.
    void* fieldCommandCache = nullptr;
    // Whether the script manager's map holds this record (and one of its references).
    bool registered = false;
    // Whether building this record logged a script error.
    bool buildLogged = false;
    // The spare storage's round the record was built in (a released script manager ends a round).
    uint32_t storageRound = 0;

    int32_t GetScriptType() const { return scriptType; }
    ScriptingClassPtr GetClass() const { return klass; }
    ScriptingMethod GetMethod(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < methods.size() ? methods[static_cast<size_t>(index)]
                                                                         : kScriptingMethodNull;
    }
    // The method of that name found while building (any message or not); null when none.
    ScriptingMethod FindMethod(const char* name) const;
};

// The key text of a class ("assembly:namespace:name", "ClassNotFound" without a class) and its hash.
std::string MakeScriptCacheKeyText(ScriptingClassPtr klass);
uint32_t MakeScriptCacheKey(ScriptingClassPtr klass);

// The shared record of the class, built when the script manager has none. The editor-script
// flag is ignored; contextInstanceID labels the logged script errors. The caller acquires it.
MonoScriptCache* BuildMonoScriptCache(ScriptingClassPtr klass, bool isEditorScript, int32_t contextInstanceID);
// One more user; enters the record into the script manager's map.
void AcquireScriptCache(MonoScriptCache* cache);
// One user less; a record that only the map still holds leaves the map and is freed.
void ReleaseScriptCache(MonoScriptCache* cache);
// Frees the freed records' storage that waits for the next records built.
void ReleaseSpareScriptCacheStorage();
