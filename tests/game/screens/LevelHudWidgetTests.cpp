// The level interface's game-event buttons, collectible counter, currency counter handle
// and the objectives panel's information taps.

#include "game/core/EventDispatcher.h"
#include "game/core/GameData.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/HudDelegates.h"
#include "game/hud/HudNames.h"
#include "game/levels/LevelFlowNames.h"
#include "game/levels/LevelManager.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/LevelHudWidgets.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/ObjectivesPanel.h"
#include "managed/engine/Animation.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "platform/jsonkit/JsonReader.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"
#include "tests/game/ReferenceFixture.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/game/screens/TestAnimationClip.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace LevelHudWidgetTests
{
using namespace ZozezEngine;
using ScreenTests::Heard;
using ScreenTests::Str;

// Runs the small interface parts on live objects, then checks that the shipped JSON wires them up
// the same way. After Listen, the game events sent are collected in Heard as texts such as "event
// 26", in order, which lets a test check both what was sent and how often. GiveObjectives puts
// three objectives with known information objects behind a panel, and the tests tell which one a
// tap chose by reading informationTarget from the level's objective set. The tests on shipped data
// take names and codes out of the JSON and apply them to live components, or follow ids from one
// document to another.
class LevelHudWidgetTest : public ScreenTests::ScreenTest
{
protected:
    // A panel's completion objective and two extra ones, each with an information object.
    void GiveObjectives(ObjectivesPanel* panel, GameObject* (&infos)[3])
    {
        LevelChallenge* objectives[3];
        for (int i = 0; i < 3; ++i)
        {
            infos[i] = Make("information");
            objectives[i] = Make("objective")->AddComponent<LevelChallenge>();
            objectives[i]->information = infos[i];
        }
        // infos[0] belongs to the completion objective, and infos[1] and infos[2] to list entries
        // 0 and 1. Star 3 therefore means list entry 1 and infos[2].
        panel->set_CompletionObjective(objectives[0]);
        // Adds to the list the panel already has, so the panel must own one before this is called.
        panel->objectives->Add(objectives[1]);
        panel->objectives->Add(objectives[2]);
    }
};

TEST_F(LevelHudWidgetTest, GameEventButtonsSendTheirCode)
{
    Listen();
    // Each code gets its own button, and Activate sends without a touch, so the expected list
    // shows one event per button in this order.
    for (int32_t code : {HudEventCodes::kPause, HudEventCodes::kResume, HudEventCodes::kBackToBuilding,
                         HudEventCodes::kRestart, HudEventCodes::kLeave})
    {
        auto* button = Make("button")->AddComponent<GameEventButton>();
        button->eventCode = code;
        button->Activate();
    }
    EXPECT_EQ((std::vector<std::string>{"event 8", "event 14", "event 1", "event 15", "event 3"}), Heard());

    // A touch: only the release on the button sends.
    Heard().clear();
    auto* touched = Make("touched")->AddComponent<GameEventButton>();
    touched->eventCode = HudEventCodes::kRestart;
    // Pressing, sliding off and sliding back on must all stay silent, so a touch is decided only
    // when it ends.
    for (int32_t kind : {InputEventKind::kPressed, InputEventKind::kExited, InputEventKind::kReentered})
        InputReceiver::SendInputEvent(touched, kind, Vector3());
    EXPECT_TRUE(Heard().empty());
    // The touch had come back onto the button, so this release counts and sends the code once.
    InputReceiver::SendInputEvent(touched, InputEventKind::kReleased, Vector3());
    EXPECT_EQ((std::vector<std::string>{"event 15"}), Heard());
}

TEST_F(LevelHudWidgetTest, TheCollectibleCounterShowsTheLevelsCountAgainstItsEpisodesTotal)
{
    auto* set = Make("level manager")->AddComponent<LevelObjectiveSet>();
    set->get_gameObject()->AddComponent<LevelManager>();
    m_Flow->levelKind = 3;
    m_Flow->state = GameFlow::kStateLevel;
    // Two names drive the label: specialLevelName selects the episode that gives the total, 12,
    // and currentLevelName is the key of the stored count, 3.
    m_Flow->specialLevelName = Str("Ep1");
    m_Flow->currentLevelName = Str("Ep1_L2");
    EpisodeReference* episode = MakeEpisode(Str("Ep1"), Str("Episodes/Ep1_set"));
    episode->totalCount = 12;
    m_Data->get_Episodes()->Add(episode);
    GameProgress::SetNamedCount(Str("Ep1_L2"), 3);

    auto counter = [&](bool collectibles)
    {
        // Set before the counter is activated, because the counter decides from it whether it has
        // anything to show.
        set->hasCollectibles = collectibles;
        GameObject* object = Make("collectibles");
        // Keeps the counter from waking until both text children are in place, so that it can find
        // them by name.
        object->SetActive(false);
        for (const char* name : {CollectibleCounter::kCountChild, CollectibleCounter::kShadowChild})
        {
            GameObject* child = Make(name);
            child->AddComponent<MeshRenderer>();
            child->AddComponent<TextMesh>();
            child->get_transform()->set_parent(object->get_transform());
        }
        auto* made = object->AddComponent<CollectibleCounter>();
        object->SetActive(true);
        return made;
    };
    CollectibleCounter* shown = counter(true);
    // The pulse and the sparkle a collection sets off.
    GameObject* pulse = Make(CollectibleCounter::kAnimationChild);
    // Added after the counter has woken, so a search made at that moment could not have found the
    // pulse or the sparkle.
    pulse->get_transform()->set_parent(shown->get_transform());
    ZozezEngine::AnimationClip* clip = ScreenTests::MakeMoveClip("pulse", m_Made);
    auto* animation = pulse->AddComponent<Animation>();
    animation->AddClip(clip, clip->get_name());
    animation->set_clip(clip);
    // The clip must not start by itself, or the check that a collection starts it would prove
    // nothing.
    animation->set_playAutomatically(false);
    GameObject* sparkle = Make(CollectibleCounter::kParticlesChild);
    sparkle->get_transform()->set_parent(shown->get_transform());
    auto* particles = sparkle->AddComponent<ParticleSystem>();
    RunGameFrame();
    // A new particle system plays by default, so it is stopped after the frame to give the sparkle
    // check a still starting point.
    particles->Stop();
    EXPECT_TRUE(shown->get_gameObject()->get_activeSelf());
    // A count below ten is padded to two digits: 3 of 12 reads 03/12, and 10 further down reads
    // 10/12. Both labels carry the same text.
    EXPECT_EQ("03/12", Managed::ToUtf8(shown->countLabel->get_text()));
    EXPECT_EQ("03/12", Managed::ToUtf8(shown->shadowLabel->get_text()));
    ASSERT_FALSE(animation->get_isPlaying());
    ASSERT_FALSE(particles->get_isPlaying());

    // The stored count is changed first because the event carries no number; on hearing it the
    // counter reads the progress again.
    GameProgress::SetNamedCount(Str("Ep1_L2"), 10);
    HudEvents::RaisePlain(CurrencyBox::AnyCollected);
    EXPECT_EQ("10/12", Managed::ToUtf8(shown->countLabel->get_text())) << "no leading text from ten on";
    EXPECT_TRUE(animation->get_isPlaying()) << "a collection pulses the counter";
    EXPECT_TRUE(particles->get_isPlaying()) << "and sparkles";
    GameProgress::SetNamedCount(Str("Ep1_L2"), 11);
    // A second event source must refresh the label as well; this time the shadow text is read.
    HudEvents::RaisePlain(CollectiblePickup::AnyCollected);
    EXPECT_EQ("11/12", Managed::ToUtf8(shown->shadowLabel->get_text()));
    // A pick of the level's random collectible refreshes and pulses it too.
    animation->Stop();
    // The animation was stopped just above, so if it plays after this step, the pick event started
    // it.
    GameProgress::SetNamedCount(Str("Ep1_L2"), 12);
    // Sent with null as the picked object, so the counter has to manage with the fact of the pick
    // alone.
    EventDispatcher<CollectiblePickedEvent>::Send(CollectiblePickedEvent(nullptr));
    EXPECT_EQ("12/12", Managed::ToUtf8(shown->countLabel->get_text()));
    EXPECT_TRUE(animation->get_isPlaying());

    shown->get_gameObject()->SetActive(false);
    // The new count must not reach the disabled counter, whose label stays at 12/12. The 4 remains
    // stored and appears in the last check of this test as 04/.
    GameProgress::SetNamedCount(Str("Ep1_L2"), 4);
    HudEvents::RaisePlain(CollectiblePickup::AnyCollected);
    EventDispatcher<CollectiblePickedEvent>::Send(CollectiblePickedEvent(nullptr));
    EXPECT_EQ("12/12", Managed::ToUtf8(shown->countLabel->get_text())) << "disabled: no longer listening";

    CollectibleCounter* hidden = counter(false);
    // A frame runs before the check, so the counter may hide itself after waking rather than
    // during it.
    RunGameFrame();
    EXPECT_FALSE(hidden->get_gameObject()->get_activeSelf()) << "a level without collectibles hides it";
    EXPECT_EQ("", Managed::ToUtf8(hidden->totalText));

    // Only the episode name changes; currentLevelName still finds its count. The label therefore
    // keeps a real count and takes the fallback text for the total.
    m_Flow->specialLevelName = Str("Ep9"); // no episode has that key
    CollectibleCounter* unmatched = counter(true);
    EXPECT_EQ(CollectibleCounter::kNoEpisodeTotal, Managed::ToUtf8(unmatched->totalText));
    EXPECT_EQ(std::string("04/") + CollectibleCounter::kNoEpisodeTotal, Managed::ToUtf8(unmatched->countLabel->get_text()));
}

TEST_F(LevelHudWidgetTest, TheCurrentCurrencyWidgetIsTheLastEnabledAndAddWithoutACounterIsHarmless)
{
    auto* first = Make("first")->AddComponent<CurrencyCounterWidget>();
    auto* second = Make("second")->AddComponent<CurrencyCounterWidget>();
    // Enabling a widget makes it the current one, so the second replaces the first although both
    // are enabled.
    EXPECT_EQ(second, CurrencyCounterWidget::get_Current());
    second->get_gameObject()->SetActive(false);
    // The handle keeps no history: disabling the current widget clears it, and the first one
    // doesn't get it back although it is still enabled.
    EXPECT_EQ(nullptr, CurrencyCounterWidget::get_Current());
    // Only enabling takes the handle, so the first widget has to be switched off and on again to
    // become current.
    first->get_gameObject()->SetActive(false);
    first->get_gameObject()->SetActive(true);
    EXPECT_EQ(first, CurrencyCounterWidget::get_Current());
    // No counter has been assigned to the widget, so both calls must return without using one.
    first->Add(5);
    first->Refresh();
}

TEST_F(LevelHudWidgetTest, ObjectiveInfoTapsTargetTheObjectiveAndOpenTheOverlay)
{
    GameObject* levelObject = Make("level manager");
    levelObject->AddComponent<LevelManager>();
    auto* set = levelObject->AddComponent<LevelObjectiveSet>();
    auto* panel = Make("panel")->AddComponent<ObjectivesPanel>();
    GameObject* infos[3];
    // The panel gets an empty list of its own first, because GiveObjectives adds to whatever list
    // is there.
    panel->set_Objectives(LevelObjectiveSet::ObjectiveList::New());
    GiveObjectives(panel, infos);
    Listen();
    // Stars 2 and 3 lead to the extra objectives, while any other number, such as 1 or 7, leads to
    // the completion objective. The last two rows hold because the int parse accepts surrounding
    // spaces and a leading sign.
    const struct
    {
        const char* star;
        int target;
    } cases[] = {{"2", 1}, {"3", 2}, {"1", 0}, {"7", 0}, {" 3 ", 2}, {"+2", 1}};
    for (const auto& c : cases)
    {
        panel->ShowObjectiveInfo(Managed::NewString(c.star));
        EXPECT_EQ(infos[c.target], set->informationTarget) << c.star;
    }
    // Six taps, six events: each tap opens the overlay exactly once.
    EXPECT_EQ(6U, Heard().size());
    EXPECT_EQ("event 26", Heard().back());
    // The star number goes through the int parse: its format and overflow errors reach the caller.
    auto errorOf = [panel](const char* star) -> System::Object*
    {
        try
        {
            panel->ShowObjectiveInfo(Managed::NewString(star));
        }
        catch (const Managed::ManagedException& e)
        {
            // Hands back the managed exception object, so the checks can test its type; null means
            // that nothing was thrown.
            return e.Object();
        }
        return nullptr;
    };
    EXPECT_TRUE(Managed::IsInstance<System::FormatException>(errorOf("two")));
    // The number is larger than 2147483647, the highest value a 32-bit int can hold, so the parse
    // overflows instead of failing on the format.
    EXPECT_TRUE(Managed::IsInstance<System::OverflowException>(errorOf("99999999999")));
    EXPECT_EQ(6U, Heard().size()) << "a failed parse opens nothing";

    // A slot with no extra objective behind it: an error, and no overlay on a stale target.
    panel->objectives->RemoveAt(1);
    // The removal leaves one extra objective: star 2 still has list entry 0, while star 3 would
    // need entry 1, just past the end. Clearing the target keeps the one left by the taps above
    // from passing as a new one.
    set->informationTarget = nullptr;
    // Has to exist before the tap, as it captures what is logged from here on.
    LogCapture log;
    panel->ShowObjectiveInfo(Managed::NewString("3"));
    EXPECT_TRUE(log.Contains("no objective behind star 3"));
    EXPECT_EQ(nullptr, set->informationTarget);
    EXPECT_EQ(6U, Heard().size()) << "the overlay stays shut";
    panel->ShowObjectiveInfo(Managed::NewString("2"));
    EXPECT_EQ(infos[1], set->informationTarget) << "the objective that is there still opens";

    // With the game data's completion assets, any other star opens the asset the level's state
    // selects now (a level needing neither goal part: the first), not the stored objective.
    m_Data->completionObjectives = GameData::PrefabList::New();
    GameObject* assetInfos[3];
    // An asset is chosen by its place in this list, so the loop index ties each asset to its
    // information object: the first asset opens assetInfos[0].
    for (int kind = 0; kind < 3; ++kind)
    {
        GameObject* asset = Make(("completion asset " + std::to_string(kind)).c_str());
        assetInfos[kind] = Make("asset information");
        asset->AddComponent<LevelChallenge>()->information = assetInfos[kind];
        m_Data->completionObjectives->Add(asset);
    }
    // Neither number belongs to an extra objective, so both take the completion path and must give
    // the same asset.
    for (const char* star : {"1", "4"})
    {
        panel->ShowObjectiveInfo(Managed::NewString(star));
        EXPECT_EQ(assetInfos[0], set->informationTarget) << star;
    }
    EXPECT_EQ("event 26", Heard().back());
}
// The shipped level interface: each objective slot is a button whose binding, applied to a
// live panel, opens the information overlay on that slot's objective.
TEST_F(LevelHudWidgetTest, TheShippedInterfacesObjectiveSlotsOpenTheirObjectivesInformation)
{
    const JsonKit::Value hud = ScreenTests::ReadShippedJson("assets/hud/LevelHud.json");
    // Reading a document can record a failure; stopping here keeps the search from running over
    // data that wasn't loaded.
    ASSERT_FALSE(HasFailure());
    const JsonKit::Value* panelObject = nullptr;
    // Declared as std::function because the lambda calls itself by name, which it couldn't do
    // through a variable declared auto.
    const std::function<void(const JsonKit::Value&)> find = [&](const JsonKit::Value& value)
    {
        // Only a node with both fields and components counts as an object, so another record that
        // happens to carry the same m_Name is passed over.
        if (const JsonKit::Value* fields = value.Find("fields"); fields && value.Find("components"))
            if (const JsonKit::Value* name = fields->Find("m_Name"); name && name->text == "ObjectivesPanel")
                panelObject = &value;
        // Objects can sit in arrays as well as in named members, so the search goes down both.
        for (const JsonKit::Value& item : value.items)
            find(item);
        for (const auto& member : value.members)
            find(member.second);
    };
    find(hud);
    ASSERT_NE(nullptr, panelObject);
    // Looks at direct children only and gives null if none has the name; callers assert on that
    // before using the result.
    const auto childNamed = [](const JsonKit::Value& parent, const std::string& name) -> const JsonKit::Value*
    {
        if (const JsonKit::Value* children = parent.Find("children"))
            for (const JsonKit::Value& child : children->items)
                if (child.Find("fields")->Find("m_Name")->text == name)
                    return &child;
        return nullptr;
    };
    const JsonKit::Value* group = childNamed(*panelObject, ObjectivesPanel::kSlotGroupName);
    ASSERT_NE(nullptr, group);

    GameObject* levelObject = Make("level manager");
    levelObject->AddComponent<LevelManager>();
    auto* set = levelObject->AddComponent<LevelObjectiveSet>();
    GameObject* holder = Make("panel");
    auto* panel = holder->AddComponent<ObjectivesPanel>();
    GameObject* infos[3];
    GiveObjectives(panel, infos);
    Listen();
    // The order matches infos from GiveObjectives: the completion slot opens infos[0], and the
    // first and second slots open infos[1] and infos[2].
    const char* slots[] = {ObjectivesPanel::kCompletionSlotName, ObjectivesPanel::kFirstSlotName,
                           ObjectivesPanel::kSecondSlotName};
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(slots[k]);
        const JsonKit::Value* slot = childNamed(*group, slots[k]);
        ASSERT_NE(nullptr, slot);
        const JsonKit::Value* action = nullptr;
        bool collider = false;
        // One pass over the slot's components answers two questions: whether there is a collider
        // for the touch, and which action the widget script carries.
        for (const JsonKit::Value& component : slot->Find("components")->items)
        {
            collider = collider || component.Find("class")->text == "BoxCollider";
            if (const JsonKit::Value* fields = component.Find("fields"))
                if (const JsonKit::Value* script = fields->Find("m_Script");
                    script && script->text == "GameWidgetStateScript")
                    action = fields->Find("action");
        }
        EXPECT_TRUE(collider) << "a touch finds the slot";
        ASSERT_NE(nullptr, action);
        // The action refers to its target by id, which must be the id of the panel found above and
        // not of some other object in the document.
        EXPECT_EQ(panelObject->Find("id")->text, action->Find("target")->text);
        // Asserted rather than expected, because the argument is read from item 0 further down.
        ASSERT_EQ(1u, action->Find("parameters")->items.size());

        auto* binding = MethodBinding::New();
        // The id in the document means nothing to live objects, so the binding is pointed at the
        // object that holds the test's panel.
        binding->SetTarget(holder);
        // The component name, method name and argument all come from the shipped data, so renaming
        // the class or the method in code without changing the data fails here.
        binding->SetComponentName(Str(action->Find("componentName")->text.c_str()));
        binding->methodName = Str(action->Find("methodName")->text.c_str());
        binding->SetArgument(Str(action->Find("parameters")->items[0].Find("stringValue")->text.c_str()));
        // Cleared for every slot, so the target left by the slot before can't satisfy the check.
        set->informationTarget = nullptr;
        binding->Invoke();
        EXPECT_EQ(infos[k], set->informationTarget);
        ASSERT_FALSE(Heard().empty());
        EXPECT_EQ("event 26", Heard().back());
    }
    EXPECT_EQ(3u, Heard().size());
}

// The shipped interface's camera button stands in the control panel, the panel the photo's
// state hides, clear of the row of controls at the panel's origin; it wears a sprite of the
// interface atlas and a touch released on it sends the photo's game event.
TEST_F(LevelHudWidgetTest, TheShippedCameraButtonStandsInTheControlPanelAndSendsThePhotoEvent)
{
    const JsonKit::Value hud = ScreenTests::ReadShippedJson("assets/hud/LevelHud.json");
    const JsonKit::Value atlas = ScreenTests::ReadShippedJson("sprites/Interface.json");
    ASSERT_FALSE(HasFailure());
    // The reader keeps whole numbers in integer and the others in number. A position written as 3
    // and one written as 3.5 therefore need different fields.
    const auto number = [](const JsonKit::Value& value)
    { return value.Is(JsonKit::Kind::Int) ? static_cast<double>(value.integer) : value.number; };
    const JsonKit::Value* parent = nullptr;
    const JsonKit::Value* button = nullptr;
    // Looks for the button from its parent's side, among the children, because the test also needs
    // to know which panel holds it.
    const std::function<void(const JsonKit::Value&)> find = [&](const JsonKit::Value& value)
    {
        if (const JsonKit::Value* children = value.Find("children"))
            for (const JsonKit::Value& child : children->items)
                if (child.Find("fields")->Find("m_Name")->text == HudNames::kCameraButton)
                {
                    // The search doesn't stop at the first match, so a second button with this
                    // name is reported.
                    EXPECT_EQ(nullptr, button) << "one camera button";
                    parent = &value;
                    button = &child;
                }
        for (const JsonKit::Value& item : value.items)
            find(item);
        for (const auto& member : value.members)
            find(member.second);
    };
    find(hud);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(LevelFlowNames::kControlPanel, parent->Find("fields")->Find("m_Name")->text);

    bool collider = false;
    std::string sprite;
    const JsonKit::Value* code = nullptr;
    float height = 0.0F;
    for (const JsonKit::Value& component : button->Find("components")->items)
    {
        const std::string kind = component.Find("class")->text;
        collider = collider || kind == "BoxCollider";
        const JsonKit::Value* fields = component.Find("fields");
        // Item 1 of the local position is y, the height measured from the panel's origin.
        if (kind == "Transform" && fields)
            height = static_cast<float>(number(fields->Find("m_LocalPosition")->items[1]));
        // A component without fields has no script to look up; the conditional gives null for it,
        // so the block is skipped.
        if (const JsonKit::Value* script = fields ? fields->Find("m_Script") : nullptr)
        {
            if (script->text == "GameSpriteQuadScript")
                sprite = fields->Find("spriteName")->text;
            if (script->text == "GameEventButtonScript")
                code = fields->Find("eventCode");
        }
    }
    EXPECT_TRUE(collider) << "a touch finds the button";
    // The sign is dropped, so a place above or below the row is equally good: -2.5 passes, while
    // 1.5 does not.
    EXPECT_GE(std::abs(height), 2.0F) << "the control buttons (2 high) at the panel's origin overlap it";
    bool painted = false;
    // A sprite is found in the atlas by its id, so the name in the button's data has to equal one
    // of these ids exactly.
    for (const JsonKit::Value& entry : atlas.Find("sprites")->items)
        painted = painted || entry.Find("id")->text == sprite;
    EXPECT_TRUE(painted) << "sprite \"" << sprite << "\" is not in the interface atlas";
    ASSERT_NE(nullptr, code);

    Listen();
    auto* pressed = Make("camera")->AddComponent<GameEventButton>();
    // Gives a live button the code read from the shipped data, so the event that comes out is the
    // one the shipped button would send.
    pressed->eventCode = static_cast<int32_t>(number(*code));
    InputReceiver::SendInputEvent(pressed, InputEventKind::kPressed, Vector3());
    InputReceiver::SendInputEvent(pressed, InputEventKind::kReleased, Vector3());
    // Comparing the whole list means that the press and the release together send one event and no
    // other.
    EXPECT_EQ((std::vector<std::string>{"event " + std::to_string(HudEventCodes::kPhotoSnapshot)}), Heard());
}

// The shipped icons reach both of the objective slot's materials: the levels' objective icons
// carry the shared-icon material, the completion's icons the other, and both are resources.
TEST(ShippedObjectiveIcons, TakeBothOfTheSlotsMaterials)
{
    const auto read = ScreenTests::ReadShippedJson;
    const JsonKit::Value icons = read("assets/screens/CompletionObjectives.json");
    // Two maps are filled in one pass and joined only afterwards, since an object may come before
    // the material it refers to: object id to material id, and material id to material name.
    std::map<std::string, std::string> materialNames;
    std::map<std::string, std::string> iconMaterials;
    for (const JsonKit::Value& object : icons.Find("objects")->items)
    {
        const std::string id = object.Find("id")->text;
        if (object.Find("class")->text == "Material")
            materialNames[id] = object.Find("fields")->Find("m_Name")->text;
        // Only the first material in a component's list is taken, and if several components of an
        // object list materials, the last one stays.
        if (const JsonKit::Value* components = object.Find("components"))
            for (const JsonKit::Value& component : components->items)
                if (const JsonKit::Value* fields = component.Find("fields"))
                    if (const JsonKit::Value* materials = fields->Find("m_Materials");
                        materials && !materials->items.empty())
                        iconMaterials[id] = materials->items[0].text;
    }
    // Goes from the prefab to its material id and on to the material's name; rfind with position 0
    // equal to 0 is a test for a leading prefix.
    const auto shared = [&](const std::string& prefab)
    { return materialNames[iconMaterials[prefab]].rfind(ObjectiveSlot::kSharedIconPrefix, 0) == 0; };
    for (const char* level : {"ObjectiveTimeIconPrefab", "ObjectivePartsIconPrefab", "ObjectiveAttachedIconPrefab"})
        EXPECT_TRUE(shared(level)) << level;
    // The counterpart to the loop above: this icon must carry a material whose name lacks the
    // prefix, so that both of the slot's materials are used.
    EXPECT_FALSE(shared("ObjectiveCoreIconPrefab"));

    const JsonKit::Value table = read("managers/ResourceManager.json");
    std::map<std::string, std::string> resources;
    // The table's first object lists the resources as pairs, with the path in first and the
    // object's id in second.
    for (const JsonKit::Value& entry : table.Find("objects")->items[0].Find("fields")->Find("m_Container")->items)
        resources[entry.Find("first")->text] = entry.Find("second")->text;
    for (const char* path : {ObjectiveSlot::kSharedIconMaterial, ObjectiveSlot::kIconMaterial})
    {
        std::string key = path;
        // The table is searched with a lower-case path, so the constants are converted first. The
        // cast to unsigned char matters because tolower is undefined for negative char values.
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Joins the two documents: the path gives an id in the resource table, and that id must
        // belong to a material listed in the icons document.
        EXPECT_EQ(1U, materialNames.count(resources[key])) << path << " is a material resource";
    }
}
} // namespace LevelHudWidgetTests
