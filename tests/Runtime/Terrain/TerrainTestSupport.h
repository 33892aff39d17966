#pragma once
// Shared fixtures of the terrain tests: the engine started with the object model, the
// physics and the terrain classes; a component that records the "OnTerrainChanged" flags
// its game object receives; and builders of small terrain data.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Terrain/TerrainData.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

enum TerrainTestClassID : int32_t
{
    kTestTerrainChangeRecorder = 241,
};

// Records the flags of every "OnTerrainChanged" its game object receives.
class TerrainChangeRecorder : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestTerrainChangeRecorder", kTestTerrainChangeRecorder, Zozez::Component)
public:
    explicit TerrainChangeRecorder(MemoryLabel label) : Zozez::Component(label) {}
    static void InitializeClass();

    std::vector<int32_t> flags;
    // Called from the handler when set (sees the data while it is being destroyed).
    std::function<void(int32_t)> onChange;
};

class TerrainTest : public testing::Test
{
protected:
    void TearDown() override { m_Objects.DestroyAll(); }

    // A terrain data of 16 * 2^levels + 1 samples a side, heights from height(x, z) as
    // raw samples, every patch error and range computed.
    TerrainData* MakeTerrainData(int levels, const Vector3f& scale,
                                 const std::function<int16_t(int x, int z)>& height);
    // An active game object carrying a change recorder.
    Zozez::GameObject* MakeUser(const char* name, TerrainChangeRecorder** recorder = nullptr);
    // An active game object with a transform at the position; destroyed after the test.
    Zozez::GameObject* MakeObject(const char* name, const Vector3f& position = Vector3f::zero);
    Zozez::Component* AddComponentOfClass(Zozez::GameObject& gameObject, int32_t classID);
    template <class T>
    T* Add(Zozez::GameObject& gameObject)
    {
        return static_cast<T*>(AddComponentOfClass(gameObject, T::GetClassIDStatic()));
    }
    static Transform& TransformOf(Zozez::GameObject& gameObject);
    // Steps the physics world count times by 0.02 s.
    void Step(int count);

    TestObjectScope m_Objects;
};
