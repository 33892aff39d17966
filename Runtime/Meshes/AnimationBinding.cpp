/*
 * Keeps one process-wide cache that maps custom binding-type numbers to binding objects and holds
 * the property tables freed here. CreateAnimationBindingCache makes it, either from the runtime
 * set-up list or when a subsystem first needs it, and hooks a callback that drops the script
 * tables when a scene unloads. The class tables stay until ClearPropertyTables or the destructor
 * runs. Binding objects are stored as bare pointers and are not deleted here, so whoever registers
 * one must unregister it before freeing it.
 */
#include "Runtime/Meshes/AnimationBinding.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/RuntimeInitialize.h"

#include <algorithm>
#include <cstring>

namespace
{
AnimationBindingCache* g_Cache = nullptr;

bool IsCustomType(int32_t bindingType)
{
    return bindingType >= 0 && bindingType < AnimationBindingCache::kCustomBindingCount;
}
} // namespace

std::string IAnimationBinding::SerializedPropertyPathToCurveAttribute(Object*, const std::string&) const
{
    return std::string();
}

std::string IAnimationBinding::CurveAttributeToSerializedPath(const BoundCurve&) const
{
    return std::string();
}

AnimationBindingCache::AnimationBindingCache() : m_IsActiveHash(ComputeCRC32("m_IsActive", std::strlen("m_IsActive")))
{
}

AnimationBindingCache::~AnimationBindingCache()
{
    ClearPropertyTables();
}

void AnimationBindingCache::RegisterBinding(int32_t classID, int32_t bindingType, const IAnimationBinding* binding)
{
    if (!IsCustomType(bindingType))
        return;
    // An earlier pair for the same number stays in the list, so the search for its class has to
    // run from the back: after (137, 20) and then (95, 20) the answer is 95.
    m_RegisteredBindings.emplace_back(classID, bindingType);
    m_CustomBindings[bindingType] = binding;
}

void AnimationBindingCache::UnregisterBinding(int32_t bindingType)
{
    if (!IsCustomType(bindingType))
        return;
    m_CustomBindings[bindingType] = nullptr;
    // Drops replaced pairs of this number too; otherwise an older registration would come back
    // into force and GetCustomBindingClass would not return 0.
    std::erase_if(m_RegisteredBindings, [bindingType](const auto& entry) { return entry.second == bindingType; });
}

const IAnimationBinding* AnimationBindingCache::GetCustomBinding(int32_t bindingType) const
{
    // A number outside 0 to 24 gives null, the same answer as a number with no binding, so callers
    // need one test.
    return IsCustomType(bindingType) ? m_CustomBindings[bindingType] : nullptr;
}

int32_t AnimationBindingCache::GetCustomBindingClass(int32_t bindingType) const
{
    // The latest registration of the number is the one in force.
    for (auto entry = m_RegisteredBindings.rbegin(); entry != m_RegisteredBindings.rend(); ++entry)
        if (entry->second == bindingType)
            return entry->first;
    return 0;
}

void AnimationBindingCache::ClearScriptPropertyTables()
{
    // Each table is one block (header and entries).
    for (AnimationPropertyTable* table : m_ScriptTables)
        FreeWithLabel(table, kMemAnimation);
    // The pointers are dangling once the blocks are freed, so the list must be emptied before the
    // next clear.
    m_ScriptTables.clear();
}

void AnimationBindingCache::ClearPropertyTables()
{
    ClearScriptPropertyTables();
    for (AnimationPropertyTable*& table : m_ClassTables)
    {
        if (table != nullptr)
            FreeWithLabel(table, kMemAnimation);
        // The slot outlives its table; nulling it keeps a second clear from freeing the same block
        // twice.
        table = nullptr;
    }
}

AnimationBindingCache* GetAnimationBindingCache()
{
    return g_Cache;
}

void FlushScriptPropertyTables()
{
    if (g_Cache != nullptr)
        g_Cache->ClearScriptPropertyTables();
}

namespace
{
bool s_CleanupRegistered = false;
}

void RegisterAnimationBindingCache()
{
    if (s_CleanupRegistered)
        return;
    // Setting the flag here also keeps CreateAnimationBindingCache from registering the destroy
    // function a second time.
    s_CleanupRegistered = true;
    RegisterRuntimeInitializeAndCleanup(&s_CleanupRegistered, &CreateAnimationBindingCache,
                                        &DestroyAnimationBindingCache);
}

void CreateAnimationBindingCache()
{
    if (g_Cache != nullptr)
        return;
    // The player's start-up makes it before the classes register their bindings; made on
    // first use elsewhere (tools, tests), it is gone at shutdown all the same.
    if (!s_CleanupRegistered)
    {
        s_CleanupRegistered = true;
        RegisterRuntimeInitializeAndCleanup(&s_CleanupRegistered, nullptr, &DestroyAnimationBindingCache);
    }
    g_Cache = new AnimationBindingCache();
    GetGlobalCallbacks()[kGlobalCallbackDidUnloadScene].Register(&FlushScriptPropertyTables);
}

void DestroyAnimationBindingCache()
{
    if (g_Cache == nullptr)
        return;
    // Mirrors the Register call made on creation, so a cache made again later does not leave the
    // callback registered twice.
    GetGlobalCallbacks()[kGlobalCallbackDidUnloadScene].Unregister(&FlushScriptPropertyTables);
    delete g_Cache;
    g_Cache = nullptr;
}
