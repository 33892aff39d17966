#pragma once
// The level objects' fixture: the level manager's fixture with part prefabs of types 36 and
// 45 in the game data, the level objects' tags and layers, a recorder of the objects'
// events and a level that is already running a saved design.

#include "tests/game/levels/LevelTestFixture.h"

#include "game/flow/ConfigData.h"
#include "game/levels/LevelGoal.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelObjectEvents.h"
#include "game/levels/LevelTriggerBase.h"
#include "game/levels/PartBoxes.h"
#include "game/services/Services.h"
#include "managed/engine/Collider.h"
#include "platform/runtime/Delegate.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// Hears the level objects' events in order: "item", "picked", "pressed <id>", "released <id>",
// "pickup" (a part box's class-wide notice), "box" (its own) and "event <code>" (game events).
class ObjectEventRecorder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ObjectEventRecorder, ZozezEngine::MonoBehaviour);

public:
    void OnItem(ItemCollectedSignal) { heard.push_back("item"); }
    ZZ_METHOD(OnItem);
    void OnPicked(CollectiblePickedEvent e) { heard.push_back(e.collectible != nullptr ? "picked" : "picked none"); }
    ZZ_METHOD(OnPicked);
    void OnPressed(SwitchPressedEvent e) { heard.push_back("pressed " + std::to_string(e.switchIdentifier)); }
    ZZ_METHOD(OnPressed);
    void OnReleased(SwitchReleasedEvent e) { heard.push_back("released " + std::to_string(e.switchIdentifier)); }
    ZZ_METHOD(OnReleased);
    void OnPickup() { heard.push_back("pickup"); }
    ZZ_METHOD(OnPickup);
    void OnBox(PartBox* box) { heard.push_back(box != nullptr ? "box" : "box none"); }
    ZZ_METHOD(OnBox);
    void OnGameCode(GameEvent e) { heard.push_back("event " + std::to_string(e.code)); }
    ZZ_METHOD(OnGameCode);
    std::vector<std::string> heard;
};

// A trigger that records the part types it is told of.
class ReachRecorder : public LevelTriggerBase
{
    ZZ_CLASS(ReachRecorder, LevelTriggerBase);

public:
    void OnPartReached(ContraptionPart* part) { reached.push_back(part->partType); }
    ZZ_METHOD(OnPartReached);
    std::vector<int32_t> reached;
};

// A part-type trigger that records the part types it is told of.
class TypeTriggerRecorder : public PartTypeTrigger
{
    ZZ_CLASS(TypeTriggerRecorder, PartTypeTrigger);

public:
    void OnPartReached(ContraptionPart* part) { reached.push_back(part->partType); }
    ZZ_METHOD(OnPartReached);
    std::vector<int32_t> reached;
};

// Counts the instances made of an effect prefab that carries it.
class SpawnCounter : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SpawnCounter, ZozezEngine::MonoBehaviour);

public:
    ZZ_STATIC_FIELD(int32_t, count);
    // Where the last one woke.
    ZZ_STATIC_FIELD(ZozezEngine::Vector3, lastAt);
    void Awake()
    {
        ++count;
        lastAt = get_transform()->get_position();
    }
    ZZ_METHOD(Awake);
};

namespace LevelObjectTests
{
using namespace LevelManagerTests;
using ZozezEngine::Vector3;

constexpr int32_t kPresserLayerIndex = 16;
constexpr int32_t kBreakableJointLayerIndex = 17;

class LevelObjectTest : public LevelManagerTest
{
protected:
    void SetUp() override
    {
        StartGameTestPlayer(
            [](Managed::Image* image)
            {
                Managed::RegisterClass<StateRecorder>(image);
                Managed::RegisterClass<ObjectEventRecorder>(image);
                Managed::RegisterClass<ReachRecorder>(image);
                Managed::RegisterClass<TypeTriggerRecorder>(image);
                Managed::RegisterClass<SpawnCounter>(image);
            });
        LevelManagerTest::SetUp();
        static bool named = false;
        if (!named)
        {
            named = true;
            RegisterTag(kFirstUserTag + 8, LevelNames::kTriggerTagA);
            RegisterTag(kFirstUserTag + 9, LevelNames::kTriggerTagB);
            RegisterTag(kFirstUserTag + 10, LevelNames::kInflaterTag);
            RegisterTag(kFirstUserTag + 11, LevelNames::kBlowerBodyTag);
            RegisterLayer(kPresserLayerIndex, LevelNames::kPresserLayer);
            RegisterLayer(kBreakableJointLayerIndex, LevelNames::kBreakableJointLayer);
        }
        for (int32_t type : {36, 45})
        {
            ContraptionPart* part = Part(type);
            part->get_transform()->set_position(Vector3(0.0F, -500.0F, 0.0F));
            m_Data->partPrefabs->Add(part->get_gameObject());
        }
        // The currency boost a paying box asks (off).
        Make("currency boost")->AddComponent<Cooldown>();
    }

    void TearDown() override
    {
        for (const auto& unsubscribe : m_Unsubscribe)
            unsubscribe();
        m_Unsubscribe.clear();
        // What the level made is not the test's own: the contraptions (its copy of the design and
        // the running one) and the level objects it copied out of its template holder go too, or
        // they stay in the next test's scene (a goal left there ends that test's level).
        DestroyAllOfType(ZozezEngine::TypeOf<Contraption>());
        DestroyAllOfType(ZozezEngine::TypeOf<LevelTriggerBase>());
        LevelManagerTest::TearDown();
    }

    static void DestroyAllOfType(System::Type* type)
    {
        Managed::Array<ZozezEngine::Object*>* found = ZozezEngine::Object::FindObjectsOfType(type);
        for (int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            if (auto* component = static_cast<ZozezEngine::Component*>((*found)[i]); ZozezEngine::IsAlive(component))
                ZozezEngine::Object::DestroyImmediate(component->get_gameObject());
    }

    // A level running the design: custom mode (the main part alone completes it) unless the
    // level asks for goal part 36. After the run start and one short frame.
    LevelManager* BeginRun(std::initializer_list<std::array<int32_t, 3>> units, bool needsPart36 = false)
    {
        const std::string name = UniqueName();
        LevelDataLoader::SaveContraptionDataset(Managed::NewString(name.c_str()), Design(units));
        GameProgress::SetInt(Managed::NewString((name + LevelManager::kSaveKeySuffix).c_str()), 1,
                             ProgressTarget::Local);
        LevelManager* level = MakeLevelManager(name);
        for (int32_t type : {5, 36, 45})
            level->SetPartAllowance(type, needsPart36 || type != 36 ? 4 : 0);
        level->SetPartAllowance(10, 1);
        level->customMode = !needsPart36;
        RunGameFrame();
        level->FinishIntro();
        level->SetGameState(6);
        RunGameFrame(0.02);
        return level;
    }

    static ZozezEngine::Collider* ColliderOf(ContraptionPart* part)
    {
        return part->GetComponent<ZozezEngine::Collider>();
    }

    ObjectEventRecorder* Events()
    {
        if (m_Events != nullptr)
            return m_Events;
        m_Events = Make("object events")->AddComponent<ObjectEventRecorder>();
        Hear<ItemCollectedSignal>("OnItem");
        Hear<CollectiblePickedEvent>("OnPicked");
        Hear<SwitchPressedEvent>("OnPressed");
        Hear<SwitchReleasedEvent>("OnReleased");
        Hear<GameEvent>("OnGameCode");
        return m_Events;
    }

    // A delegate of class D on the recorder's method without arguments or with one.
    template <class D> D* RecorderDelegate(const char* method, int arguments)
    {
        return static_cast<D*>(Managed::CreateDelegate(
            Managed::ClassOf<D>(), Events(),
            Managed::FindMethod(Managed::ClassOf<ObjectEventRecorder>(), method, arguments, 0)));
    }

    ConfigData* Configure(const char* json)
    {
        auto* config = Make("config")->AddComponent<ConfigData>();
        config->ParseJson(Managed::NewString(json));
        return config;
    }

    std::vector<std::function<void()>> m_Unsubscribe;
    ObjectEventRecorder* m_Events = nullptr;

private:
    template <class T> void Hear(const char* method)
    {
        EventDispatcher<T>::Subscribe(EventDispatcher<T>::MakeHandler(m_Events, method));
        // Run in the tear-down while the recorder still lives.
        m_Unsubscribe.push_back(
            [this, method] { EventDispatcher<T>::Unsubscribe(EventDispatcher<T>::MakeHandler(m_Events, method)); });
    }
};
} // namespace LevelObjectTests
