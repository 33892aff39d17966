#pragma once
// The physics props' fixture: the level objects' fixture with a sound manager, the level
// sound set (silent clips) in the game data, the bundle cache finished, and builders of free bodies and of the props'
// shapes with real Bullet physics.

#include "tests/game/levels/LevelObjectTestFixture.h"

#include "game/hud/SoundManager.h"
#include "game/levels/LevelSoundSet.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Joint.h"

#include <string>

namespace LevelObjectTests
{
class PhysicsPropTest : public LevelObjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A free body of that mass without gravity, a 0.5 box collider on each child at these
    // local y offsets (on itself for none).
    ZozezEngine::GameObject* Body(Vector3 at, float mass, std::initializer_list<float> colliderYs = {});
    // A trigger box of that size.
    ZozezEngine::GameObject* Trigger(const char* name, Vector3 at, Vector3 size);
    // A contact with the other object's collider at that relative speed, without contact points.
    static ZozezEngine::Collision* Hit(ZozezEngine::GameObject* other, float speed);
    // The same with one contact point there, whose other collider is a box added to other.
    static ZozezEngine::Collision* HitAt(ZozezEngine::GameObject* other, float speed, Vector3 point);
    // A child object at the parent's origin.
    ZozezEngine::GameObject* Child(ZozezEngine::GameObject* parent, const char* name);

    SoundManager* m_Sounds = nullptr;
    LevelSoundSet* m_LevelSounds = nullptr;
};
} // namespace LevelObjectTests
