#pragma once
// Shared fixture of the navigation component tests: the engine started with the object
// model, terrain and navigation classes, and a scene whose settings name a navigation
// asset built from small test tiles.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "tests/Runtime/Navigation/NavTestTiles.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

#include <vector>

class NavigationTest : public testing::Test
{
protected:
    void TearDown() override;

    // A mesh set of the tiles with the handles the loader gives them (slot i, first salt).
    static std::vector<uint8_t> MeshSet(const dtMeshParams& params, const std::vector<std::vector<uint8_t>>& tiles);
    // A mesh set of one tile of size x size one-metre cells at the origin.
    static std::vector<uint8_t> FlatMeshSet(const NavTestTileDesc& desc);
    // An asset over the blob, named by new scene settings placed in context slot 21 and awoken.
    NavMesh* LoadScene(const std::vector<uint8_t>& meshSet);
    Zozez::GameObject* MakeObject(const char* name, const Vector3f& position = Vector3f::zero);
    Zozez::Component* AddComponentOfClass(Zozez::GameObject& gameObject, int32_t classID);
    template <class T>
    T* Add(Zozez::GameObject& gameObject)
    {
        return static_cast<T*>(AddComponentOfClass(gameObject, T::GetClassIDStatic()));
    }
    static Transform& TransformOf(Zozez::GameObject& gameObject);
    static NavMeshManager& Manager() { return GetNavMeshManager(); }
    static void Step(int frames, float dt = 0.05f);

    TestObjectScope m_Objects;
    NavMeshSettings* m_Settings = nullptr;
};
