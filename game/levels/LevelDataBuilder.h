#pragma once
// LevelDataBuilder: the component of a level scene that creates the level from its binary
// data: on Start it instantiates the base prefab, sets the ambient light, reads the level
// data asset, creates the tree of groups and prefab instances at their world poses, applies
// terrain-piece records to ground surfaces and object descriptions to instances, then
// unloads the data and deactivates its game object. get_IsBuilding is true only while the
// tree is created, so instances see it in their wake-up messages. A build that fails
// (unreadable data, a value beyond the level limits, a bad record) clears the flag, destroys
// what it made, logs one error naming the level and the byte offset, and tells the build
// failure handler the player installed. Main thread.

#include "game/core/AssetReference.h"
#include "game/levels/LevelData.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

class GroundSurface;
namespace ZozezEngine
{
class Mesh;
}

class LevelDataBuilder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelDataBuilder, ZozezEngine::MonoBehaviour);

public:
    using PrefabList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using ReferenceList = System::Collections::Generic::List<ZozezEngine::Object*>;
    using PrefabIndexMap = System::Collections::Generic::Dictionary<ZozezEngine::GameObject*, int32_t>;

    // GameFlow.RouteStartup takes it as the current level's name.
    ZZ_FIELD(System::String*, levelName);
    // Instantiated once before the data is read; may be null.
    ZZ_FIELD(ZozezEngine::GameObject*, basePrefab);
    // Kept for the level's scripts; building does not read it.
    ZZ_FIELD(ZozezEngine::Object*, spareObject);
    // Object nodes name their prefab by index.
    ZZ_FIELD(PrefabList*, prefabs);
    // Terrain pieces and descriptions name textures and other objects by index.
    ZZ_FIELD(ReferenceList*, references);
    // The text asset holding the level data.
    ZZ_FIELD(AssetReference*, levelData);
    // The root objects this build made, destroyed again when it fails.
    ZZ_PRIVATE_FIELD(PrefabList*, made);
    ZZ_PRIVATE_FIELD(bool, built);
    ZZ_STATIC_FIELD(bool, building);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Builds the level, once.
    void Start();
    ZZ_METHOD(Start);
    void Build();
    ZZ_METHOD(Build);
    // Creates the level from data bytes; false (logged) when the data or a record is bad,
    // with nothing of this build left in the scene.
    bool BuildFromBytes(Managed::Array<uint8_t>* bytes);
    ZZ_METHOD(BuildFromBytes);

    static bool get_IsBuilding() { return building; }
    ZZ_METHOD(get_IsBuilding);
    System::String* get_LevelName() { return levelName; }
    ZZ_METHOD(get_LevelName);
    void set_LevelName(System::String* value) { levelName = value; }
    ZZ_METHOD(set_LevelName);
    // The first text of the level data reference: the bundle it comes from.
    System::String* get_DataSourceName();
    ZZ_METHOD(get_DataSourceName);
    void set_BasePrefab(ZozezEngine::GameObject* value) { basePrefab = value; }
    ZZ_METHOD(set_BasePrefab);
    void set_SpareObject(ZozezEngine::Object* value) { spareObject = value; }
    ZZ_METHOD(set_SpareObject);
    void set_References(ReferenceList* value) { references = value; }
    ZZ_METHOD(set_References);
    void AddPrefab(ZozezEngine::GameObject* prefab);
    ZZ_METHOD(AddPrefab);
    void ClearPrefabs();
    ZZ_METHOD(ClearPrefabs);
    // Each prefab mapped to its index in the table.
    PrefabIndexMap* GetPrefabIndexMap();
    ZZ_METHOD(GetPrefabIndexMap);

    // Applies a terrain-piece record to an instance's ground surface.
    void BuildTerrainPiece(ZozezEngine::GameObject* instance, const TerrainPieceRecord& record);
    // A piece's fill mesh (texture coordinates from the surface's origin and tile size) or
    // outline mesh (alternate vertex colours, coordinates by running length), from the record
    // as read.
    static ZozezEngine::Mesh* ReadTerrainMesh(bool fillForm, const TerrainMeshRecord& record, GroundSurface* surface);
    // The closed wall along the fill outline on the instance's collider child.
    void BuildTerrainCollider(ZozezEngine::GameObject* instance, const TerrainMeshRecord& fill);
    void ReadDescription(ZozezEngine::GameObject* instance, const std::string& text);

    // The name used in log lines: the level name, else the game object's.
    std::string LevelLabel();

    // Called with the level's label after a failed build has been logged; the player's batch
    // runs end there, since nobody can play the empty level. Null (the default): the scene
    // stays as the failed build left it. Main thread, set at start-up.
    using BuildFailureHandler = void (*)(const std::string& level);
    static void SetBuildFailureHandler(BuildFailureHandler handler);

private:
    void BuildNode(const LevelNode& node, ZozezEngine::Transform* parent, size_t& offset);
    // Destroys the objects listed from index first on and drops them from the list.
    void DestroyMade(int32_t first);
};
