// The effect pool: at most five bursts of one effect unless forced, reuse of a finished
// instance rewound to time 0, and the three hidden markers of the game data.

#include "tests/game/core/CoreTestScripts.h"

#include "Runtime/Particles/ParticleSystem.h"
#include "game/core/EffectPool.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Heap.h"
#include "tests/game/FieldOf.h"
#include "tests/managed/engine/RaisedBy.h"

namespace EffectPoolTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

// The prefab here is an ordinary live object in the scene, not an asset. It is made anew for each
// test along with the pool, so instance counts start from zero.
class EffectPoolTest : public GameTest
{
protected:
    void SetUp() override
    {
        CoreTests::StartCorePlayer();
        m_Pool = Make("pool")->AddComponent<EffectPool>();
        m_Prefab = ShortBurst("spark");
    }

    // A short burst that ends on its own.
    ZozezEngine::ParticleSystem* ShortBurst(const char* name)
    {
        auto* system = Make(name)->AddComponent<ZozezEngine::ParticleSystem>();
        system->Stop(false);
        ::ParticleSystem& native = *static_cast<::ParticleSystem*>(::Object::IDToPointer(system->GetInstanceID()));
        native.m_Looping = false;
        native.m_Duration = 0.2F;
        system->set_startLifetime(0.1F);
        return system;
    }

    // Instances hang under the pool's transform and finished ones stay there, so an unchanged
    // count after a spawn means that an instance was reused or the request was refused.
    int32_t Instances() { return m_Pool->get_transform()->get_childCount(); }

    EffectPool* m_Pool = nullptr;
    ZozezEngine::ParticleSystem* m_Prefab = nullptr;
};

TEST_F(EffectPoolTest, SixUnforcedBurstsStartFiveAndAForcedOneMakesASixth)
{
    // No frame runs between the six requests, so none of the bursts can finish and make room: the
    // sixth meets five running ones and is refused.
    for (int i = 0; i < 6; ++i)
        m_Pool->SpawnEffect(m_Prefab, Vector3(float(i), 0.0F, 0.0F), false);
    EXPECT_EQ(5, Instances());
    for (int i = 0; i < Instances(); ++i)
        EXPECT_TRUE(m_Pool->get_transform()->GetChild(i)->GetComponent<ZozezEngine::ParticleSystem>()->get_isPlaying());
    // All five are still playing at this point, so the sixth child can come only from the force
    // argument.
    m_Pool->Spawn(m_Prefab->get_gameObject(), Vector3(), true);
    EXPECT_EQ(6, Instances()) << "a forced burst joins the pool";
}

TEST_F(EffectPoolTest, ALaterBurstReusesAFinishedInstanceFromTimeZero)
{
    m_Pool->SpawnEffect(m_Prefab, Vector3(1.0F, 2.0F, 0.0F), false);
    ASSERT_EQ(1, Instances());
    auto* instance = m_Pool->get_transform()->GetChild(0)->GetComponent<ZozezEngine::ParticleSystem>();
    EXPECT_FLOAT_EQ(1.0F, instance->get_transform()->get_position().x);
    // The burst needs about 0.3 s, so three or four frames of 0.1 s should do. The cap of ten
    // keeps a burst that does not end from hanging the test; the assertion after the loop reports
    // it instead.
    for (int i = 0; i < 10 && instance->get_isPlaying(); ++i)
        RunGameFrame(0.1);
    ASSERT_FALSE(instance->get_isPlaying());
    Managed::Collect(); // the pool's groups and queues are seen by the collector
    RunGameFrame(0.1);  // the pool's update moves it to the free queue

    // The new position differs from the first one in x and y, so an instance that was restarted
    // without being moved would fail the position check below.
    m_Pool->SpawnEffect(m_Prefab, Vector3(-4.0F, 3.0F, 0.0F), false);
    EXPECT_EQ(1, Instances()) << "no new object";
    EXPECT_TRUE(instance->get_isPlaying());
    const ::ParticleSystem& native = *static_cast<::ParticleSystem*>(::Object::IDToPointer(instance->GetInstanceID()));
    // The comparison is exact because no frame has run since the spawn: a rewound system stands at
    // 0, while one that merely resumed would still carry its old time.
    EXPECT_EQ(0.0F, native.GetTime());
    EXPECT_FLOAT_EQ(-4.0F, instance->get_transform()->get_position().x);

    // Finished instances that are still queued behind a running one wait for it.
    m_Pool->SpawnEffect(m_Prefab, Vector3(), false);
    EXPECT_EQ(2, Instances()) << "the only instance is running";
}

TEST_F(EffectPoolTest, EveryGroupIsCollectedAlsoOneAddedSinceTheLastUpdate)
{
    ZozezEngine::ParticleSystem* smoke = ShortBurst("smoke");
    m_Pool->SpawnEffect(m_Prefab, Vector3(), false);
    // This frame lets the pool update while it knows the spark group alone. The smoke group is
    // then added after that update, which is the case the test is about.
    RunGameFrame(0.1);
    m_Pool->SpawnEffect(smoke, Vector3(), false);
    ASSERT_EQ(2, Instances());
    // Ten frames make 1 s, well past the 0.3 s of either burst. The collection that follows would
    // take away a group the collector cannot see, and the frame after it frees the finished
    // instances.
    for (int i = 0; i < 10; ++i)
        RunGameFrame(0.1);
    Managed::Collect();
    RunGameFrame(0.1);

    m_Pool->SpawnEffect(m_Prefab, Vector3(), false);
    m_Pool->SpawnEffect(smoke, Vector3(), false);
    EXPECT_EQ(2, Instances()) << "both finished instances were free again";
}

TEST_F(EffectPoolTest, ATurnedBurstIsTurnedFreshAndReusedAndAPlainOneKeepsTheInstancesTurn)
{
    // Euler angles are read back in degrees from 0 up to 360, so a turn of -25 is seen as 335.
    const auto angleZ = [](ZozezEngine::ParticleSystem* system) {
        return system->get_transform()->get_rotation().get_eulerAngles().z;
    };
    m_Pool->SpawnTurned(m_Prefab->get_gameObject(), Vector3(), Quaternion::AngleAxis(20.0F, Vector3::get_forward()),
                        false);
    ASSERT_EQ(1, Instances());
    auto* instance = m_Pool->get_transform()->GetChild(0)->GetComponent<ZozezEngine::ParticleSystem>();
    EXPECT_NEAR(20.0F, angleZ(instance), 1e-3F);
    for (int i = 0; i < 10 && instance->get_isPlaying(); ++i)
        RunGameFrame(0.1);
    Managed::Collect();
    RunGameFrame(0.1);

    m_Pool->SpawnTurned(m_Prefab->get_gameObject(), Vector3(2.0F, 0.0F, 0.0F),
                        Quaternion::AngleAxis(-25.0F, Vector3::get_forward()), false);
    ASSERT_EQ(1, Instances()) << "the finished instance is reused";
    // A turn added to the instance's earlier 20 degrees would give 20 - 25 = -5, read as 355. The
    // expected 335 shows that the new turn replaces the old one.
    EXPECT_NEAR(335.0F, angleZ(instance), 1e-3F) << "and turned anew";
    EXPECT_FLOAT_EQ(2.0F, instance->get_transform()->get_position().x);
}

TEST_F(EffectPoolTest, AnObjectWithoutAParticleSystemIsANullReference)
{
    // A result of 0 from find means that the raised text begins with the exception's name; an
    // absent name gives npos and fails the check.
    EXPECT_EQ(0u,
              RaisedBy([&] { m_Pool->Spawn(Make("plain"), Vector3(), false); }).find("System.NullReferenceException"));
    EXPECT_EQ(0, Instances());
}
TEST_F(EffectPoolTest, AHiddenMarkerIsMovedAndStartedAgainByItsPrefabOnly)
{
    auto* data = static_cast<GameData*>(ScriptableObject::CreateInstance(TypeOf<GameData>()));
    const auto prefab = [this](const char* name)
    {
        // The renderer gives the pool something to hide, and the starter script writes a line
        // whenever its Start runs, which makes a restart visible in the record.
        GameObject* object = Make(name);
        object->AddComponent<MeshRenderer>();
        object->AddComponent<CoreTestStarter>();
        return object;
    };
    data->markerA = prefab("A");
    data->markerB = prefab("B");
    data->markerC = prefab("C");
    // The game data must be in place before the first frame, because the pool makes its markers
    // from it in its start.
    GameBehaviour::gameData = data;
    RunGameFrame(); // the pool's start makes the markers
    RunGameFrame(); // and theirs runs
    GameObject* markers[] = {FieldOf<GameObject*>(m_Pool, "markerA"), FieldOf<GameObject*>(m_Pool, "markerB"),
                             FieldOf<GameObject*>(m_Pool, "markerC")};
    GameObject* prefabs[] = {data->markerA, data->markerB, data->markerC};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(IsAlive(markers[i]));
        EXPECT_NE(prefabs[i], markers[i]) << "an instance";
        EXPECT_FALSE(markers[i]->GetComponent<Renderer>()->get_enabled()) << "hidden";
    }
    // The starts that ran during the two frames have already written to the record. Clearing it
    // leaves just what the PlaceMarker calls cause.
    CoreTests::Heard().clear();

    const Quaternion turn = Quaternion::AngleAxis(30.0F, Vector3::get_forward());
    m_Pool->PlaceMarker(data->markerB, Vector3(4.0F, 5.0F, 0.0F), turn);
    EXPECT_EQ(Vector3(4.0F, 5.0F, 0.0F), markers[1]->get_transform()->get_position());
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1; its
    // absolute value is compared.
    EXPECT_NEAR(1.0F, std::fabs(Quaternion::Dot(turn, markers[1]->get_transform()->get_rotation())), 1e-5F);
    // No frame has run since PlaceMarker, so this line comes from the call itself and not from the
    // player's usual start of new scripts.
    EXPECT_EQ(std::vector<std::string>{"start " + Managed::ToUtf8(markers[1]->get_name())}, CoreTests::Heard());
    EXPECT_EQ(Vector3(), markers[0]->get_transform()->get_position()) << "the others stay";

    CoreTests::Heard().clear();
    // An object that is none of the three prefabs matches no marker. Marker C is then shown by
    // hand, so that its own prefab neither moves nor restarts it.
    m_Pool->PlaceMarker(Make("other"), Vector3(7.0F, 0.0F, 0.0F), turn);
    markers[2]->GetComponent<Renderer>()->set_enabled(true);
    m_Pool->PlaceMarker(data->markerC, Vector3(7.0F, 0.0F, 0.0F), turn);
    EXPECT_EQ(Vector3(), markers[2]->get_transform()->get_position()) << "a showing marker stays";
    EXPECT_TRUE(CoreTests::Heard().empty());
    // The game data pointer is static and would otherwise be carried over into later tests.
    GameBehaviour::gameData = nullptr;
}
} // namespace EffectPoolTests
