// The shipped level source end to end in process: compiled by the level compiler, built by
// the level builder with prefab and reference tables made from the compiled tables, its
// instances at their poses, its level manager set from the description and its ground
// piece meshed, collided and textured.

#include "tests/game/levels/LevelTestSupport.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "game/levels/LevelManager.h"
#include "game/meshes/ground/GroundSurface.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tools/LevelCompiler/LevelSource.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace LevelTests
{
namespace CompiledCases
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

std::string ReadSource(const std::string& relative)
{
    std::ifstream file(std::string(ZZ_SOURCE_ROOT) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class CompiledLevelTest : public GameTest
{
protected:
    void SetUp() override { StartLevelPlayer(); }

    // A prefab standing in for each name of the compiled table.
    GameObject* PrefabFor(const std::string& name)
    {
        GameObject* prefab = Make(("Prefab " + name).c_str());
        if (name == "LevelManagerPrefab")
            prefab->AddComponent<LevelManager>();
        else if (name == "GroundPrefab")
            prefab->AddComponent<GroundSurface>();
        else
            prefab->AddComponent<BoxCollider>();
        return prefab;
    }

    ZozezEngine::TextAsset* MakeTextAsset(const std::string& name)
    {
        auto* native =
            static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        native->Reset();
        native->SetName(name.c_str());
        m_Made.push_back(native->GetInstanceID());
        return static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(native));
    }

    GameObject* Track(const char* name)
    {
        GameObject* found = GameObject::Find(Managed::NewString(name));
        if (found != nullptr)
            m_Made.push_back(found->GetInstanceID());
        return found;
    }
};

TEST_F(CompiledLevelTest, TheShippedLevelBuildsFromItsCompiledData)
{
    const LevelSourceResult level = CompileLevelSource(ReadSource("data/levels/TestMeadow.json"), "TestMeadow.json");
    ASSERT_TRUE(level.ok) << level.error;
    GameObject* builderObject = Make("Meadow Builder");
    auto* builder = builderObject->AddComponent<LevelDataBuilder>();
    builderObject->SetActive(false);
    builder->levelName = Managed::NewString(level.name.c_str());
    for (const std::string& name : level.prefabs)
        builder->AddPrefab(PrefabFor(name));
    // The level names the data's objects by id; here the same textures come from the resources.
    const std::map<std::string, std::string> resourcePaths = {{"GroundDefaultFill", "Ground/DefaultFill"},
                                                              {"GroundDefaultEdge", "Ground/DefaultEdge"}};
    for (const std::string& name : level.assets)
    {
        ASSERT_EQ(1u, resourcePaths.count(name)) << name;
        Object* asset = Resources::Load(Managed::NewString(resourcePaths.at(name).c_str()));
        ASSERT_TRUE(IsAlive(asset)) << name;
        builder->references->Add(asset);
    }
    ASSERT_TRUE(builder->BuildFromBytes(LevelBytes(level.data)));
    GameObject* manager = Track("Level Manager");
    GameObject* scenery = Track("Scenery");
    GameObject* ground = Track("Ground");
    ASSERT_NE(nullptr, manager);
    ASSERT_NE(nullptr, scenery);
    ASSERT_NE(nullptr, ground);

    Transform* crate = scenery->get_transform()->Find(Managed::NewString("Crate A"));
    ASSERT_TRUE(IsAlive(crate));
    EXPECT_FLOAT_EQ(2.0F, crate->get_position().x);
    EXPECT_FLOAT_EQ(3.0F, crate->get_position().y);
    EXPECT_NEAR(1.0F, std::abs(Quaternion::Dot(Quaternion::Euler(0, 0, 15), crate->get_rotation())), 1e-6F);
    EXPECT_FLOAT_EQ(2.0F, scenery->get_transform()->Find(Managed::NewString("Crate B"))->get_localScale().x);

    auto* levelManager = manager->GetComponent<LevelManager>();
    EXPECT_EQ("TestMeadow", Managed::ToUtf8(levelManager->levelName));
    ASSERT_EQ(3, levelManager->gridRows->get_Count());
    EXPECT_EQ(15, levelManager->gridRows->Get(2));
    ASSERT_EQ(2, levelManager->partAllowances->get_Count());
    EXPECT_EQ(36, levelManager->partAllowances->Get(1)->partType);
    EXPECT_EQ(1, levelManager->partAllowances->Get(1)->count);

    auto* surface = ground->GetComponent<GroundSurface>();
    Transform* fill = ground->get_transform()->Find(Managed::NewString(SurfaceDefaults::fillChildName));
    EXPECT_EQ(6, fill->get_gameObject()->GetComponent<MeshFilter>()->get_sharedMesh()->get_vertexCount());
    Transform* collider = ground->get_transform()->Find(Managed::NewString(SurfaceDefaults::colliderChildName));
    auto* band = Managed::Cast<Mesh>(collider->get_gameObject()->GetComponent<MeshCollider>()->get_sharedMesh());
    EXPECT_EQ(12, band->get_vertexCount());
    ASSERT_EQ(1, surface->get_EdgeBuilder()->controlTextures->get_Count());
    EXPECT_EQ(4, surface->get_EdgeBuilder()->controlTextures->Get(0)->get_width()) << "four edge nodes";
    EXPECT_EQ(builder->references->Get(1), surface->textures->Get(0)->texture) << "the edge entry's texture";
}

// A level's backdrop bank is a terrain piece with the collider flag off: built, it is drawn
// but its collider child is gone, while the track beside it keeps its band.
TEST_F(CompiledLevelTest, TheShippedBackdropBankLosesItsColliderAndTheTrackKeepsIts)
{
    const LevelSourceResult level = CompileLevelSource(ReadSource("data/levels/l12.json"), "l12.json");
    ASSERT_TRUE(level.ok) << level.error;
    GameObject* builderObject = Make("Bank Builder");
    auto* builder = builderObject->AddComponent<LevelDataBuilder>();
    builderObject->SetActive(false);
    builder->levelName = Managed::NewString(level.name.c_str());
    // The manager's description is applied as in the game, whatever classes earlier tests
    // brought in: its prefab carries the manager and its demo record is a text asset.
    for (const std::string& name : level.prefabs)
        builder->AddPrefab(name == "GroundPrefab" || name == "EpisodeLevelManagerPrefab"
                               ? PrefabFor(name == "GroundPrefab" ? name : "LevelManagerPrefab")
                               : Make(("Prefab " + name).c_str()));
    const std::map<std::string, std::string> resourcePaths = {{"GroundDefaultFill", "Ground/DefaultFill"},
                                                              {"GroundDefaultEdge", "Ground/DefaultEdge"}};
    for (const std::string& name : level.assets)
    {
        if (resourcePaths.count(name) != 0)
            builder->references->Add(Resources::Load(Managed::NewString(resourcePaths.at(name).c_str())));
        else if (name == "l12DemoRecord")
            builder->references->Add(MakeTextAsset(name));
        else
            builder->references->Add(Make(("Asset " + name).c_str()));
    }
    ASSERT_TRUE(builder->BuildFromBytes(LevelBytes(level.data)));
    GameObject* bank = Track("Far Bank");
    GameObject* track = Track("Hill");
    ASSERT_NE(nullptr, bank);
    ASSERT_NE(nullptr, track);
    Track("Level Manager");
    Track("Start");
    Track("Goal");
    Track("Goal Sign");
    RunGameFrame(); // the removal lands at the end of the frame

    auto* fill = bank->get_transform()->Find(Managed::NewString(SurfaceDefaults::fillChildName));
    ASSERT_TRUE(IsAlive(fill));
    EXPECT_EQ(7, fill->get_gameObject()->GetComponent<MeshFilter>()->get_sharedMesh()->get_vertexCount());
    EXPECT_FALSE(IsAlive(bank->get_transform()->Find(Managed::NewString(SurfaceDefaults::colliderChildName))));
    Transform* band = track->get_transform()->Find(Managed::NewString(SurfaceDefaults::colliderChildName));
    ASSERT_TRUE(IsAlive(band));
    EXPECT_TRUE(IsAlive(band->get_gameObject()->GetComponent<MeshCollider>()->get_sharedMesh()));
}
} // namespace CompiledCases
} // namespace LevelTests
