#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Mono/ScriptFieldSerialization.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Utilities/MurmurHash.h"
#include "foundation/Allocator/ThreadKept.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Image.h"

#include <cstdio>
#include <iterator>
#include <mutex>
#include <utility>

namespace
{
// Script errors found while building a record are reported against this file.
constexpr const char* kScriptCacheLogFile = "Runtime/Mono/MonoScriptCache.cpp";
constexpr uint32_t kScriptCacheKeySeed = 0xd00dd00d;

enum class MessageCheck
{
    NoParameters,         // no parameters, not a coroutine
    StartLike,            // no parameters; a coroutine is left to the coroutine entry silently
    CoroutineAllowed,     // no parameters; either return type
    RenderImage,          // RenderTexture, RenderTexture
    SerializeNetworkView, // BitStream [, NetworkMessageInfo]
    NetworkInstantiate,   // NetworkMessageInfo
    AudioFilterRead,      // float[], int
};

struct CommonMessage
{
    const char* name;
    MessageCheck check;
};

constexpr CommonMessage kCommonMessages[] = {
    {"Update", MessageCheck::NoParameters},
    {"LateUpdate", MessageCheck::NoParameters},
    {"FixedUpdate", MessageCheck::NoParameters},
    {"Awake", MessageCheck::NoParameters},
    {"Start", MessageCheck::StartLike},
    {"Main", MessageCheck::StartLike},
    {"OnRenderObject", MessageCheck::NoParameters},
    {"OnEnable", MessageCheck::NoParameters},
    {"OnDisable", MessageCheck::NoParameters},
    {"OnDisableINTERNAL", MessageCheck::NoParameters},
    {"Start", MessageCheck::CoroutineAllowed},
    {"Main", MessageCheck::CoroutineAllowed},
    {"OnRenderImage", MessageCheck::RenderImage},
    {"OnDrawGizmos", MessageCheck::NoParameters},
    {"OnGUI", MessageCheck::NoParameters},
    {"OnValidate", MessageCheck::NoParameters},
    {"OnSerializeNetworkView", MessageCheck::SerializeNetworkView},
    {"OnNetworkInstantiate", MessageCheck::NetworkInstantiate},
    {"OnDestroy", MessageCheck::NoParameters},
    {"OnAudioFilterRead", MessageCheck::AudioFilterRead},
    {"OnDidApplyAnimationProperties", MessageCheck::NoParameters},
};
static_assert(std::size(kCommonMessages) == kCommonScriptMessageCount, "one row per common message");

struct BuildContext
{
    MonoManager* manager;
    MonoScriptCache* cache;
    const std::string& className;
    int32_t contextInstanceID;
    int32_t managerInstanceID;
};

void LogScriptError(const BuildContext& context, const std::string& text, int line)
{
    context.cache->buildLogged = true;
    LogToConsole(text.c_str(), 0, kScriptCacheLogFile, line, kLogScriptCacheReport, context.contextInstanceID,
                 context.managerInstanceID);
}

ScriptingClassPtr CoreClass(const char* nameSpace, const char* name)
{
    return Managed::FindClass(Managed::GetCoreLibrary(), nameSpace, name);
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int index)
{
    ScriptingTypePtr type = scripting_method_get_nth_argumenttype(method, index);
    return type != nullptr ? type->m_Class : nullptr;
}

std::string DisplayClassName(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return std::string();
    if (klass->IsArray() && klass->m_ElementClass != nullptr)
        return klass->m_ElementClass->m_Name + "[]";
    return klass->m_Name;
}

bool CheckMessageParameters(const BuildContext& context, ScriptingMethodPtr method,
                            std::initializer_list<ScriptingClassPtr> expected)
{
    const int expectedCount = static_cast<int>(expected.size());
    if (method->ParameterCount() != expectedCount)
    {
        char prefix[1024];
        std::snprintf(prefix, sizeof(prefix), "Script error (%s): %s.\n", context.className.c_str(),
                      method->m_Name.c_str());
        char text[1280];
        std::snprintf(text, sizeof(text), "%sThe function must have exactly %i parameters.\n%s", prefix, expectedCount,
                      "The function will be ignored.");
        LogScriptError(context, text, __LINE__);
        return false;
    }
    ScriptingClassPtr objectClass = CoreClass("System", "Object");
    int index = 0;
    for (ScriptingClassPtr wanted : expected)
    {
        ScriptingClassPtr parameter = ParameterClass(method, index++);
        const bool accepted = parameter != nullptr && (parameter == objectClass ||
                                                       (wanted != nullptr && Managed::IsSubclassOf(wanted, parameter)));
        if (accepted)
            continue;
        std::string text = "Script error(" + context.className + "): " + method->m_Name + ".\n" +
                           "The function parameters have to be of type: ";
        int position = 0;
        for (ScriptingClassPtr name : expected)
        {
            if (position++ > 0)
                text += " and ";
            text += DisplayClassName(name);
        }
        text += ".\nThe function will be ignored.";
        LogScriptError(context, text, __LINE__);
        return false;
    }
    return true;
}

// Keeps or drops one common message method; true to keep.
bool CheckCommonMessage(const BuildContext& context, const CommonMessage& message, ScriptingMethodPtr method)
{
    const CommonScriptingClasses& common = context.manager->GetCommonClasses();
    switch (message.check)
    {
    case MessageCheck::RenderImage:
        return CheckMessageParameters(context, method, {common.renderTexture, common.renderTexture});
    case MessageCheck::SerializeNetworkView:
        if (method->ParameterCount() == 1)
            return CheckMessageParameters(context, method, {common.bitStream});
        return CheckMessageParameters(context, method, {common.bitStream, common.networkMessageInfo});
    case MessageCheck::NetworkInstantiate:
        return CheckMessageParameters(context, method, {common.networkMessageInfo});
    case MessageCheck::AudioFilterRead:
        return CheckMessageParameters(context, method, {common.floatArray, CoreClass("System", "Int32")});
    default:
        break;
    }
    if (method->ParameterCount() != 0)
    {
        LogScriptError(context,
                       "Script error (" + context.className + "): " + message.name + "() can not take parameters.",
                       __LINE__);
        return false;
    }
    ScriptingClassPtr enumerator = CoreClass("System.Collections", "IEnumerator");
    const bool isCoroutine =
        method->m_ReturnType != nullptr && method->m_ReturnType->m_Class == enumerator && enumerator != nullptr;
    if (!isCoroutine || message.check == MessageCheck::CoroutineAllowed)
        return true;
    if (message.check == MessageCheck::StartLike)
        return false;
    LogScriptError(context, "Script error (" + context.className + "): " + message.name + "() can not be a coroutine.",
                   __LINE__);
    return false;
}

bool CheckEngineMessageMethod(const BuildContext& context, const MessageIdentifier& message, ScriptingMethodPtr method)
{
    const std::string head = std::string("Script error: ") + message.messageName + "\n";
    const char* tail = "The message will be ignored.";
    const int parameterCount = method->ParameterCount();
    if (parameterCount >= 2)
    {
        LogScriptError(context, head + "The message must have 0 or 1 parameters.\n" + tail, __LINE__);
        return false;
    }
    if (parameterCount == 0)
        return true;
    const int32_t code = message.parameterClassID;
    if (code == kMessageNoArgument)
    {
        LogScriptError(context, head + "The message may not have any parameters.\n" + tail, __LINE__);
        return false;
    }
    ScriptingClassPtr parameter = ParameterClass(method, 0);
    std::string typeName = message.scriptParamName != nullptr ? message.scriptParamName : "";
    if (message.scriptParamName != nullptr && parameter != nullptr &&
        parameter ==
            scripting_class_from_name(context.manager->GetScriptImage(0), "ZozezEngine", message.scriptParamName))
        return true;
    if (parameter != nullptr && parameter == CoreClass("System", "Object"))
        return true;
    switch (code)
    {
    case kMessageCollision2D:
        typeName = "Collision2D";
        if (parameter != nullptr &&
            parameter == context.manager->FindScriptingClass(kEngineAssemblyFileName, "ZozezEngine", "Collision2D"))
            return true;
        break;
    case kMessageCollision:
        typeName = "Collision";
        if (parameter != nullptr &&
            parameter == context.manager->FindScriptingClass(kEngineAssemblyFileName, "ZozezEngine", "Collision"))
            return true;
        break;
    case kMessageScriptObject:
        return true;
    case kMessageInt:
        if (parameter == CoreClass("System", "Int32"))
            return true;
        break;
    case kMessageBool:
        if (parameter == CoreClass("System", "Boolean"))
            return true;
        break;
    case kMessageFloat:
        if (parameter == CoreClass("System", "Single"))
            return true;
        break;
    default:
        if (code > 0 && code < kMessageInt)
        {
            typeName = ClassIDToString(code);
            const int32_t parameterClassID = context.manager->EngineClassIDForScriptingClass(parameter);
            if (parameterClassID != -1 && IsDerivedFrom(parameterClassID, code))
                return true;
        }
        break;
    }
    LogScriptError(context, head + "This message parameter has to be of type: " + typeName + "\n" + tail, __LINE__);
    return false;
}

// A level change frees the records of the classes it unloads and a later level builds them
// again. A freed record whose build logged nothing waits whole, with its method table, name
// map and field commands, for the next build of its class (the most recently freed 256);
// the others, and those pushed out, leave their record, with its method table's room, and
// their name map's nodes, with their names' room, to the next records built. Records are
// built on the main and the loading thread and freed on either, so the lists take a lock.
using ScriptCacheMethodNode = decltype(MonoScriptCache::methodsByName)::node_type;
constexpr size_t kMostSpareRecords = 256;
constexpr size_t kMostSpareNodes = 16384;
constexpr size_t kMostKeptRecords = 256;

struct ScriptCacheSpares
{
    ScriptCacheSpares() { kept.reserve(kMostKeptRecords); }
    std::mutex lock;
    std::vector<MonoScriptCache*> records;
    std::vector<ScriptCacheMethodNode> nodes;
    std::vector<MonoScriptCache*> kept; // whole records, the oldest first
    // Records of an earlier round may name classes that are gone: never kept.
    uint32_t round = 0;
};

// Never destroyed: records may still be released while the program's statics go.
ScriptCacheSpares& SpareScriptCacheStorage()
{
    static ScriptCacheSpares* spares = new ScriptCacheSpares();
    return *spares;
}

// The kept whole record of the class, taken out of the list; null when none waits.
MonoScriptCache* TakeKeptScriptCache(uint32_t key, ScriptingClassPtr klass, size_t methodCount)
{
    ScriptCacheSpares& spares = SpareScriptCacheStorage();
    std::lock_guard<std::mutex> guard(spares.lock);
    for (size_t i = spares.kept.size(); i-- > 0;)
    {
        MonoScriptCache* record = spares.kept[i];
        if (record->key != key || record->klass != klass)
            continue;
        spares.kept.erase(spares.kept.begin() + static_cast<std::ptrdiff_t>(i));
        // Built before a message was registered: built again.
        if (IsValidScriptType(record->scriptType) && record->methods.size() != methodCount)
        {
            spares.kept.push_back(record);
            return nullptr;
        }
        return record;
    }
    return nullptr;
}

MonoScriptCache* NewScriptCacheRecord()
{
    ScriptCacheSpares& spares = SpareScriptCacheStorage();
    {
        std::lock_guard<std::mutex> guard(spares.lock);
        if (!spares.records.empty())
        {
            MonoScriptCache* record = spares.records.back();
            spares.records.pop_back();
            record->storageRound = spares.round;
            return record;
        }
    }
    MonoScriptCache* record = new MonoScriptCache();
    std::lock_guard<std::mutex> guard(spares.lock);
    record->storageRound = spares.round;
    return record;
}

// Enters the method under its name unless the name is there, in a spare node when one waits.
void InsertScriptCacheMethod(MonoScriptCache& cache, const ScriptingMethod& method, std::vector<ScriptCacheMethodNode>& nodes)
{
    const std::string& name = method.monoMethod->m_Name;
    if (nodes.empty())
    {
        cache.methodsByName.try_emplace(ScriptCacheMethodName(name.data(), name.size()), method);
        return;
    }
    ScriptCacheMethodNode node = std::move(nodes.back());
    nodes.pop_back();
    node.key().assign(name.data(), name.size());
    node.mapped() = method;
    auto inserted = cache.methodsByName.insert(std::move(node));
    if (!inserted.inserted)
        nodes.push_back(std::move(inserted.node));
}

void FillMethodTable(const BuildContext& context)
{
    MonoScriptCache& cache = *context.cache;
    thread_local std::vector<ScriptingMethod> methods;
    methods.clear();
    CollectScriptingMethods(cache.klass, methods, kScriptingMethodFilterNoStatic);
    thread_local std::vector<ScriptCacheMethodNode> nodes;
    {
        ScriptCacheSpares& spares = SpareScriptCacheStorage();
        std::lock_guard<std::mutex> guard(spares.lock);
        while (nodes.size() < methods.size() && !spares.nodes.empty())
        {
            nodes.push_back(std::move(spares.nodes.back()));
            spares.nodes.pop_back();
        }
    }
    for (const ScriptingMethod& method : methods)
        InsertScriptCacheMethod(cache, method, nodes);
    if (!nodes.empty())
    {
        ScriptCacheSpares& spares = SpareScriptCacheStorage();
        std::lock_guard<std::mutex> guard(spares.lock);
        for (ScriptCacheMethodNode& node : nodes)
            spares.nodes.push_back(std::move(node));
        nodes.clear();
    }

    const MessageRegistry* registry = GetMessageRegistryPtr();
    const int32_t messageCount = registry != nullptr ? registry->GetMessageCount() : 0;
    cache.methods.assign(static_cast<size_t>(kCommonScriptMessageCount + messageCount), kScriptingMethodNull);

    for (int index = 0; index < kCommonScriptMessageCount; ++index)
    {
        const CommonMessage& message = kCommonMessages[index];
        const ScriptingMethod method = cache.FindMethod(message.name);
        if (method && CheckCommonMessage(context, message, method.monoMethod))
            cache.methods[static_cast<size_t>(index)] = method;
    }
    for (int32_t messageID = 0; messageID < messageCount; ++messageID)
    {
        const MessageIdentifier* message = registry->GetMessage(messageID);
        if (message == nullptr || (message->options & MessageIdentifier::kSendToScripts) == 0)
            continue;
        const ScriptingMethod method = cache.FindMethod(message->messageName);
        if (method && CheckEngineMessageMethod(context, *message, method.monoMethod))
            cache.methods[static_cast<size_t>(kCommonScriptMessageCount + messageID)] = method;
    }
}

// Gives the record's storage to the spare lists; the caller holds their lock.
void ScrapScriptCache(ScriptCacheSpares& spares, MonoScriptCache* cache)
{
    FreeScriptFieldCommandCache(cache->fieldCommandCache);
    cache->fieldCommandCache = nullptr;
    while (!cache->methodsByName.empty() && spares.nodes.size() < kMostSpareNodes)
        spares.nodes.push_back(cache->methodsByName.extract(cache->methodsByName.begin()));
    if (spares.records.size() >= kMostSpareRecords)
    {
        delete cache;
        return;
    }
    cache->methodsByName.clear();
    cache->methods.clear();
    cache->refCount.store(1);
    cache->klass = nullptr;
    cache->scriptType = kScriptTypeNotInitialized;
    cache->key = 0;
    cache->registered = false;
    cache->buildLogged = false;
    spares.records.push_back(cache);
}

void DestroyScriptCache(MonoScriptCache* cache)
{
    ScriptCacheSpares& spares = SpareScriptCacheStorage();
    std::lock_guard<std::mutex> guard(spares.lock);
    if (!kKeepFreedBlocks || cache->klass == nullptr || cache->buildLogged || cache->storageRound != spares.round)
    {
        ScrapScriptCache(spares, cache);
        return;
    }
    // Field commands whose build logged are built again with their message.
    if (ScriptFieldCommandCacheLogged(cache->fieldCommandCache))
    {
        FreeScriptFieldCommandCache(cache->fieldCommandCache);
        cache->fieldCommandCache = nullptr;
    }
    if (spares.kept.size() >= kMostKeptRecords)
    {
        MonoScriptCache* oldest = spares.kept.front();
        spares.kept.erase(spares.kept.begin());
        ScrapScriptCache(spares, oldest);
    }
    cache->refCount.store(1);
    cache->registered = false;
    spares.kept.push_back(cache);
}
} // namespace

namespace
{
// Blocks of one size class, carved from one block made at the first request of the class.
struct ScriptCacheArena
{
    ScriptCacheArena(size_t slotBytes, size_t slotCount) : slot(slotBytes), slots(slotCount) {}
    const size_t slot;  // bytes a block
    const size_t slots; // blocks in all
    std::mutex lock;
    unsigned char* block = nullptr;
    size_t used = 0;
    void* freed = nullptr; // a list through the blocks' first word

    bool Holds(const void* memory) const
    {
        const auto* bytes = static_cast<const unsigned char*>(memory);
        return block != nullptr && bytes >= block && bytes < block + slot * slots;
    }
};

// The name maps' names by length (up to 31, 47 and 63 bytes), their nodes and the script
// manager's map nodes; about 2.3 MiB in all, each class's block made at its first request.
constexpr size_t kScriptCacheArenaCount = 5;

// Never destroyed: records may still be released while the program's statics go.
ScriptCacheArena* TheScriptCacheArenas()
{
    static ScriptCacheArena* arenas = new ScriptCacheArena[kScriptCacheArenaCount]{
        {32, 8192}, {48, 4096}, {64, 4096}, {96, 16384}, {128, 1024}};
    return arenas;
}

// The arena of the smallest class that holds size bytes; null past the largest.
ScriptCacheArena* ScriptCacheArenaFor(size_t size)
{
    ScriptCacheArena* arenas = TheScriptCacheArenas();
    for (size_t i = 0; i < kScriptCacheArenaCount; ++i)
        if (size <= arenas[i].slot)
            return &arenas[i];
    return nullptr;
}
} // namespace

void* TakeScriptCacheBlock(size_t size)
{
    if (kKeepFreedBlocks)
    {
        if (ScriptCacheArena* arena = ScriptCacheArenaFor(size))
        {
            std::lock_guard<std::mutex> guard(arena->lock);
            if (void* block = arena->freed)
            {
                arena->freed = *static_cast<void**>(block);
                return block;
            }
            if (arena->block == nullptr)
                arena->block = static_cast<unsigned char*>(::operator new(arena->slot * arena->slots));
            if (arena->used < arena->slots)
                return arena->block + arena->slot * arena->used++;
        }
    }
    return ::operator new(size);
}

void GiveScriptCacheBlock(void* block, size_t size) noexcept
{
    if (kKeepFreedBlocks)
    {
        if (ScriptCacheArena* arena = ScriptCacheArenaFor(size))
        {
            std::lock_guard<std::mutex> guard(arena->lock);
            if (arena->Holds(block))
            {
                *static_cast<void**>(block) = arena->freed;
                arena->freed = block;
                return;
            }
        }
    }
    ::operator delete(block, size);
}

std::string ScriptTypeMessage(int32_t type, const char* className)
{
    const char* format = nullptr;
    switch (type)
    {
    case kScriptTypeNotInitialized:
        format = "The class named '%s' is not yet initialized!";
        break;
    case kScriptTypeClassNotDerived:
        format = "The class named '%s' is not derived from MonoBehaviour or ScriptableObject!";
        break;
    case kScriptTypeClassDoesNotExist:
        format = "The class named '%s' does not exist!";
        break;
    case kScriptTypeClassIsAbstract:
        format = "The class named '%s' is abstract. The script class can't be abstract!";
        break;
    case kScriptTypeClassIsInterface:
        format = "The class named '%s' is an interface. The script can't be an interface!";
        break;
    case kScriptTypeClassIsGeneric:
        format = "The class named '%s' is generic. Generic MonoBehaviours are not supported!";
        break;
    case kScriptTypeClassNotFound:
        return "The referenced script on this Behaviour is missing!";
    default:
        return std::string();
    }
    const std::string name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    char text[1024];
    std::snprintf(text, sizeof(text), format, name.c_str());
    return text;
}

const char* GetCommonScriptMessageName(int index)
{
    if (index < 0 || index >= kCommonScriptMessageCount)
        return "";
    return kCommonMessages[index].name;
}

ScriptingMethod MonoScriptCache::FindMethod(const char* name) const
{
    auto it = methodsByName.find(name);
    return it != methodsByName.end() ? it->second : kScriptingMethodNull;
}

std::string MakeScriptCacheKeyText(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return "ClassNotFound";
    return std::string(Managed::GetAssemblyName(klass)) + ":" + klass->m_Namespace + ":" + klass->m_Name;
}

uint32_t MakeScriptCacheKey(ScriptingClassPtr klass)
{
    // The same text as MakeScriptCacheKeyText, in a buffer kept per thread: every cloned
    // script looks its cache up by this key.
    thread_local std::string text;
    if (klass == nullptr)
        text.assign("ClassNotFound");
    else
    {
        text.assign(Managed::GetAssemblyName(klass));
        text.append(":").append(klass->m_Namespace).append(":").append(klass->m_Name);
    }
    return ComputeMurmurHash2(text.data(), text.size(), kScriptCacheKeySeed);
}

MonoScriptCache* BuildMonoScriptCache(ScriptingClassPtr klass, bool, int32_t contextInstanceID)
{
    MonoManager* manager = GetMonoManagerPtr();
    const uint32_t key = MakeScriptCacheKey(klass);
    if (manager != nullptr)
    {
        if (MonoScriptCache* existing = manager->FindScriptCache(key, klass))
            return existing;
    }
    const MessageRegistry* registry = GetMessageRegistryPtr();
    const size_t methodCount =
        static_cast<size_t>(kCommonScriptMessageCount + (registry != nullptr ? registry->GetMessageCount() : 0));
    if (MonoScriptCache* kept = TakeKeptScriptCache(key, klass, methodCount))
        return kept;
    MonoScriptCache* cache = NewScriptCacheRecord();
    cache->klass = klass;
    cache->key = key;
    if (klass == nullptr)
    {
        cache->scriptType = kScriptTypeClassNotFound;
        return cache;
    }
    if (klass->IsAbstract())
    {
        cache->scriptType = kScriptTypeClassIsAbstract;
        return cache;
    }
    if (klass->m_IsGenericDefinition)
    {
        cache->scriptType = kScriptTypeClassIsGeneric;
        return cache;
    }
    ScriptingClassPtr monoBehaviour = nullptr;
    ScriptingClassPtr scriptableObject = nullptr;
    if (manager != nullptr)
    {
        monoBehaviour = manager->GetCommonClasses().monoBehaviour;
        scriptableObject = manager->GetCommonClasses().scriptableObject;
    }
    if (monoBehaviour != nullptr && Managed::IsSubclassOf(klass, monoBehaviour))
        cache->scriptType = kScriptTypeMonoBehaviourDerived;
    else if (scriptableObject != nullptr && Managed::IsSubclassOf(klass, scriptableObject))
        cache->scriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        cache->scriptType = kScriptTypeClassNotDerived;
        return cache;
    }
    BuildContext context{manager, cache, klass->m_Name, contextInstanceID, manager->GetInstanceID()};
    FillMethodTable(context);
    return cache;
}

void ReleaseSpareScriptCacheStorage()
{
    ScriptCacheSpares& spares = SpareScriptCacheStorage();
    std::lock_guard<std::mutex> guard(spares.lock);
    for (MonoScriptCache* record : spares.kept)
    {
        FreeScriptFieldCommandCache(record->fieldCommandCache);
        delete record;
    }
    spares.kept.clear();
    ++spares.round;
    for (MonoScriptCache* record : spares.records)
        delete record;
    spares.records.clear();
    spares.nodes.clear();
}

void AcquireScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    cache->refCount.fetch_add(1, std::memory_order_seq_cst);
    if (cache->registered)
        return;
    MonoManager* manager = GetMonoManagerPtr();
    if (manager != nullptr)
        manager->RegisterScriptCache(cache);
    // The reference a new record starts with belongs to the map; without one it is dropped.
    if (!cache->registered)
        cache->refCount.fetch_sub(1, std::memory_order_seq_cst);
}

void ReleaseScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    const int32_t remaining = cache->refCount.fetch_sub(1, std::memory_order_seq_cst) - 1;
    if (remaining == 0)
    {
        DestroyScriptCache(cache);
        return;
    }
    if (remaining == 1 && cache->registered)
    {
        if (MonoManager* manager = GetMonoManagerPtr())
            manager->ReleaseScriptCache(cache);
    }
}
