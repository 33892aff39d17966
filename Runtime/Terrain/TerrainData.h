#pragma once
// TerrainData: the terrain asset (class 156). It owns the splat database, the tree store,
// the detail database and the heightmap, keeps the game objects that use it (the
// objects of enabled terrain components, ascending by instance identifier) and tells
// them of changes with "OnTerrainChanged". Main thread, except AfterRead, which may run
// on the loading thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeStore.h"

#include <set>
#include <string>

namespace Zozez
{
class GameObject;
}

// The integer argument of "OnTerrainChanged".
enum TerrainChangedFlags : int32_t
{
    HeightmapChanged = 1,
    TreesChanged = 2,
    PatchErrorsChanged = 4,
    FlushRenderers = 8,
    DirtyDetailsChanged = 16,
    DataDestroyed = 256,
};

class TerrainData : public NamedObject
{
    ZZ_OBJECT_CLASS(TerrainData, NamedObject)
public:
    explicit TerrainData(MemoryLabel label);
    // Tells the users DataDestroyed before any part goes.
    ~TerrainData() override;

    // Alphamaps, prototypes, tree data, users flushed, heightmap, base map; a mode with
    // bit 2 (prepared on the loading thread) refreshes the prototypes at once and only
    // uploads the base map built then.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // On the loading thread right after the read: AfterRead.
    void ThreadAwake() override;
    // The base map rebuilt without upload, the prototypes marked dirty and the atlas packed
    // from the preload list.
    void AfterRead();
    void CheckConsistency() override;

    bool AddUser(Zozez::GameObject* gameObject);
    int RemoveUser(Zozez::GameObject* gameObject);
    bool HasUser(Zozez::GameObject* gameObject) const;
    const std::set<int32_t>& GetUsers() const { return m_Users; }
    // Sends "OnTerrainChanged" to every user that still resolves, in ascending order.
    void NotifyUsers(int32_t flags);

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeStore& GetTreeStore() { return m_TreeStore; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    // Empty text when the loaded data is usable, else what is wrong with it: the heightmap
    // side 16 * 2^levels + 1 with its patch arrays, the detail patch grid and layers, the
    // atlas preload list, the alphamap list and resolutions, at most 128 splats.
    std::string Validate() const;
    // Whether the last read refused the data.
    bool WasRefused() const { return m_Refused; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Name", "m_SplatDatabase", "m_DetailDatabase", "m_Heightmap".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // After every read: a bad asset is emptied and logged (see Validate); the base map and
    // prototypes are marked stale.
    void RefuseInvalidRead();
    // Drops every part's content after a refused read.
    void ClearContent();

    SplatDatabase m_SplatDatabase;
    TreeStore m_TreeStore;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<int32_t> m_Users;
    bool m_Refused = false;
};
