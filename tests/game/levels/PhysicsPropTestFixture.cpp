/*
 * Builds the shared scene for the physics prop tests: sounds and game data before each test, then
 * bodies, triggers and hand-made collisions on request. The collisions are plain records passed
 * straight to a prop's handler, so a test can choose an exact speed without stepping physics.
 */
#include "tests/game/levels/PhysicsPropTestFixture.h"

#include "game/core/BundleCache.h"
#include "managed/engine/ScriptableObject.h"

namespace LevelObjectTests
{
void PhysicsPropTest::SetUp()
{
    LevelObjectTest::SetUp();
    m_Sounds = Make("sound")->AddComponent<SoundManager>();
    m_LevelSounds = static_cast<LevelSoundSet*>(
        ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<LevelSoundSet>()));
    // The sound set belongs to no game object, so its id is recorded here separately.
    m_Made.push_back(m_LevelSounds->GetInstanceID());
    m_LevelSounds->chainSnap = MakeSilentClip("chain snap", 0.1);
    m_LevelSounds->balloonPop = MakeSilentClip("balloon pop", 0.1);
    m_LevelSounds->bandStretch = MakeSilentClip("band stretch", 0.1);
    m_LevelSounds->blowerStart = MakeSilentClip("blower start", 0.1);
    m_Data->levelSounds = m_LevelSounds;
    // Props such as the blower wait for this flag before they set themselves up.
    BundleCache::ready = true;
}

void PhysicsPropTest::TearDown()
{
    LevelObjectTest::TearDown();
    // The flag is static and would otherwise carry over into the next test.
    BundleCache::Reset();
}


ZozezEngine::GameObject* PhysicsPropTest::Body(Vector3 at, float mass, std::initializer_list<float> colliderYs)
{
    ZozezEngine::GameObject* object = Make("body");
    object->get_transform()->set_position(at);
    if (colliderYs.size() == 0)
        object->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.5F, 0.5F, 0.5F));
    // The pieces get no body of their own, so they move as one with the root: offsets 0 and 4 at
    // height 498 put boxes at 498 and 502.
    for (float y : colliderYs)
    {
        ZozezEngine::GameObject* piece = Child(object, "piece");
        piece->get_transform()->set_localPosition(Vector3(0.0F, y, 0.0F));
        piece->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.5F, 0.5F, 0.5F));
    }
    auto* body = object->AddComponent<ZozezEngine::Rigidbody>();
    body->set_mass(mass);
    body->set_useGravity(false);
    return object;
}

ZozezEngine::GameObject* PhysicsPropTest::Trigger(const char* name, Vector3 at, Vector3 size)
{
    ZozezEngine::GameObject* object = Make(name);
    object->get_transform()->set_position(at);
    auto* box = object->AddComponent<ZozezEngine::BoxCollider>();
    box->set_isTrigger(true);
    box->set_size(size);
    return object;
}

ZozezEngine::Collision* PhysicsPropTest::Hit(ZozezEngine::GameObject* other, float speed)
{
    auto* collision = Managed::New<ZozezEngine::Collision>();
    collision->m_RelativeVelocity = Vector3(speed, 0.0F, 0.0F);
    // Looks only on the object itself, so a body built with offsets, whose boxes sit on children,
    // gives no collider here.
    collision->m_Collider = other->GetComponent<ZozezEngine::Collider>();
    collision->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(0);
    return collision;
}

ZozezEngine::Collision* PhysicsPropTest::HitAt(ZozezEngine::GameObject* other, float speed, Vector3 point)
{
    ZozezEngine::Collision* collision = Hit(other, speed);
    // Replaces the empty array from Hit. Each call also leaves one more box on the other object.
    collision->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(1);
    (*collision->m_Contacts)[0].m_Point = point;
    (*collision->m_Contacts)[0].m_OtherCollider = other->AddComponent<ZozezEngine::BoxCollider>();
    return collision;
}

ZozezEngine::GameObject* PhysicsPropTest::Child(ZozezEngine::GameObject* parent, const char* name)
{
    ZozezEngine::GameObject* child = ZozezEngine::GameObject::New(name);
    child->get_transform()->set_parent(parent->get_transform());
    // Reparenting keeps the world position, so without this a child of a parent at height 40 would
    // sit at local height -40.
    child->get_transform()->set_localPosition(Vector3());
    return child;
}
} // namespace LevelObjectTests
