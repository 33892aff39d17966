/*
 * Reaches game scripts by name through the runtime's reflection: find the class and method, find
 * the target, invoke, unbox. FindGameMethod and its cache serve the manager calls, while
 * CallOnLevel looks the method up on the level manager's own class each time. In the level getters
 * a failed lookup becomes null, which Unboxed turns into false or 0, so callers need no check of
 * their own. LevelManager and LevelSearchScope share two file-level variables that stop repeated
 * searches for an absent manager.
 */
#include "game/core/contraption/GameLinks.h"

#include "foundation/Allocator/StaticArena.h"
#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/core/contraption/Contraption.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <cstdio>
#include <cstring>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>

namespace GameLinks
{
namespace
{
// Class and method metadata is native memory: safe to keep in standard containers. The
// entries and their keys live in storage of their own, so a method first looked up during a
// run takes nothing from the heap.
struct MethodCacheStore
{
    // Declared before the map, so it is built first and destroyed last: the map's nodes and
    // buckets lie in its memory.
    StaticArena<16 * 1024> arena;
    // A string_view key owns no text, so a key must be put in the arena before it is inserted. A
    // view of the MethodKey buffer serves for lookups only, as the next key overwrites that
    // buffer.
    std::pmr::unordered_map<std::string_view, const Managed::Method*> methods{256, arena.Resource()};
};

MethodCacheStore& MethodCache()
{
    static MethodCacheStore store;
    return store;
}

// "Class::method/count": the cache's key, written into a buffer kept for the thread.
const std::string& MethodKey(const char* className, const char* method, int argumentCount)
{
    // The returned reference holds its text only until the next call on this thread. An example is
    // "GameProgress::SetInt/3"; the count keeps overloads with different numbers of arguments
    // apart.
    thread_local std::string key;
    key.assign(className);
    key.append("::").append(method).append("/");
    char count[16];
    const int written = std::snprintf(count, sizeof count, "%d", argumentCount);
    key.append(count, size_t(written > 0 ? written : 0));
    return key;
}

// Null yields the zero value, so a call that found no manager reads as false or 0. T must be the
// exact type that was boxed, as the data is read as a T without conversion.
template <class T> T Unboxed(System::Object* boxed)
{
    if (boxed == nullptr)
        return T{};
    return *static_cast<T*>(Managed::Unbox(boxed, Managed::ClassOf<T>()));
}

// The manager instance of a singleton class by name (its static get_Instance), or null.
System::Object* ManagerInstance(const char* className)
{
    // Asked first, so that get_Instance is not called while no instance exists.
    const Managed::Method* exists = FindGameMethod(className, "get_IsInstantiated", 0);
    if (exists == nullptr || !CallBool(nullptr, exists))
        return nullptr;
    return CallObject(nullptr, FindGameMethod(className, "get_Instance", 0));
}

// Calls a method that may be static or an instance method of the class's manager.
System::Object* CallOnManager(const char* className, const char* method, int argumentCount, void** args)
{
    // A null result can mean a missing method, an absent manager or a method that returned null;
    // callers can't tell these apart. A static method is invoked without asking for the manager.
    const Managed::Method* found = FindGameMethod(className, method, argumentCount);
    if (found == nullptr)
        return nullptr;
    System::Object* target = nullptr;
    if (found->IsInstance())
    {
        target = ManagerInstance(className);
        if (target == nullptr)
            return nullptr;
    }
    return Managed::InvokeThrowing(found, target, args);
}

System::Object* CallOnLevel(const char* method)
{
    System::Object* level = LevelManager();
    if (level == nullptr)
        return nullptr;
    // Searched on the class of the living object, so a method declared in a derived level manager
    // is found too.
    const Managed::Method* found = Managed::FindMethod(Managed::GetObjectClass(level), method, 0, 0);
    return found != nullptr ? Managed::InvokeThrowing(found, level, nullptr) : nullptr;
}
} // namespace

Managed::Class* FindGameClass(const char* className)
{
    return Managed::FindClassInAnyImage("", className);
}

const Managed::Method* FindGameMethod(const char* className, const char* method, int argumentCount)
{
    MethodCacheStore& cache = MethodCache();
    auto found = cache.methods.find(std::string_view(MethodKey(className, method, argumentCount)));
    if (found != cache.methods.end() && found->second != nullptr)
        return found->second;
    Managed::Class* klass = FindGameClass(className);
    const Managed::Method* resolved = klass != nullptr ? Managed::FindMethod(klass, method, argumentCount, 0) : nullptr;
    // Misses are not cached: a class may be registered later (tests add assemblies). The key
    // is written again: resolving may have looked up another method on this thread.
    if (resolved != nullptr)
        cache.methods.emplace(cache.arena.Keep(MethodKey(className, method, argumentCount)), resolved);
    return resolved;
}

bool CallBool(System::Object* target, const Managed::Method* method, void** args)
{
    return Unboxed<bool>(Managed::InvokeThrowing(method, target, args));
}

int32_t CallInt(System::Object* target, const Managed::Method* method, void** args)
{
    return Unboxed<int32_t>(Managed::InvokeThrowing(method, target, args));
}

float CallFloat(System::Object* target, const Managed::Method* method, void** args)
{
    return Unboxed<float>(Managed::InvokeThrowing(method, target, args));
}

// Unlike the typed calls above, this one accepts a null method, which lets ManagerInstance pass a
// lookup straight in.
System::Object* CallObject(System::Object* target, const Managed::Method* method, void** args)
{
    return method != nullptr ? Managed::InvokeThrowing(method, target, args) : nullptr;
}

namespace
{
// The number of living scopes and the remembered miss. Scopes can nest: with two, the count goes
// 1, 2, 1, 0, and the miss is forgotten only at 0, when the outermost ends.
int s_LevelSearchScopes = 0;
bool s_LevelSearchFoundNone = false;
} // namespace

LevelSearchScope::LevelSearchScope()
{
    ++s_LevelSearchScopes;
}

LevelSearchScope::~LevelSearchScope()
{
    if (--s_LevelSearchScopes == 0)
        s_LevelSearchFoundNone = false;
}

System::Object* LevelManager()
{
    // Only a miss is remembered, and only inside a scope; a manager that was found is asked for
    // again on the next call. One that appears after a remembered miss stays unseen until the
    // outermost scope ends.
    if (s_LevelSearchFoundNone)
        return nullptr;
    auto* level = reinterpret_cast<ZozezEngine::Object*>(GameBehaviour::get_LevelManager());
    const bool alive = ZozezEngine::IsAlive(level);
    if (!alive && s_LevelSearchScopes > 0)
        s_LevelSearchFoundNone = true;
    return alive ? level : nullptr;
}

Contraption* LevelRunningContraption()
{
    System::Object* level = LevelManager();
    const Managed::Method* getter = FindGameMethod("LevelManager", "get_ContraptionRunning", 0);
    // The cast goes through void* without a type check, so it rests on the getter returning a
    // Contraption or null.
    auto* running = static_cast<Contraption*>(
        static_cast<void*>(level != nullptr && getter != nullptr ? CallObject(level, getter) : nullptr));
    return ZozezEngine::IsAlive(running) ? running : nullptr;
}

bool HasLevelManager()
{
    return LevelManager() != nullptr;
}

// A 0 can be the manager's own state or stand for no manager; HasLevelManager tells the two apart.
int32_t LevelGameState()
{
    return Unboxed<int32_t>(CallOnLevel("get_GameState"));
}

bool LevelUsesColliderCopies()
{
    return Unboxed<bool>(CallOnLevel("get_UseColliderCopies"));
}

bool LevelMovesHeldCentralParts()
{
    return Unboxed<bool>(CallOnLevel("get_HoldCentralParts"));
}

bool LevelRequiresConnectedSupports()
{
    return Unboxed<bool>(CallOnLevel("get_RequiresConnectedSupports"));
}

// The script's getters have other names than these functions: the row count comes from get_CountA,
// the lowest x from get_CountB and the highest x from get_CountC.
int32_t LevelRowCount()
{
    return Unboxed<int32_t>(CallOnLevel("get_CountA"));
}

int32_t LevelMinX()
{
    return Unboxed<int32_t>(CallOnLevel("get_CountB"));
}

int32_t LevelMaxX()
{
    return Unboxed<int32_t>(CallOnLevel("get_CountC"));
}

bool LevelRequiresPartType36()
{
    return Unboxed<bool>(CallOnLevel("RequiresPartType36"));
}

bool LevelRequiresPartType42()
{
    return Unboxed<bool>(CallOnLevel("RequiresPartType42"));
}

void LevelSetGameState(int32_t state)
{
    System::Object* level = LevelManager();
    const Managed::Method* set =
        level != nullptr ? Managed::FindMethod(Managed::GetObjectClass(level), "SetGameState", 1, 0) : nullptr;
    if (set == nullptr)
        return;
    void* args[] = {&state};
    Managed::InvokeThrowing(set, level, args);
}

// Copies four floats straight from the record's memory, so its fields must be instance floats with
// exactly these names. The outputs are filled one by one: if "width" is missing, left and top have
// already been written, so the values count only when the result is true.
bool LevelBoundsRecord(float& left, float& top, float& width, float& height)
{
    System::Object* bounds = CallOnLevel("get_LevelBounds");
    if (bounds == nullptr)
        return false;
    Managed::Class* boundsClass = Managed::GetObjectClass(bounds);
    float* values[] = {&left, &top, &width, &height};
    const char* names[] = {"left", "top", "width", "height"};
    for (int i = 0; i < 4; ++i)
    {
        const Managed::Field* field = Managed::FindField(boundsClass, names[i]);
        if (field == nullptr || field->IsStatic())
            return false;
        std::memcpy(values[i], reinterpret_cast<const uint8_t*>(bounds) + field->m_Offset, sizeof(float));
    }
    return true;
}

// Raising here stops Contraption::Save before it can write progress under a null key.
System::String* LevelContraptionProgressKey()
{
    if (!HasLevelManager())
        Managed::RaiseNullReference();
    return static_cast<System::String*>(CallOnLevel("GetContraptionProgressKey"));
}

System::String* LevelContraptionSaveName()
{
    if (!HasLevelManager())
        Managed::RaiseNullReference();
    return static_cast<System::String*>(CallOnLevel("GetContraptionSaveName"));
}

namespace
{
// A local progress read through the named getter: (key, default, target, callback); the
// callback is for remote reads only.
template <class T> T ProgressGet(const char* getter, const char* key, T defaultValue)
{
    System::String* text = Managed::NewString(key);
    int32_t target = 1; // local
    // The runtime takes objects as the pointer itself and values by address, which is why text
    // goes in bare and the others with &. The order must match the getter's parameters. A null
    // result, as without the class, gives the caller's default.
    void* args[] = {text, &defaultValue, &target, nullptr};
    System::Object* result = CallOnManager("GameProgress", getter, 4, args);
    return result != nullptr ? Unboxed<T>(result) : defaultValue;
}
} // namespace

int32_t ProgressGetInt(const char* key, int32_t defaultValue)
{
    return ProgressGet<int32_t>("GetInt", key, defaultValue);
}

float ProgressGetFloat(const char* key, float defaultValue)
{
    return ProgressGet<float>("GetFloat", key, defaultValue);
}

void ProgressSetInt(System::String* key, int32_t value)
{
    int32_t target = 1; // local
    void* args[] = {key, &value, &target};
    CallOnManager("GameProgress", "SetInt", 3, args);
}

void ProgressSave()
{
    CallOnManager("GameProgress", "Save", 0, nullptr);
}

bool HasAchievementManager()
{
    return ManagerInstance("AchievementManager") != nullptr;
}

void ReportProgress(const char* id, double progress)
{
    System::String* text = Managed::NewString(id);
    void* args[] = {text, &progress};
    CallOnManager("AchievementManager", "ReportProgress", 2, args);
}

bool ReportIfReachedBy(const char* id, double progress, System::Object* target, const Managed::Method* method)
{
    // The delegate class, the method and the manager are checked before anything is allocated; if
    // one is missing, nothing is reported.
    Managed::Class* testClass = FindGameClass("ThresholdTest");
    if (testClass == nullptr || method == nullptr || !HasAchievementManager())
        return false;
    System::Delegate* test = Managed::CreateDelegate(testClass, target, method);
    void* args[] = {Managed::NewString(id), &progress, test};
    return CallBool(ManagerInstance("AchievementManager"), FindGameMethod("AchievementManager", "ReportIfReached", 3),
                    args);
}

bool ReportIfCountReached(const char* id, double progress, int32_t count)
{
    // The object carries the count into the delegate: with count 5, Reached(5) is true and
    // Reached(6) is false.
    auto* threshold = Managed::New<CountThreshold>();
    threshold->count = count;
    return ReportIfReachedBy(id, progress, threshold,
                             Managed::FindMethod(Managed::ClassOf<CountThreshold>(), "Reached", 1, 0));
}

// The ids must run from the highest tier down. With tiers of 50, 10 and 5 and a count of 12, the
// first is refused, the second is reported and the third is not offered.
void ReportHighestCountReached(const char* const* ids, int32_t idCount, int32_t count)
{
    for (int32_t i = 0; i < idCount; ++i)
        if (ReportIfCountReached(ids[i], 100.0, count))
            return;
}

bool DataTableFlag(const char* key)
{
    System::Object* table = ManagerInstance("DataTable");
    const Managed::Method* lookup = FindGameMethod("DataTable", "TryGetRecord", 1);
    if (table == nullptr || lookup == nullptr)
        return false;
    void* args[] = {Managed::NewString(key)};
    // A missing record leaves recordClass and then flag null, so the one test of flag below covers
    // an unknown key, a record without the field and a negative offset.
    System::Object* record = CallObject(table, lookup, args);
    Managed::Class* recordClass = record != nullptr ? Managed::GetObjectClass(record) : nullptr;
    const Managed::Field* flag = recordClass != nullptr ? Managed::FindField(recordClass, "flag") : nullptr;
    if (flag == nullptr || flag->m_Offset < 0)
        return false;
    // The offset is applied to the unboxed data here, while LevelBoundsRecord applies it to the
    // object's address.
    const auto* value = static_cast<const uint8_t*>(Managed::Unbox(record, recordClass));
    return value[flag->m_Offset] != 0;
}

bool GameFlowIsInLevel()
{
    System::Object* flow = ManagerInstance("GameFlow");
    const Managed::Method* inLevel = FindGameMethod("GameFlow", "get_IsInLevel", 0);
    return flow != nullptr && inLevel != nullptr && CallBool(flow, inLevel);
}

int32_t GameFlowGameState()
{
    System::Object* flow = ManagerInstance("GameFlow");
    const Managed::Method* state = FindGameMethod("GameFlow", "get_GameState", 0);
    return flow != nullptr && state != nullptr ? CallInt(flow, state) : 0;
}

// The class is searched for on each call, as only methods are cached; a loop over many parts
// repeats that search.
ZozezEngine::Component* FamilyComponent(ZozezEngine::Component* owner, const char* className)
{
    Managed::Class* klass = FindGameClass(className);
    if (klass == nullptr || owner == nullptr)
        return nullptr;
    return owner->GetComponent(static_cast<System::Type*>(Managed::GetTypeObject(klass)));
}

bool IsFamilyInstance(System::Object* object, const char* className)
{
    Managed::Class* klass = FindGameClass(className);
    return klass != nullptr && object != nullptr && Managed::IsSubclassOf(Managed::GetObjectClass(object), klass);
}
} // namespace GameLinks
