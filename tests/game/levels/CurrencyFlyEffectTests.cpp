// The currency fly effect in the headless player: a burst leaves at its rate towards the
// current counter widget's effect, a delayed emission from a transform leaves where it has
// gone, items arrive one by one with five particles each and the counter re-reads the
// stored amount after the last, a sixth overlapping arrival sound stays silent and a spawn
// sound follows its item by a tenth of a second.
#include "game/levels/CurrencyFlyEffect.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Particles/ParticleSystem.h"

#include "tests/game/levels/LevelUtilityTestSupport.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

#include "game/core/GameData.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/flow/GameFlow.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelSoundSet.h"
#include "game/screens/LevelHudWidgets.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Time.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using ZozezEngine::Vector3;

class CurrencyFlyEffectTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartLevelUtilityPlayer();
        Make("sounds")->AddComponent<SoundManager>();
        auto* data =
            static_cast<GameData*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<GameData>()));
        m_Made.push_back(data->GetInstanceID());
        auto* sounds = static_cast<LevelSoundSet*>(
            ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<LevelSoundSet>()));
        m_Made.push_back(sounds->GetInstanceID());
        m_Arrival = MakeSilentClip("arrival", 2.0);
        sounds->currencyArriveClips = CurrencyFlyEffect::ClipArray::New(1);
        (*sounds->currencyArriveClips)[0] = m_Arrival;
        sounds->currencySpawnClips = CurrencyFlyEffect::ClipArray::New(1);
        (*sounds->currencySpawnClips)[0] = MakeSilentClip("spawn", 2.0);
        data->levelSounds = sounds;
        Make("flow")->AddComponent<GameFlow>()->gameData = data;
        GameBehaviour::gameData = nullptr;

        m_Icon = Make("currency icon")->get_transform();
        m_Icon->set_position(Vector3(10.0F, 0.0F, 5.0F));
        ZozezEngine::GameObject* prefab = Make("currency item");
        prefab->get_transform()->set_position(Vector3(0.0F, -100.0F, 0.0F));
        ZozezEngine::GameObject* effectObject = Make("fly effect");
        effectObject->SetActive(false);
        m_Effect = effectObject->AddComponent<CurrencyFlyEffect>();
        m_Effect->itemPrefab = prefab;
        m_Effect->target = m_Icon;
        m_Effect->speedCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 30.0F, 10.0F, 30.0F);
        effectObject->SetActive(true);
    }

    int32_t InFlight() const { return m_Effect->items != nullptr ? m_Effect->items->Count() : 0; }
    static int32_t Live(CurrencyFlyEffect::SoundList* pool)
    {
        int32_t live = 0;
        for (int32_t i = 0; pool != nullptr && i < pool->Count(); ++i)
            live += ZozezEngine::IsAlive((*pool)[i]) ? 1 : 0;
        return live;
    }
    // Game seconds from now at which the number of items emitted so far rose.
    std::vector<double> EmissionTimes(int32_t expected, double seconds)
    {
        std::vector<double> times;
        int32_t seen = InFlight();
        expected += seen;
        for (double t = 0.0; t < seconds && seen < expected; t += 0.01)
        {
            RunGameFrame(0.01);
            for (; seen < InFlight(); ++seen)
                times.push_back(t);
        }
        return times;
    }

    ZozezEngine::AudioClip* m_Arrival = nullptr;
    ZozezEngine::Transform* m_Icon = nullptr;
    CurrencyFlyEffect* m_Effect = nullptr;
};

TEST_F(CurrencyFlyEffectTest, ABurstLeavesAtItsRateTowardsTheCurrentCounter)
{
    ZozezEngine::GameObject* widgetObject = Make("counter widget");
    widgetObject->SetActive(false);
    widgetObject->AddComponent<CurrencyCounterWidget>()->flyEffect = m_Effect;
    widgetObject->SetActive(true);
    EXPECT_EQ(m_Effect->counterWidget, CurrencyCounterWidget::get_Current()) << "the widget hands itself over";
    ASSERT_EQ(CurrencyFlyEffect::ForCurrentCounter(), m_Effect);

    auto* burst = Make("burst")->AddComponent<CurrencyBurst>();
    burst->count = 3;
    const std::vector<double> times = EmissionTimes(3, 1.0);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1] - times[0], 0.05, 0.011);
    EXPECT_NEAR(times[2] - times[0], 0.1, 0.011);
    EXPECT_FALSE(ZozezEngine::IsAlive(burst)) << "destroyed when done";
    FlyingItem* first = (*m_Effect->items)[0];
    EXPECT_FLOAT_EQ(first->transform->get_position().z, 5.0F) << "at the icon's depth";

    // A rate below 1 is raised to 1; an emission without a delay is at once.
    m_Effect->Clear();
    // Far away: its items are still in flight when the second one leaves.
    ZozezEngine::GameObject* far = Make("slow burst");
    far->get_transform()->set_position(Vector3(-1000.0F, 0.0F, 0.0F));
    auto* slow = far->AddComponent<CurrencyBurst>();
    slow->destroyWhenDone = false;
    slow->count = 0;
    RunGameFrame(0.01);
    slow->Configure(2, 0.5F, true);
    EXPECT_EQ(InFlight(), 1);
    const std::vector<double> later = EmissionTimes(1, 3.0);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_NEAR(later[0], 1.0, 0.011);
    m_Effect->Emit(Vector3(), Vector3(), CurrencyFlyEffect::kImmediateDelay);
    EXPECT_EQ(InFlight(), 3);

    // From a transform: where it is when the item leaves, not where it was asked.
    ZozezEngine::Transform* source = Make("source")->get_transform();
    source->set_position(Vector3(-900.0F, 2.0F, 0.0F));
    m_Effect->EmitFrom(source, Vector3(), 0.5F);
    EXPECT_EQ(InFlight(), 3);
    source->set_position(Vector3(-800.0F, 40.0F, 0.0F));
    const std::vector<double> moved = EmissionTimes(1, 2.0);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(moved[0], 0.5, 0.011);
    const Vector3 left = (*m_Effect->items)[m_Effect->items->Count() - 1]->transform->get_position();
    EXPECT_NEAR(left.x, -800.0F, 0.1F);
    EXPECT_NEAR(left.y, 40.0F, 0.1F);
}

TEST_F(CurrencyFlyEffectTest, ArrivalsCountOneByOneAndTheCounterResynchronises)
{
    m_Effect->set_CounterWidget(Make("counter")->AddComponent<CounterStandIn>());
    // Only the arrivals emit: five particles each.
    m_Effect->particles = m_Icon->get_gameObject()->AddComponent<ZozezEngine::ParticleSystem>();
    m_Effect->particles->set_enableEmission(false);
    m_Effect->particles->set_startLifetime(1000.0F);
    ::ParticleSystem& particles =
        *ScriptingObjectToNative<::ParticleSystem>(reinterpret_cast<ScriptingObjectPtr>(m_Effect->particles));
    for (int i = 0; i < 3; ++i)
        m_Effect->Emit(Vector3(0.0F, 0.0F, 0.0F), Vector3(0.0F, 20.0F, 0.0F), 0.2F * static_cast<float>(i));
    std::vector<int> arrivalFrames;
    bool jumped = false;
    for (int frame = 0; frame < 300 && m_Effect->items != nullptr; ++frame)
    {
        const size_t before = UtilityHeard().size();
        const size_t emitted = particles.GetParticleCount();
        RunGameFrame(0.02);
        size_t arrivals = 0;
        for (size_t i = before; i < UtilityHeard().size(); ++i)
            if (UtilityHeard()[i] == "add 1")
            {
                ++arrivals;
                arrivalFrames.push_back(frame);
                jumped = jumped || std::fabs(m_Icon->get_localScale().x - 1.3F) < 1e-5F;
            }
        EXPECT_EQ(emitted + 5 * arrivals, particles.GetParticleCount()) << "frame " << frame;
    }
    EXPECT_EQ(UtilityHeard(), (std::vector<std::string>{"add 1", "add 1", "add 1", "refresh"}));
    ASSERT_EQ(arrivalFrames.size(), 3u);
    EXPECT_LT(arrivalFrames[0], arrivalFrames[1]) << "one by one";
    EXPECT_LT(arrivalFrames[1], arrivalFrames[2]);
    EXPECT_TRUE(jumped) << "the icon jumps on an arrival";
    for (int i = 0; i < 30; ++i)
        RunGameFrame(0.05);
    EXPECT_NEAR(m_Icon->get_localScale().x, 1.0F, 1e-3F) << "and eases back";
    EXPECT_EQ(Live(m_Effect->arrivalSounds), 3);
}

TEST_F(CurrencyFlyEffectTest, ASixthOverlappingArrivalSoundStaysSilent)
{
    for (int i = 0; i < 6; ++i)
        m_Effect->PlayArriveSound();
    EXPECT_EQ(Live(m_Effect->arrivalSounds), 5);
    EXPECT_EQ(m_Effect->arrivalSounds->Count(), 5);
    for (int i = 0; i < 6; ++i)
        RunGameFrame(0.5);
    EXPECT_EQ(Live(m_Effect->arrivalSounds), 0) << "all five ended";
    m_Effect->PlayArriveSound();
    EXPECT_EQ(Live(m_Effect->arrivalSounds), 1) << "a finished one makes room";
    EXPECT_EQ(m_Effect->arrivalSounds->Count(), 5);

    // An item's spawn sound follows it by a tenth of a second.
    m_Effect->Emit(Vector3(-500.0F, 0.0F, 0.0F), Vector3(), 0.0F);
    EXPECT_EQ(Live(m_Effect->spawnSounds), 0);
    RunGameFrame(0.05);
    EXPECT_EQ(Live(m_Effect->spawnSounds), 0);
    RunGameFrame(0.06);
    EXPECT_EQ(Live(m_Effect->spawnSounds), 1);
}
// The icon is a reference the effect needs: without it the awake and every emission raise the
// null reference; without an item prefab an emission does nothing, icon or not.
TEST_F(CurrencyFlyEffectTest, WithoutItsIconTheEffectRaisesAndWithoutAnItemItEmitsNothing)
{
    ZozezEngine::GameObject* object = Make("iconless effect");
    object->SetActive(false);
    auto* effect = object->AddComponent<CurrencyFlyEffect>();
    effect->itemPrefab = m_Effect->itemPrefab;
    const std::string missing = "System.NullReferenceException";
    EXPECT_EQ(0u, RaisedBy([&] { effect->Awake(); }).rfind(missing, 0));
    EXPECT_EQ(0u, RaisedBy([&] { effect->Emit(Vector3(), Vector3(), 0.0F); }).rfind(missing, 0));
    effect->itemPrefab = nullptr;
    EXPECT_EQ("", RaisedBy([&] { effect->Emit(Vector3(), Vector3(), 0.0F); }));
    ASSERT_NE(nullptr, effect->items) << "made by the emission that raised";
    EXPECT_EQ(0, effect->items->Count());
}

// An emission from a transform reads the source when the item leaves: one missing at once, or
// destroyed during the wait, is the null reference and emits nothing.
TEST_F(CurrencyFlyEffectTest, AnEmissionFromAMissingSourceRaisesWhenTheItemLeaves)
{
    const std::string missing = "System.NullReferenceException";
    EXPECT_EQ(0u, RaisedBy([&] { m_Effect->EmitFrom(nullptr, Vector3(), 0.0F); }).rfind(missing, 0));
    ZozezEngine::Transform* source = Make("doomed source")->get_transform();
    ZozezEngine::Object::DestroyImmediate(source->get_gameObject());
    EXPECT_EQ(0u, RaisedBy([&] { m_Effect->EmitFrom(source, Vector3(), 0.0F); }).rfind(missing, 0));

    ZozezEngine::Transform* later = Make("source gone later")->get_transform();
    EXPECT_EQ("", RaisedBy([&] { m_Effect->EmitFrom(later, Vector3(), 0.5F); })) << "read when the item leaves";
    ZozezEngine::Object::DestroyImmediate(later->get_gameObject());
    LogCapture log;
    EXPECT_TRUE(EmissionTimes(1, 1.0).empty());
    EXPECT_TRUE(log.Contains("NullReferenceException")) << log.Text();
}
} // namespace
