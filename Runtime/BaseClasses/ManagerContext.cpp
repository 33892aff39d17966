/*
 * Finds, creates and destroys the engine's managers and records them in one shared context of
 * numbered slots. The class identifiers must be looked up first, because the loading, validating
 * and refilling passes match managers to slots through them and treat -1 as a class that doesn't
 * exist. At start-up the managers come from a file, with code-made ones filling gaps, and
 * validation then rebuilds the slots from the live objects. A level change goes through the
 * destroy and reset functions instead. The slots are plain pointers, and storing into one neither
 * creates nor destroys a manager.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/KeptWork.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/SceneHooks.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

namespace
{
// The position is the slot number, so the order must follow ManagerContext::Slot: "BuildSettings"
// is entry 10, the value of kBuildSettings. A swapped pair would look up the wrong class for both
// slots.
constexpr const char* kManagerSlotClassNames[ManagerContext::kManagerCount] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
    "GraphicsSettings", "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings",
    "QualitySettings", "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshLayers",
    "Physics2DSettings", "SceneSettings", "RenderSettings", "HaloManager", "LightmapSettings",
    "NavMeshSettings",
};
static_assert(std::size(kManagerSlotClassNames) == ManagerContext::kManagerCount, "one class name per slot");

// Preloaded before graphics start-up, in this order.
constexpr int kPreloadedSlots[] = {ManagerContext::kPlayerSettings, ManagerContext::kInputManager,
                                   ManagerContext::kBuildSettings, ManagerContext::kGraphicsSettings,
                                   ManagerContext::kQualitySettings};

ManagerContext s_ManagerContext;

// The global managers of a file, sorted by class identifier.
std::vector<FileObjectEntry> CollectFileManagers(const char* path)
{
    // A null path, an absent hook or a failed listing gives an empty result, which callers see as
    // a file without managers.
    std::vector<FileObjectEntry> objects;
    const PersistenceHooks& hooks = GetPersistenceHooks();
    if (hooks.listFileObjects == nullptr || path == nullptr || !hooks.listFileObjects(path, objects))
        return {};
    std::vector<FileObjectEntry> managers;
    for (const FileObjectEntry& entry : objects)
        if (IsDerivedFrom(entry.classID, kClassIDGlobalGameManager))
            managers.push_back(entry);
    // FindFileManager searches by halving, so it depends on this order.
    std::sort(managers.begin(), managers.end(),
              [](const FileObjectEntry& a, const FileObjectEntry& b) { return a.classID < b.classID; });
    return managers;
}

// Returns null both when the class has no entry and when the entry's identifier yields no object.
// The class must match exactly; a derived class is not accepted.
Object* FindFileManager(const std::vector<FileObjectEntry>& managers, int32_t classID)
{
    auto it = std::lower_bound(managers.begin(), managers.end(), classID,
                               [](const FileObjectEntry& e, int32_t id) { return e.classID < id; });
    // lower_bound stops at the first identifier not below the wanted one: searching 6 in {1, 5, 9}
    // stops at 9, so equality still has to be checked.
    if (it == managers.end() || it->classID != classID)
        return nullptr;
    return PPtrToObject(it->instanceID);
}

// Stands in for a manager that was not loaded. Reset comes before the awake call, so the awake
// code runs on reset values. Null when the class cannot be produced, and callers store that null
// in the slot.
Object* CreateManagerFromCode(int32_t classID)
{
    Object* manager = Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeFromLoad(kAwakeCreatedFromCode);
    manager->SetName(ClassIDToString(classID));
    return manager;
}
} // namespace

const char* ManagerContext::GetSlotClassName(int slot)
{
    return (slot >= 0 && slot < kManagerCount) ? kManagerSlotClassNames[slot] : "";
}

// Until this has run every identifier is -1: preloading then fails at its first slot and
// validation leaves every slot null.
void ManagerContext::InitializeClassIDs()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        s_ManagerContext.m_ManagerClassIDs[slot] = ClassNameToID(kManagerSlotClassNames[slot]);
}

ManagerContext& GetManagerContext()
{
    return s_ManagerContext;
}

Object* GetManagerFromContext(int slot)
{
    ZZ_FAIL_COND_V(slot < 0 || slot >= ManagerContext::kManagerCount, nullptr, "Manager slots are 0...21");
    return s_ManagerContext.m_Managers[slot];
}

bool IsManagerLoaded(int slot)
{
    return GetManagerFromContext(slot) != nullptr;
}

// Replaces only the pointer; the manager that was in the slot is not destroyed. Null empties the
// slot.
void SetManagerInContext(int slot, Object* manager)
{
    ZZ_FAIL_COND(slot < 0 || slot >= ManagerContext::kManagerCount, "Manager slots are 0...21");
    s_ManagerContext.m_Managers[slot] = manager;
}

// Stops at the first manager that is missing or of the wrong class, so the slots later in the list
// keep what they held. An unknown class counts as missing.
void PreloadGlobalManagers(const char* path, std::string& error)
{
    error.clear();
    const std::vector<FileObjectEntry> managers = CollectFileManagers(path);
    for (int i = 0; i < static_cast<int>(std::size(kPreloadedSlots)); ++i)
    {
        const int slot = kPreloadedSlots[i];
        const int32_t classID = s_ManagerContext.m_ManagerClassIDs[slot];
        Object* manager = classID != -1 ? FindFileManager(managers, classID) : nullptr;
        s_ManagerContext.m_Managers[slot] = manager;
        if (manager == nullptr || !IsDerivedFrom(manager->GetClassID(), classID))
        {
            char text[128];
            // Both numbers are reported because they differ: a missing BuildSettings gives slot 10
            // with i=2, its place in the preload list.
            std::snprintf(text, sizeof(text), "Could..... not preload global game manager #%i   i=%i", slot, i);
            error = text;
            return;
        }
    }
}

void PlayerLoadGlobalManagers(const char* path, std::string& error)
{
    error.clear();
    const std::vector<FileObjectEntry> managers = CollectFileManagers(path);
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const int32_t classID = s_ManagerContext.m_ManagerClassIDs[slot];
        if (classID == -1)
        {
            s_ManagerContext.m_Managers[slot] = nullptr;
            continue;
        }
        // Null here covers a class absent from the file as well as an entry that could not be
        // turned into an object; either way a manager is made from code.
        Object* manager = FindFileManager(managers, classID);
        if (manager == nullptr)
        {
            manager = CreateManagerFromCode(classID);
            ConsolePrintf("Loading manager failed, creating from code %d\n", classID);
        }
        s_ManagerContext.m_Managers[slot] = manager;
    }

    std::string validation;
    // This pass clears and refills all slots from the live objects, level slots included, so what
    // the loop above stored lasts only if the object is found there.
    ValidateGlobalManagers(validation);
    if (!validation.empty())
    {
        error = "PlayerLoadGlobalManagers: " + validation + "\n";
        return;
    }
    // Reached only when validation reported nothing.
    ReserveStartupInstanceIDRanges();
}

// Appends to error without clearing it, so callers pass an empty string to learn about this pass
// alone. Derived classes count as matches, unlike in ResetManagerContextFromLoaded.
void ValidateGlobalManagers(std::string& error)
{
    std::vector<Object*> live;
    Object::FindAllDerivedObjects(kClassIDGameManager, &live, false);
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        s_ManagerContext.m_Managers[slot] = nullptr;
        const int32_t classID = s_ManagerContext.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (Object* manager : live)
        {
            if (IsDerivedFrom(manager->GetClassID(), classID))
            {
                found = manager;
                ++count;
            }
        }
        const bool global = slot < ManagerContext::kGlobalManagerCount;
        // Only a single match fills the slot. Two live TimeManagers leave slot 7 null and add "
        // Too many instances of TimeManager"; for a level slot (17 to 21), none or several leave
        // it null without a message.
        if (count == 1)
            s_ManagerContext.m_Managers[slot] = found;
        else if (count == 0 && global)
            error += std::string(" Missing ") + ClassIDToString(classID);
        else if (count > 1 && global)
            error += std::string(" Too many instances of ") + ClassIDToString(classID);
    }
}

void DestroyLevelManagers()
{
    // Kept per thread and nesting depth: a manager's destruction may destroy the managers again.
    KeptWork<std::vector<int32_t>> levelManagers;
    for (Object* manager : s_ManagerContext.m_Managers)
        if (manager && IsDerivedFrom(manager->GetClassID(), kClassIDLevelGameManager))
            levelManagers->push_back(manager->GetInstanceID());
    // Identifiers are kept instead of pointers because destroying one manager may take another
    // with it; that one's lookup then gives null and it is skipped.
    for (int32_t instanceID : *levelManagers)
        if (Object* manager = Object::IDToPointer(instanceID))
            DestroyObjectThroughHooks(manager);
}

void ResetManagerContextFromLoaded(const int32_t* loadedManagerInstanceIDs, size_t count)
{
    // Work lists kept per thread and nesting depth (an awake may reset the context again).
    KeptWork<std::vector<int32_t>> awaken;
    // The caller's array is copied, so sorting leaves it untouched.
    awaken->assign(loadedManagerInstanceIDs, loadedManagerInstanceIDs + count);
    std::sort(awaken->begin(), awaken->end());
    for (int32_t instanceID : *awaken)
        if (Object* manager = PPtrToObject(instanceID))
            manager->AwakeFromLoad(kAwakeLoadedThreaded);

    // The managers live before any slot is filled; a slot takes the lowest-addressed of its class.
    KeptWork<std::vector<Object*>> live;
    // Collected after the awake calls, so managers those calls created or destroyed are accounted
    // for. Managers made from code in the loop below are not in this list.
    Object::FindAllDerivedObjects(kClassIDGameManager, &*live, false);

    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        s_ManagerContext.m_Managers[slot] = nullptr;
        const int32_t classID = s_ManagerContext.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        Object* chosen = nullptr;
        size_t found = 0;
        for (Object* manager : *live)
        {
            if (manager->GetClassID() != classID)
                continue;
            ++found;
            // std::less gives a total order even for pointers to unrelated objects, which the
            // plain operator does not promise.
            if (chosen == nullptr || std::less<Object*>()(manager, chosen))
                chosen = manager;
        }
        if (found == 0)
        {
            // Applies to level slots as well as global ones, so a level without RenderSettings
            // still gets one.
            s_ManagerContext.m_Managers[slot] = CreateManagerFromCode(classID);
            continue;
        }
        if (found > 1)
        {
            // Duplicates are only logged; the extra managers stay alive outside the context.
            LogFormatted(kLogError, __LINE__, 0, "Multiple managers are loaded of type: %s", ClassIDToString(classID));
        }
        s_ManagerContext.m_Managers[slot] = chosen;
    }
}
