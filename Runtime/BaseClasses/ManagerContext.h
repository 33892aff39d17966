#pragma once
// The manager context: 22 fixed slots, each with the live manager of its class (or
// null) and the class identifier looked up from the slot's class name at start-up.
// Main thread.

#include <cstddef>
#include <cstdint>
#include <string>

class Object;

struct ManagerContext
{
    enum Slot : int
    {
        kPlayerSettings = 0,
        kInputManager,
        kTagManager,
        kAudioManager,
        kScriptMapper,
        kMonoManager,
        kGraphicsSettings,
        kTimeManager,
        kDelayedCallManager,
        kPhysicsManager,
        kBuildSettings,
        kQualitySettings,
        kResourceManager,
        kNetworkManager,
        kMasterServerInterface,
        kNavMeshLayers,
        kPhysics2DSettings,
        kGlobalManagerCount,
        kSceneSettings = kGlobalManagerCount,
        kRenderSettings,
        kHaloManager,
        kLightmapSettings,
        kNavMeshSettings,
        kManagerCount,
    };

    Object* m_Managers[kManagerCount] = {};
    int32_t m_ManagerClassIDs[kManagerCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    // The class name of each slot.
    static const char* GetSlotClassName(int slot);
    // Looks every slot's class name up in the class registry (-1 for an unknown name).
    static void InitializeClassIDs();
};

ManagerContext& GetManagerContext();
Object* GetManagerFromContext(int slot);
inline Object* GetManagerPtrFromContext(int slot) { return GetManagerFromContext(slot); }
bool IsManagerLoaded(int slot);
void SetManagerInContext(int slot, Object* manager);
inline void SetManagerPtrInContext(int slot, Object* manager) { SetManagerInContext(slot, manager); }

// Stores PlayerSettings, InputManager, BuildSettings, GraphicsSettings and QualitySettings
// from the file; error text empty on success.
void PreloadGlobalManagers(const char* path, std::string& error);
// Loads global slots 0-16 from the file, creating missing managers from code, validates
// them and reserves the identifier ranges; error text empty on success.
void PlayerLoadGlobalManagers(const char* path, std::string& error);
// Refills every slot from the live managers; appends " Missing X" / " Too many instances of X"
// for global slots.
void ValidateGlobalManagers(std::string& error);
// Destroys the live managers in the context that derive from LevelGameManager.
void DestroyLevelManagers();
// After a level's objects were registered: awakens the given managers (mode 3, ascending
// identifier), then fills every slot from the live managers by exact class, creating
// missing ones from code.
void ResetManagerContextFromLoaded(const int32_t* loadedManagerInstanceIDs, size_t count);
// The engine always runs as a player.
inline bool IsWorldPlaying() { return true; }
