// ZozezEngine.ParticleSystem through the internal-call registry: the checks before the
// particle jobs are joined, play and stop with children, emission and the play state
// the game's effect pool reads.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/ParticleSystem.h"

namespace ParticleSystemApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

namespace
{
// The handle comes back with the system stopped, so a test that later sees it playing knows its
// own call started it. Passing false keeps the stop to this one system and leaves those on child
// objects alone.
ZozezEngine::ParticleSystem* AddSystem(GameObject* go)
{
    auto* system = go->AddComponent<ZozezEngine::ParticleSystem>();
    system->Stop(false); // played on awake
    return system;
}

::ParticleSystem& Native(ZozezEngine::ParticleSystem* system)
{
    // The instance ID links the managed wrapper to its engine object. The looked-up pointer is
    // dereferenced unchecked, so call this only while the system is alive.
    return *static_cast<::ParticleSystem*>(::Object::IDToPointer(system->GetInstanceID()));
}
} // namespace

// The order of the checks carries the test: both calls on the destroyed system come first, while
// the update is still pending, because one call on the live system ends that state.
TEST_F(ManagedApiTest, ParticleCallsCheckTheSystemBeforeJoiningTheJobs)
{
    ZozezEngine::ParticleSystem* live = AddSystem(Make("live"));
    live->Play();
    ZozezEngine::ParticleSystem* dead = AddSystem(Make("dead"));
    Object::DestroyImmediate(dead);

    ::ParticleSystem::BeginUpdateAll();
    ::ParticleSystem::EndUpdateAll();
    ASSERT_TRUE(::ParticleSystem::IsUpdatePending());
    EXPECT_EQ("System.NullReferenceException: ", RaisedBy([&] { dead->set_emissionRate(5.0F); }));
    EXPECT_EQ("System.NullReferenceException: ", RaisedBy([&] { dead->Emit(1); }));
    EXPECT_TRUE(::ParticleSystem::IsUpdatePending()) << "nothing was joined for a destroyed system";
    // This getter is itself the joining call, so the pending flag has to be read before it and
    // again after it.
    EXPECT_TRUE(live->get_isPlaying());
    EXPECT_FALSE(::ParticleSystem::IsUpdatePending()) << "a live system's call joins the jobs";
}

TEST_F(ManagedApiTest, PlayWithChildrenStopsBelowAChildWithoutASystem)
{
    GameObject* root = Make("root");
    GameObject* bare = Make("bare");
    GameObject* grandchild = Make("grandchild");
    GameObject* sibling = Make("sibling");
    GameObject* nephew = Make("nephew");
    // Two branches hang from the root: bare then grandchild, and sibling then nephew. Only bare
    // has no system, so it alone can hide what lies below it.
    bare->get_transform()->set_parent(root->get_transform());
    grandchild->get_transform()->set_parent(bare->get_transform());
    sibling->get_transform()->set_parent(root->get_transform());
    nephew->get_transform()->set_parent(sibling->get_transform());
    ZozezEngine::ParticleSystem* rootSystem = AddSystem(root);
    ZozezEngine::ParticleSystem* hidden = AddSystem(grandchild);
    ZozezEngine::ParticleSystem* siblingSystem = AddSystem(sibling);
    ZozezEngine::ParticleSystem* nephewSystem = AddSystem(nephew);

    rootSystem->Play();
    EXPECT_TRUE(rootSystem->get_isPlaying());
    EXPECT_FALSE(hidden->get_isPlaying()) << "the subtree below a child without a system is not searched";
    EXPECT_TRUE(siblingSystem->get_isPlaying());
    EXPECT_TRUE(nephewSystem->get_isPlaying());

    // With false only the root stops and the sibling plays on; the call without an argument then
    // takes the children along.
    rootSystem->Stop(false);
    EXPECT_FALSE(rootSystem->get_isPlaying());
    EXPECT_TRUE(siblingSystem->get_isPlaying());
    rootSystem->Stop();
    EXPECT_FALSE(siblingSystem->get_isPlaying());
    EXPECT_FALSE(nephewSystem->get_isPlaying());
}

TEST_F(ManagedApiTest, ScriptsEmitAndSeeABurstEnd)
{
    ZozezEngine::ParticleSystem* system = AddSystem(Make("effect"));
    ::ParticleSystem& native = Native(system);
    // Looping is off so the system can end by itself. With a rate of 0 the five emitted particles
    // are the only ones.
    native.m_Looping = false;
    native.m_Duration = 0.2F;
    system->set_emissionRate(0.0F);
    system->set_startLifetime(0.3F);
    system->set_startSpeed(0.0F);
    system->Emit(5);
    // Emit works on a stopped system and the count is there at once, with no frame run.
    EXPECT_EQ(native.GetParticleCount(), 5u);
    system->Play();
    EXPECT_TRUE(system->get_isPlaying());
    // The last particle should be gone by about 0.2 + 0.3 = 0.5 s. Eight frames of 0.1 s leave a
    // margin and keep a system that never ends from hanging the test.
    for (int i = 0; i < 8 && system->get_isPlaying(); ++i)
        RunApiFrame(0.1);
    EXPECT_FALSE(system->get_isPlaying()) << "duration 0.2 and lifetime 0.3 end within 0.8 s";
    system->set_time(0.0F);
    system->Play();
    EXPECT_TRUE(system->get_isPlaying());
    system->set_enableEmission(false);
    EXPECT_FALSE(native.m_Emission.enabled);
}
TEST_F(ManagedApiTest, SetEmitSwitchesTheLegacyEmitter)
{
    GameObject* go = Make("legacy");
    auto* emitter = Managed::Cast<ZozezEngine::ParticleEmitter>(go->AddComponent(Text("EllipsoidParticleEmitter")));
    ASSERT_NE(emitter, nullptr) << "the ellipsoid emitter is wrapped as its managed base";
    // This reference is valid only until the emitter is destroyed below; after that only the
    // managed wrapper is used.
    auto& native = *static_cast<::ParticleEmitter*>(::Object::IDToPointer(emitter->GetInstanceID()));
    ASSERT_TRUE(native.IsRegistered());
    emitter->set_emit(false);
    EXPECT_FALSE(native.GetEmit());
    // Switching emission off does not unregister the emitter, so switching it on again needs no
    // new registration.
    EXPECT_TRUE(native.IsRegistered());
    emitter->set_emit(true);
    EXPECT_TRUE(native.GetEmit());
    Object::DestroyImmediate(emitter);
    EXPECT_EQ("System.NullReferenceException: ", RaisedBy([&] { emitter->set_emit(false); }));
}
} // namespace ParticleSystemApiTests
