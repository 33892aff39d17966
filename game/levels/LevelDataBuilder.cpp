/*
 * Turns a level's binary data into scene objects, once per component: Start runs Build, which
 * loads the asset and passes its bytes to BuildFromBytes, which walks the node tree through the
 * recursive BuildNode. Root objects go into the shared made list, so a failure at any depth can be
 * undone by DestroyMade, children going with their roots. Managed exceptions raised while nodes
 * are built stop in BuildFromBytes and become a false result with a logged byte offset. Build then
 * deactivates the game object, and either calls the failure handler or initializes the level
 * manager.
 */
#include "game/levels/LevelDataBuilder.h"

#include "game/levels/DescriptionLoader.h"
#include "game/levels/LevelManager.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <span>

using ZozezEngine::GameObject;
using ZozezEngine::Transform;
using ZozezEngine::Vector3;

namespace
{
Vector3 ToVector3(const LevelVector3& v)
{
    return Vector3(v.x, v.y, v.z);
}

// Clears the building flag however the build ends.
struct BuildingScope
{
    explicit BuildingScope(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~BuildingScope() { m_Flag = false; }
    // Copying is deleted because the destructor of a copy would clear the flag while the build is
    // still running.
    BuildingScope(const BuildingScope&) = delete;
    BuildingScope& operator=(const BuildingScope&) = delete;
    bool& m_Flag;
};

void LogBuildError(const std::string& text)
{
    ZozezEngine::Debug::LogError(Managed::NewString(text.c_str()));
}

// The local static gives one handler slot, created on first use and shared by all builders.
LevelDataBuilder::BuildFailureHandler& FailureHandler()
{
    static LevelDataBuilder::BuildFailureHandler handler = nullptr;
    return handler;
}
} // namespace

void LevelDataBuilder::SetBuildFailureHandler(BuildFailureHandler handler)
{
    FailureHandler() = handler;
}

void LevelDataBuilder::Ctor()
{
    prefabs = PrefabList::New();
    references = ReferenceList::New();
}

void LevelDataBuilder::Start()
{
    Build();
}

std::string LevelDataBuilder::LevelLabel()
{
    if (Managed::GetStringLength(levelName) != 0)
        return Managed::ToUtf8(levelName);
    return Managed::ToUtf8(get_name());
}

void LevelDataBuilder::Build()
{
    if (built)
        return;
    // Set before any work, so a later call returns at once even when this build fails; a failed
    // level is not tried again.
    built = true;
    // The base prefab's copy takes index 0, ahead of the node roots. BuildFromBytes then starts at
    // index 1 and on failure removes its own roots from there; the DestroyMade(0) below takes the
    // base copy.
    made = PrefabList::New();
    if (ZozezEngine::IsAlive(basePrefab))
    {
        auto* base = Managed::As<GameObject>(ZozezEngine::Object::Instantiate(basePrefab));
        if (base != nullptr)
            made->Add(base);
    }
    ZozezEngine::RenderSettings::set_ambientLight(ZozezEngine::Color(1.0F, 1.0F, 1.0F, 1.0F));
    ZozezEngine::TextAsset* asset = levelData != nullptr ? levelData->Load<ZozezEngine::TextAsset>() : nullptr;
    bool ok = false;
    // Covers both a builder without a data reference and a reference whose load gave nothing.
    if (!ZozezEngine::IsAlive(asset))
    {
        // The null-reference error of a missing asset, logged as every failed build is.
        LogBuildError("Level " + LevelLabel() + ": building failed before the first node: " +
                      Managed::GetClassFullName(Managed::ClassOf<System::NullReferenceException>()) +
                      ": the level data asset is missing");
    }
    else
    {
        ok = BuildFromBytes(asset->get_bytes());
        // Unloading has to wait until BuildFromBytes returns, since it reads the asset's bytes.
        ZozezEngine::Resources::UnloadAsset(asset);
    }
    // A failed build takes the base prefab's copy with it.
    if (!ok)
        DestroyMade(0);
    // After a successful build the list can still hold the base copy. Clearing forgets the entry
    // and leaves the object in the scene.
    made->Clear();
    get_gameObject()->SetActive(false);
    if (!ok && FailureHandler() != nullptr)
        FailureHandler()(LevelLabel());
    // The level's start-up waited for the build.
    if (ok)
    {
        // Reached after a successful build, with the node tree complete. A level manager that is
        // already initialized is left alone, so Initialize does not run on it again from here.
        auto* level = Managed::As<LevelManager>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<LevelManager>()));
        if (ZozezEngine::IsAlive(level) && !level->get_IsInitialized())
            level->Initialize();
    }
}

// Can be called without Build, so it creates the list when there is none. Objects already listed
// stay below firstMade and are neither destroyed nor dropped here.
bool LevelDataBuilder::BuildFromBytes(Managed::Array<uint8_t>* bytes)
{
    if (made == nullptr)
        made = PrefabList::New();
    const int32_t firstMade = made->get_Count();
    const LevelDataTables tables{.prefabCount = prefabs != nullptr ? prefabs->get_Count() : 0,
                                 .referenceCount = references != nullptr ? references->get_Count() : 0};
    // A null array leaves the span empty, and the reader gets it like any other input.
    std::span<const uint8_t> data;
    if (bytes != nullptr)
        data = std::span<const uint8_t>(bytes->Data(), static_cast<size_t>(bytes->Length()));
    const LevelDataResult read = LevelDataFormat::Read(data, tables);
    if (!read.Ok())
    {
        LogBuildError("Level " + LevelLabel() + ": level data unreadable (" + LevelDataFormat::ErrorName(read.error) +
                      "): " + read.message);
        return false;
    }
    // BuildNode writes each node's offset here on entry. A group does nothing more after its
    // children, so after an exception this names the node that raised it.
    size_t offset = 0;
    std::string failure;
    {
        // The inner block ends before the result is handled, so the building flag is already false
        // when DestroyMade runs and the error is logged.
        BuildingScope scope(building);
        try
        {
            for (const LevelNode& root : read.data.roots)
                BuildNode(root, nullptr, offset);
        }
        catch (const Managed::ManagedException& exception)
        {
            // The text holds at least the \": \" separator, so failure is non-empty even for an
            // exception without a message; the success test below depends on that.
            const std::string type = Managed::GetClassFullName(Managed::GetObjectClass(exception.Object()));
            failure = type + ": " + Managed::ToUtf8(Managed::GetExceptionMessage(exception.Object()));
        }
    }
    if (failure.empty())
    {
        // Only a build in progress needs its objects listed.
        while (made->get_Count() > firstMade)
            made->RemoveAt(made->get_Count() - 1);
        return true;
    }
    DestroyMade(firstMade);
    LogBuildError("Level " + LevelLabel() + ": building failed at the node at byte " + std::to_string(offset) + ": " +
                  failure);
    return false;
}

void LevelDataBuilder::BuildNode(const LevelNode& node, Transform* parent, size_t& offset)
{
    offset = node.offset;
    if (node.group)
    {
        GameObject* group = GameObject::New(node.name.c_str());
        Transform* transform = group->get_transform();
        if (parent != nullptr)
            transform->set_parent(parent);
        else
            made->Add(group);
        // This is a world position set after parenting, so group positions do not add up: a child
        // stored at x 5 under a group at x 3 ends at x 5. A group gets no rotation or scale, which
        // keeps the local scale of the instances below it equal to their stored scale.
        transform->set_position(ToVector3(node.position));
        for (const LevelNode& child : node.children)
            BuildNode(child, transform, offset);
        return;
    }
    GameObject* prefab = prefabs->get_Item(node.prefabIndex);
    // Wakes (seeing the building flag) before its pose is set.
    auto* instance = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(prefab));
    if (instance == nullptr)
        Managed::RaiseNullReference("the prefab did not instantiate");
    instance->set_name(Managed::NewString(node.name.c_str()));
    Transform* transform = instance->get_transform();
    if (parent != nullptr)
        transform->set_parent(parent);
    else
        made->Add(instance);
    transform->set_position(ToVector3(node.position));
    transform->set_rotation(ZozezEngine::Quaternion::Euler(ToVector3(node.rotation)));
    transform->set_localScale(ToVector3(node.scale));
    // Records are applied last, when the instance has its name, parent and pose. An exception from
    // either call fails the whole build; any other record kind changes nothing.
    if (node.recordKind == static_cast<uint8_t>(LevelRecordKind::TerrainPiece))
        BuildTerrainPiece(instance, node.terrain);
    else if (node.recordKind == static_cast<uint8_t>(LevelRecordKind::Description))
        ReadDescription(instance, node.description);
}

void LevelDataBuilder::ReadDescription(GameObject* instance, const std::string& text)
{
    DescriptionLoader::ReadDescription(instance, text, references, LevelLabel());
}

void LevelDataBuilder::DestroyMade(int32_t first)
{
    if (made == nullptr)
        return;
    // Runs backwards so that removing an entry does not shift those still to be visited. With four
    // entries and first at 1 it handles 3, 2 and 1 and keeps 0.
    for (int32_t i = made->get_Count() - 1; i >= first; --i)
    {
        // An object may have been destroyed by something else while listed; its entry is still
        // dropped.
        if (ZozezEngine::IsAlive(made->Get(i)))
            ZozezEngine::Object::DestroyImmediate(made->Get(i));
        made->RemoveAt(i);
    }
}

System::String* LevelDataBuilder::get_DataSourceName()
{
    return levelData != nullptr ? levelData->bundleName : nullptr;
}

void LevelDataBuilder::AddPrefab(GameObject* prefab)
{
    if (prefabs == nullptr)
        prefabs = PrefabList::New();
    prefabs->Add(prefab);
}

void LevelDataBuilder::ClearPrefabs()
{
    if (prefabs != nullptr)
        prefabs->Clear();
}

LevelDataBuilder::PrefabIndexMap* LevelDataBuilder::GetPrefabIndexMap()
{
    PrefabIndexMap* map = PrefabIndexMap::New();
    if (prefabs != nullptr)
        for (int32_t i = 0; i < prefabs->get_Count(); ++i)
            map->set_Item(prefabs->Get(i), i);
    return map;
}
