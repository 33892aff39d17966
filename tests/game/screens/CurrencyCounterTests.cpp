// The currency counter: where ShowAt puts it, its counting steps in real time with the
// tick's pitch, the pause after it turns interactive, the jump, the sparkle's spins, and the
// no-currency variant that keeps it hidden.

#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/screens/ScreenTestScripts.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/support/LogCapture.h"

#include "game/hud/SoundManager.h"
#include "game/screens/CoinFlyer.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/LevelHudWidgets.h"
#include "game/services/UiManager.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Renderer.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace ScreenTests
{
namespace Counter
{
using namespace ZozezEngine;

// Every test gets one live counter, assembled by hand with a plus button child and a single label,
// and a game data set whose tick sound exists. It has no collider, sparkle or coin flyer, so a
// test that needs one adds it or builds a second counter.
class CurrencyCounterTest : public ScreenTest
{
protected:
    // The counter is put together on an inactive object and activated only at the end, so its
    // children and labels are in place when it wakes. The closing frame lets it run once before
    // the test body begins.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The offset is static and outlives a test. ShowAt with placement 0 reuses it, so a value
        // left by another test would shift the counter here.
        CurrencyCounter::PlacementOffset = Vector3(0.0F, 0.0F, 0.0F);
        Make("sound")->AddComponent<SoundManager>();
        GameObject* tick = Make("tick prefab");
        tick->AddComponent<AudioSource>();
        m_Data->counterTickSound = tick->GetComponent<AudioSource>();

        GameObject* object = Make("counter");
        object->SetActive(false);
        Make(CurrencyCounter::kPlusButtonChild)->get_transform()->set_parent(object->get_transform());
        GameObject* label = Make("amount");
        m_Label = label->AddComponent<TextMesh>();
        label->get_transform()->set_parent(object->get_transform());
        m_Counter = object->AddComponent<CurrencyCounter>();
        m_Counter->labels = CurrencyCounter::LabelArray::New(1);
        (*m_Counter->labels)[0] = m_Label;
        object->AddComponent<CounterAppear>();
        object->SetActive(true);
        RunGameFrame(0.05);
    }

    // Instance is static as well. It is cleared so that the next test does not begin with a
    // pointer to this test's counter.
    void TearDown() override
    {
        ScreenTest::TearDown();
        CurrencyCounter::Instance = nullptr;
    }

    // Reads the amount from the label and not from shownAmount, so a step that forgot to update
    // the text would show. atoi gives 0 for text without a number, so an empty label also reads as
    // 0.
    int32_t Shown() const { return std::atoi(Utf8(m_Label->get_text()).c_str()); }

    // Frames of 0.05 s (over the tick interval: one step a frame) until the counter rests;
    // the shown amounts, frame by frame.
    std::vector<int32_t> CountOut(int frames = 400)
    {
        // Each amount is read after its frame, so the last entry is the target once the counter
        // rests. The list is empty if the amounts agree already, so a caller that uses back() must
        // have set a difference first. The frame limit ends the loop if the counter never arrives.
        std::vector<int32_t> shown;
        for (int i = 0; i < frames && m_Counter->shownAmount != m_Counter->targetAmount; ++i)
        {
            RunGameFrame(0.05);
            shown.push_back(Shown());
        }
        return shown;
    }

    CurrencyCounter* m_Counter = nullptr;
    TextMesh* m_Label = nullptr;
};

// At start a counter stands one unit in front of the interface camera, keeping its x and y,
// and shows the stored amount at once; one woken without the camera stays where it is.
TEST_F(CurrencyCounterTest, AtStartTheCounterStandsBeforeTheCameraAndShowsTheStoredAmountAtOnce)
{
    GameProgress::SetCurrency(37);
    const auto start = [this](const char* name)
    {
        GameObject* object = Make(name);
        object->SetActive(false);
        // The depth of 50 is far from the camera's, so the check can tell a counter that was moved
        // in front of the camera from one left where it stood.
        object->get_transform()->set_position(Vector3(2.0F, 3.0F, 50.0F));
        auto* label = Make("label")->AddComponent<TextMesh>();
        label->get_transform()->set_parent(object->get_transform());
        auto* counter = object->AddComponent<CurrencyCounter>();
        counter->labels = CurrencyCounter::LabelArray::New(1);
        (*counter->labels)[0] = label;
        object->SetActive(true);
        RunGameFrame(0.05);
        return std::pair{counter, label};
    };
    const auto [counter, label] = start("second counter");
    EXPECT_EQ(Vector3(2.0F, 3.0F, m_Camera->get_transform()->get_position().z + 1.0F),
              counter->get_transform()->get_position());
    EXPECT_EQ("37", Utf8(label->get_text()));
    EXPECT_EQ(37, counter->shownAmount);
    EXPECT_EQ(counter, CurrencyCounter::Instance) << "the counter woken last";

    // The counter finds the camera by its tag, so changing the tag is enough to hide it. The store
    // still holds 37, so a shown amount of 0 proves that the start skipped the reading too.
    m_Camera->get_gameObject()->set_tag(Str("Untagged"));
    const auto [away, awayLabel] = start("counter without camera");
    EXPECT_EQ(Vector3(2.0F, 3.0F, 50.0F), away->get_transform()->get_position());
    EXPECT_EQ(0, away->shownAmount) << "nothing read";
}

// The second argument picks the placement: 1 is above, 2 is below and 0 repeats the stored offset.
// The calls build on each other, because each 1 or 2 replaces the offset that a later 0 uses.
TEST_F(CurrencyCounterTest, ShowAtPlacesAboveBelowOrWhereTheLastPlacementDid)
{
    GameObject* anchor = Make("anchor");
    anchor->get_transform()->set_position(Vector3(3.0F, 2.0F, 0.0F));
    GameObject* other = Make("other anchor");
    other->get_transform()->set_position(Vector3(-5.0F, 0.0F, 4.0F));
    Transform* counter = m_Counter->get_transform();

    CurrencyCounter::ShowAt(other->get_transform(), 0, false);
    EXPECT_FLOAT_EQ(-5.0F, counter->get_position().x) << "no placement yet: on the anchor";
    EXPECT_FLOAT_EQ(0.0F, counter->get_position().y);

    // The anchor stands at y 2 and the counter lands at 11, so the stored offset is 9. Placement 0
    // on the other anchor, at y 0, then gives 9. Placement 2 stores -8, and 2 - 8 gives -6.
    CurrencyCounter::ShowAt(anchor->get_transform(), 1, false);
    EXPECT_FLOAT_EQ(11.0F, counter->get_position().y) << "10 less the top margin above";
    EXPECT_FALSE(m_Counter->plusButton->get_activeSelf());
    CurrencyCounter::ShowAt(other->get_transform(), 0, true);
    EXPECT_FLOAT_EQ(-5.0F, counter->get_position().x);
    EXPECT_FLOAT_EQ(9.0F, counter->get_position().y) << "the last offset on the new anchor";
    EXPECT_FLOAT_EQ(4.0F, counter->get_position().z);
    EXPECT_TRUE(m_Counter->plusButton->get_activeSelf());
    CurrencyCounter::ShowAt(anchor->get_transform(), 2, true);
    EXPECT_FLOAT_EQ(-6.0F, counter->get_position().y) << "10 less the bottom margin below";
    EXPECT_TRUE(m_Counter->get_gameObject()->get_activeSelf());

    CounterAppear* appear = m_Counter->GetComponent<CounterAppear>();
    // Half a second lets the appearance finish. Without that, running could still be true from the
    // earlier call and would not prove a restart.
    RunGameFrame(0.5);
    EXPECT_FALSE(appear->running);
    CurrencyCounter::ShowAt(anchor->get_transform(), 0, true);
    EXPECT_TRUE(appear->running) << "a counter already shown restarts its appearance";

    // A null anchor keeps the counter where it is, stores the offset and still shows it.
    const Vector3 before = counter->get_position();
    CurrencyCounter::ShowAt(nullptr, 2, false);
    EXPECT_EQ(before, counter->get_position());
    EXPECT_FLOAT_EQ(-8.0F, CurrencyCounter::PlacementOffset.y);
    EXPECT_FALSE(m_Counter->plusButton->get_activeSelf());
    EXPECT_TRUE(m_Counter->get_gameObject()->get_activeSelf());

    // This option value is the variant without a currency. The counter is visible from the call
    // before, so ShowAt has to hide it actively, and it does so while still storing the offset and
    // moving to 0 + 9.
    m_Settings->settings->textOptionA = Str(GameSettings::kTextOptionAValue);
    CurrencyCounter::ShowAt(other->get_transform(), 1, true);
    EXPECT_FALSE(m_Counter->get_gameObject()->get_activeSelf()) << "never shown without a currency";
    EXPECT_FLOAT_EQ(9.0F, counter->get_position().y) << "but placed";
    EXPECT_TRUE(m_Counter->plusButton->get_activeSelf()) << "and made interactive";
}

// Without a counter in the scene ShowAt makes one from the game data's prefab and places
// that; no prefab, or a clone that does not register itself, shows nothing.
TEST_F(CurrencyCounterTest, ShowAtMakesTheCounterFromTheGameDatasPrefabWhenNoneExists)
{
    GameObject* anchor = Make("anchor");
    anchor->get_transform()->set_position(Vector3(2.0F, 1.0F, 0.0F));
    // Destroying the counter must also clear Instance, which the assertion below confirms.
    // Otherwise ShowAt would not reach the branch that makes a new one.
    ZozezEngine::Object::DestroyImmediate(m_Counter->get_gameObject());
    m_Counter = nullptr;
    ASSERT_EQ(nullptr, CurrencyCounter::Instance);

    CurrencyCounter::ShowAt(anchor->get_transform(), 1, false);
    EXPECT_EQ(nullptr, CurrencyCounter::Instance) << "no prefab: nothing is made";
    // Placement 1 would have stored an offset of 9, so an offset still at zero shows that ShowAt
    // gave up before placing.
    EXPECT_EQ(Vector3(0.0F, 0.0F, 0.0F), CurrencyCounter::PlacementOffset) << "and nothing placed";

    // A prefab whose clone stays asleep never registers: nothing is placed or shown.
    GameObject* asleep = Make("sleeping counter prefab");
    asleep->SetActive(false);
    asleep->AddComponent<CurrencyCounter>();
    m_Data->currencyCounterPrefab = asleep;
    CurrencyCounter::ShowAt(anchor->get_transform(), 1, false);
    EXPECT_EQ(nullptr, CurrencyCounter::Instance);
    EXPECT_EQ(Vector3(0.0F, 0.0F, 0.0F), CurrencyCounter::PlacementOffset);

    GameObject* prefab = Make("counter prefab");
    prefab->AddComponent<CurrencyCounter>();
    prefab->get_transform()->set_position(Vector3(-30.0F, 0.0F, 0.0F));
    // The prefab is an active object, so its own counter woke when it was added and registered
    // itself. Clearing Instance makes ShowAt see no counter and clone the prefab instead of using
    // it directly.
    CurrencyCounter::Instance = nullptr;
    m_Data->currencyCounterPrefab = prefab;
    CurrencyCounter::ShowAt(anchor->get_transform(), 2, false);
    CurrencyCounter* made = CurrencyCounter::Instance;
    ASSERT_TRUE(IsAlive(made)) << "the clone registered itself";
    // ShowAt made the clone, not Make, so its id has to be added to the fixture's list by hand.
    m_Made.push_back(made->get_gameObject()->GetInstanceID());
    EXPECT_NE(prefab, made->get_gameObject());
    EXPECT_EQ(Vector3(2.0F, -7.0F, 0.0F), made->get_transform()->get_position()) << "8 below the anchor";
    EXPECT_EQ(Vector3(-30.0F, 0.0F, 0.0F), prefab->get_transform()->get_position());
    EXPECT_TRUE(made->get_gameObject()->get_activeSelf());

    CurrencyCounter::ShowAt(anchor->get_transform(), 0, false);
    EXPECT_EQ(made, CurrencyCounter::Instance) << "the existing counter is used again";
}

// First checks the range of a single step at both ends of each band of differences, then a whole
// count from start to rest.
TEST_F(CurrencyCounterTest, StepsShrinkTowardsTheTargetAndNeverPassIt)
{
    // The bands are over 1000, 101 to 1000, 21 to 100, 6 to 20, and 1 to 5. In each, the largest
    // step is no more than the smallest difference, for example 999 against 1001 or 4 against 6,
    // which is why a step cannot pass the target.
    const struct
    {
        int32_t difference;
        int32_t low;
        int32_t high;
    } cases[] = {{5000, 500, 999}, {1001, 500, 999}, {1000, 50, 99}, {101, 50, 99}, {100, 10, 19},
                 {21, 10, 19},     {20, 1, 4},       {6, 1, 4},      {5, 1, 1},     {1, 1, 1}};
    // Each tick of the counter steps by one draw for the difference it still has to go.
    m_Counter->targetAmount = 10000;
    for (const auto& c : cases)
        for (int draw = 0; draw < 50; ++draw)
        {
            const int32_t from = 10000 - c.difference;
            m_Counter->shownAmount = from;
            // A tick time of zero makes the next step due at once, so each frame takes exactly one
            // draw. The steps are random, hence 50 draws for every difference.
            m_Counter->nextTickTime = 0.0F;
            RunGameFrame(0.05);
            const int32_t step = m_Counter->shownAmount - from;
            ASSERT_GE(step, c.low) << c.difference;
            ASSERT_LE(step, c.high) << c.difference;
        }
    // Brings both amounts back to the stored one, so the forced values above leave nothing to
    // count before the real run starts.
    m_Counter->shownAmount = m_Counter->targetAmount = GameProgress::GetCurrency();

    GameProgress::SetCurrency(5000);
    AdvanceGameClock(3.0);
    m_Counter->Refresh(false);
    const std::vector<int32_t> shown = CountOut();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(5000, shown.back());
    EXPECT_GE(shown.front(), 500);
    EXPECT_LE(shown.front(), 999);
    ASSERT_GE(shown.size(), 2u);
    // A step from any higher band leaves at least 2 to go, as 6 - 4 = 2 and 21 - 19 = 2. The count
    // therefore always ends in the band of 1 to 5, where each step is 1.
    EXPECT_EQ(1, shown[shown.size() - 1] - shown[shown.size() - 2]) << "the last step is 1";
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i - 1], shown[i]);
}

// The sparkle grows to full size in half a second of game time while it turns, shrinks back
// by the second, then rests 10 to 15 s before the next; a disabled counter puts it to rest.
TEST_F(CurrencyCounterTest, TheSparkleSpinsForASecondAndRestsTenToFifteenSecondsBetweenSpins)
{
    // The fixture's counter has no sparkle child, so this test builds its own, again inactive
    // until the child is attached.
    GameObject* object = Make("sparkling counter");
    object->SetActive(false);
    GameObject* sparkleObject = Make(CurrencyCounter::kSparkleChild);
    sparkleObject->get_transform()->set_parent(object->get_transform());
    auto* counter = object->AddComponent<CurrencyCounter>();
    object->SetActive(true);
    Transform* sparkle = sparkleObject->get_transform();
    auto size = [sparkle] { return sparkle->get_localScale().x; };

    float peak = 0.0F;
    float turnAtPeak = 0.0F;
    // The size is sampled once a frame, so the peak may be missed by up to one frame. At 0.05 s
    // that is about a tenth of the growth and 27 degrees of turn, which the tolerances of 0.11 and
    // 30 allow for.
    for (int frame = 0; frame < 30; ++frame) // 1.5 s
    {
        RunGameFrame(0.05);
        if (size() > peak)
        {
            peak = size();
            turnAtPeak = sparkle->get_localRotation().get_eulerAngles().z;
        }
    }
    EXPECT_NEAR(1.0F, peak, 0.11F);
    EXPECT_NEAR(270.0F, turnAtPeak, 30.0F) << "540 degrees a second, half a second in";
    EXPECT_FLOAT_EQ(CurrencyCounter::kSparkleRestScale, size()) << "at rest after the second";
    EXPECT_TRUE(counter->sparkleBusy) << "waiting for the next";

    bool early = false;
    // The first spin ends at about 1 s, so the next may start between about 11 and 16 s. This loop
    // ends at 9.5 s, before the earliest start, and the one after it runs to 17.5 s, past the
    // latest.
    for (int frame = 0; frame < 160; ++frame) // to 9.5 s
    {
        RunGameFrame(0.05);
        early = early || size() > 0.01F;
    }
    EXPECT_FALSE(early) << "no spin within 10 s of the last";
    bool again = false;
    for (int frame = 0; frame < 160 && !again; ++frame) // to 17.5 s
    {
        RunGameFrame(0.05);
        again = size() > 0.01F;
    }
    ASSERT_TRUE(again) << "a spin within 15 s of the last";

    // The second spin has only just begun, so deactivating cuts it off midway. The scale must go
    // back to rest and the busy flag must clear, not stay as the broken-off spin left them.
    object->SetActive(false);
    EXPECT_FLOAT_EQ(CurrencyCounter::kSparkleRestScale, size());
    EXPECT_FALSE(counter->sparkleBusy);
}

// The level interface's handle: each arriving item raises what the counter shows, and the
// refresh at the end makes the stored amount the target again.
TEST_F(CurrencyCounterTest, TheLevelWidgetsAddRaisesTheShownAmountAndItsRefreshRereadsTheStore)
{
    GameProgress::SetCurrency(40);
    m_Counter->Refresh(true);
    ASSERT_EQ(40, Shown());
    auto* widget = Make("widget")->AddComponent<CurrencyCounterWidget>();
    // Add changes the shown amount alone, so it now stands 3 above the target. No frame runs
    // before the refresh, as the counter would start counting back down to 40.
    widget->Add(3);
    EXPECT_EQ(43, Shown()) << "shown at once";
    EXPECT_EQ(43, m_Counter->shownAmount);
    EXPECT_EQ(40, m_Counter->targetAmount) << "the target stays the stored amount";
    GameProgress::SetCurrency(45);
    // This refresh sets the target without jumping. The counter still shows 43 and has two steps
    // to take, so CountOut returns frames and back() is valid.
    widget->Refresh();
    EXPECT_EQ(45, m_Counter->targetAmount);
    EXPECT_EQ(45, CountOut().back());
}

// The difference of 3 lies in the band of single steps, so the amounts are exact: 9, 8 and 7 on
// three frames. The tick is stopped only on the fourth frame, when the counter finds both amounts
// equal.
TEST_F(CurrencyCounterTest, CountingDownTicksWithAFallingPitchAndStopsTheTickAtRest)
{
    GameProgress::SetCurrency(10);
    m_Counter->Refresh(true);
    EXPECT_EQ(10, Shown()) << "a jump shows the amount at once";
    AdvanceGameClock(3.0);
    GameProgress::SetCurrency(7);
    m_Counter->Refresh(false);
    RunGameFrame(0.05);
    EXPECT_EQ(9, Shown());
    ASSERT_NE(nullptr, m_Counter->tickSource);
    // Kept in a local because the counter drops its tickSource at rest, and the source's pitch and
    // playing state are checked after that.
    AudioSource* tick = m_Counter->tickSource;
    EXPECT_LT(tick->get_pitch(), 1.0F) << "moving towards 0.8";
    EXPECT_GT(tick->get_pitch(), 0.8F);
    RunGameFrame(0.05);
    EXPECT_EQ(8, Shown());
    RunGameFrame(0.05);
    EXPECT_EQ(7, Shown());
    RunGameFrame(0.05);
    EXPECT_EQ(nullptr, m_Counter->tickSource) << "stopped once the amounts agree";
    EXPECT_FLOAT_EQ(1.0F, tick->get_pitch());
    EXPECT_FALSE(tick->get_isPlaying());

    // From 7 to 40 there are 33 to go and a step takes 10 to 19, so one frame cannot finish the
    // count and the tick is still sounding when the jump comes.
    GameProgress::SetCurrency(40);
    m_Counter->Refresh(false);
    RunGameFrame(0.05);
    ASSERT_NE(nullptr, m_Counter->tickSource);
    EXPECT_GT(m_Counter->tickSource->get_pitch(), 1.0F) << "counting up raises it towards 1.5";
    m_Counter->Refresh(true);
    EXPECT_EQ(40, Shown());
    RunGameFrame(0.05);
    EXPECT_EQ(nullptr, m_Counter->tickSource) << "a jump stops the tick on the next frame";
}

TEST_F(CurrencyCounterTest, TurningInteractivePausesCountingForTwoSeconds)
{
    // Interactive: the plus button shows and the counter's collider takes touches.
    auto* collider = m_Counter->get_gameObject()->AddComponent<BoxCollider>();
    for (const bool on : {false, true, false})
    {
        m_Counter->SetInteractive(on);
        EXPECT_EQ(on, collider->get_enabled());
        ASSERT_NE(nullptr, m_Counter->plusButton);
        EXPECT_EQ(on, m_Counter->plusButton->get_activeSelf());
    }
    // Outlasts any pause the toggles above started, so the pause measured below begins with the
    // next SetInteractive(true). The loop ended on false, so that call really turns the counter
    // on.
    AdvanceGameClock(3.0);
    GameProgress::SetCurrency(3);
    m_Counter->Refresh(false);
    m_Counter->SetInteractive(true);
    // Nine frames of 0.2 s make 1.8 s, just inside the pause. Three more reach 2.4 s, which leaves
    // time for at least one step after it ends.
    for (int i = 0; i < 9; ++i)
        RunGameFrame(0.2);
    EXPECT_EQ(0, Shown()) << "1.8 s after";
    for (int i = 0; i < 3; ++i)
        RunGameFrame(0.2);
    EXPECT_GT(Shown(), 0) << "counting again after 2 s";
}

// While the progress store is not ready a refresh leaves both amounts as they were; a counter
// without labels takes no amount and counts nothing.
TEST_F(CurrencyCounterTest, ARefreshBeforeTheStoreIsReadyOrWithoutLabelsLeavesTheAmounts)
{
    AdvanceGameClock(3.0);
    GameProgress::SetCurrency(12);
    m_Counter->Refresh(true);
    ASSERT_EQ(12, Shown());
    GameProgress::SetCurrency(30);
    GameData* data = GameProgress::instance->gameData;
    // Taking the game data away makes the store report itself not ready. Both the jump and the
    // counting refresh are tried, and the data is put back before the amounts are compared.
    GameProgress::instance->gameData = nullptr;
    ASSERT_FALSE(GameProgress::get_IsReady());
    m_Counter->Refresh(true);
    m_Counter->Refresh(false);
    GameProgress::instance->gameData = data;
    EXPECT_EQ(12, m_Counter->targetAmount);
    EXPECT_EQ(12, m_Counter->shownAmount);
    EXPECT_EQ(12, Shown());

    CurrencyCounter::LabelArray* labels = m_Counter->labels;
    m_Counter->labels = nullptr;
    m_Counter->Refresh(true);
    EXPECT_EQ(12, m_Counter->targetAmount) << "no labels: no refresh";
    // The refresh without labels was refused, so the target is set by hand to give the frame
    // something to count. With labels back, the 8 to go allow a step of 1 to 4.
    m_Counter->targetAmount = 20;
    RunGameFrame(0.05);
    EXPECT_EQ(12, m_Counter->shownAmount) << "no labels: no counting";
    m_Counter->labels = labels;
    RunGameFrame(0.05);
    EXPECT_GT(m_Counter->shownAmount, 12) << "counting again with its labels";
}

// Hiding and showing comes first, so the event tests a subscription made anew. An event rereads
// the store into the target, and so does becoming visible, which is how the 9 missed while hidden
// arrives without another event.
TEST_F(CurrencyCounterTest, AHiddenAndShownCounterHearsTheScreenEventsAgainAndCatchesUp)
{
    auto* hub = Make("hub")->AddComponent<UiManager>();
    m_Counter->SetVisible(false);
    m_Counter->SetVisible(true);
    GameProgress::SetCurrency(7);
    hub->RaiseScreenEvent(5);
    EXPECT_EQ(7, m_Counter->targetAmount) << "shown again, it listens again";
    m_Counter->SetVisible(false);
    GameProgress::SetCurrency(9);
    hub->RaiseScreenEvent(5);
    EXPECT_EQ(7, m_Counter->targetAmount) << "a hidden counter does not listen";
    m_Counter->SetVisible(true);
    EXPECT_EQ(9, m_Counter->targetAmount) << "it catches up when shown";
}
// The request goes through the hub, which finds the shop among its dialogs. The listener on the
// shop object records the opening together with the page asked for.
TEST_F(CurrencyCounterTest, ItsButtonOpensTheShopOnTheCurrencyPage)
{
    auto* hub = Make("hub")->AddComponent<UiManager>();
    GameObject* shop = Make("Shop");
    shop->AddComponent<EventListener>();
    hub->dialogs = UiManager::DialogArray::New(1);
    (*hub->dialogs)[0] = shop;
    // Emptied just before the call, so the comparison sees only what OpenShop caused.
    Heard().clear();
    m_Counter->OpenShop();
    EXPECT_EQ((std::vector<std::string>{"open Currency"}), Heard());
}

// The tick is the sound set's: a set without it fails while the counter counts, the step
// itself still taken.
TEST_F(CurrencyCounterTest, CountingWithoutTheSoundSetsTickFailsAfterTheStep)
{
    m_Data->counterTickSound = nullptr;
    GameProgress::SetCurrency(0);
    m_Counter->Refresh(true);
    AdvanceGameClock(3.0);
    GameProgress::SetCurrency(3);
    m_Counter->Refresh(false);
    // The capture starts right before the one counting frame, so the message found in it comes
    // from that step. The label showing 1 proves the step from 0 was completed before the failure.
    LogCapture log;
    RunGameFrame(0.05);
    EXPECT_EQ(1, Shown());
    EXPECT_TRUE(log.Contains("the sound set has no tick sound")) << log.Text();
}

// A store product bought outside the currency plays the sound set's purchase clip through
// the sound manager (the step runs even for a set without it); one priced in the currency
// plays nothing.
TEST_F(CurrencyCounterTest, AStoreProductsPurchasePlaysThePurchaseClip)
{
    GameObject* sound = SoundManager::get_Instance()->get_gameObject();
    auto sources = [&] { return sound->GetComponents(TypeOf<AudioSource>())->Length(); };
    // Looks for a source that both holds the clip and is playing, since having a source on the
    // manager says nothing about which sound it plays.
    auto playing = [&](AudioClip* clip)
    {
        auto* all = sound->GetComponents(TypeOf<AudioSource>());
        for (int32_t i = 0; i < all->Length(); ++i)
            if (auto* source = Managed::As<AudioSource>((*all)[i]);
                source->get_clip() == clip && source->get_isPlaying())
                return true;
        return false;
    };
    ASSERT_EQ(0, sources());
    m_Data->purchaseClip = nullptr;
    m_Counter->OnItemEvent(2);
    EXPECT_EQ(1, sources()) << "played through the manager's pool without a clip";

    AudioClip* purchase = MakeSilentClip("purchase", 1.0);
    m_Data->purchaseClip = purchase;
    // The silent case must come first: once item 42 has started the clip, it would be found
    // playing whatever item 5 did.
    m_Counter->OnItemEvent(5);
    EXPECT_FALSE(playing(purchase)) << "priced in the currency";
    m_Counter->OnItemEvent(42);
    EXPECT_TRUE(playing(purchase));
}
// Coins fly from a ring 20 to 25 units around the source, after their delay, into the
// counter, whose target each arrival sets to the stored amount; none fly without a flyer on
// the counter, without a currency or for no coins.
TEST_F(CurrencyCounterTest, FlyCoinsSendsTheCoinsFromAroundTheSourceIntoTheCounter)
{
    // Counts the flying coins in the whole scene, so a coin is found wherever it was created.
    auto coins = [] { return ZozezEngine::Object::FindObjectsOfType(TypeOf<FlyingCoin>())->Length(); };
    GameObject* source = Make("star");
    source->get_transform()->set_position(Vector3(1.0F, 2.0F, -3.0F));
    m_Counter->FlyCoins(source, 2, 0.0F);
    EXPECT_EQ(0, coins()) << "no flyer on the counter";

    m_Counter->get_gameObject()->AddComponent<CoinFlyer>();
    // The flyer was added after the counter had woken, and Awake is where the counter picks it up,
    // so Awake is run again by hand.
    m_Counter->Awake();
    ASSERT_NE(nullptr, m_Counter->get_CoinFlyer()) << "taken from the counter's own object";
    m_Counter->FlyCoins(source, 0, 0.0F);
    m_Counter->FlyCoins(source, -1, 0.0F);
    System::String* option = m_Settings->settings->textOptionA;
    m_Settings->settings->textOptionA = Str(GameSettings::kTextOptionAValue);
    m_Counter->FlyCoins(source, 2, 0.0F);
    EXPECT_EQ(0, coins()) << "no coins, or no currency";
    m_Settings->settings->textOptionA = option;

    // The store is changed without a refresh, so the target stays 0 during the delay. That makes
    // it visible that the arriving coins, and nothing earlier, bring it to 3.
    GameProgress::SetCurrency(3);
    m_Counter->FlyCoins(source, 3, 0.5F);
    auto* flying = ZozezEngine::Object::FindObjectsOfType(TypeOf<FlyingCoin>());
    ASSERT_EQ(3, flying->Length());
    for (ZozezEngine::Object* coin : *flying)
    {
        const Vector3 at = Managed::As<FlyingCoin>(coin)->get_transform()->get_position();
        // The ring lies in the x-y plane around the source at (1, 2), and the coins keep the
        // source's depth of -3. The small margin absorbs float rounding.
        const float distance = std::hypot(at.x - 1.0F, at.y - 2.0F);
        EXPECT_GE(distance, 20.0F - 1e-3F);
        EXPECT_LE(distance, 25.0F + 1e-3F);
        EXPECT_FLOAT_EQ(-3.0F, at.z);
    }
    RunGameFrame(0.4);
    EXPECT_EQ(3, coins()) << "still waiting out the delay";
    EXPECT_EQ(0, m_Counter->targetAmount);
    // Gives the coins at most 2 s more to land, so a coin that never arrives fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 20 && coins() > 0; ++i)
        RunGameFrame(0.1);
    EXPECT_EQ(0, coins()) << "arrived";
    // Three arrivals leave the target at 3 because each sets it to the stored amount and does not
    // add to it.
    EXPECT_EQ(3, m_Counter->targetAmount);
}

// The shipped counter carries the flyer and its coin look, so earned coins fly once the
// game has a currency.
TEST(ShippedCurrencyCounter, CarriesACoinFlyerWithACoinLook)
{
    const JsonKit::Value file = ReadShippedJson("assets/screens/Shop.json");
    // Objects refer to each other by id, so they are indexed first. The map holds pointers into
    // the parsed file, which must outlive it.
    std::map<std::string, const JsonKit::Value*> byId;
    for (const JsonKit::Value& object : file.Find("objects")->items)
        if (const JsonKit::Value* id = object.Find("id"))
            byId[id->text] = &object;
    // Must stop the test on failure: the lookup with brackets below would insert a null pointer
    // for a missing id and then dereference it.
    ASSERT_TRUE(byId.count("ShopCounterPrefab"));
    const JsonKit::Value* flyer = nullptr;
    for (const JsonKit::Value& component : byId["ShopCounterPrefab"]->Find("components")->items)
        if (const JsonKit::Value* fields = component.Find("fields"); fields != nullptr && fields->Find("m_Script"))
        {
            // A component names its class only indirectly. Its m_Script field holds the id of a
            // script object, and that object's m_ClassName is the name compared here.
            const auto script = byId.find(fields->Find("m_Script")->text);
            if (script != byId.end() && script->second->Find("fields")->Find("m_ClassName")->text == "CoinFlyer")
                flyer = fields;
        }
    ASSERT_NE(nullptr, flyer) << "no CoinFlyer on the counter";
    ASSERT_NE(nullptr, flyer->Find("coinPrefab"));
    const auto coin = byId.find(flyer->Find("coinPrefab")->text);
    ASSERT_NE(byId.end(), coin);
    bool drawn = false;
    // One MeshRenderer among the coin's components is enough to count as a look. A coin without it
    // would fly unseen.
    for (const JsonKit::Value& component : coin->second->Find("components")->items)
        drawn = drawn || component.Find("class")->text == "MeshRenderer";
    EXPECT_TRUE(drawn);
    EXPECT_EQ(5, coin->second->Find("fields")->Find("m_Layer")->integer) << "drawn by the interface camera";
}
} // namespace Counter
} // namespace ScreenTests
