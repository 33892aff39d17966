// The level screen's panels: the drawer handle's open amount, clamps, snaps and flicks, the
// speech bubble kept inside the screen, the variant lift's stored variant and moves, the
// drawer items' new-item reveal, and a cutscene's story steps ending on a tap.

#include "tests/game/screens/ScreenTestScripts.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/game/screens/ScreenSize.h"
#include "tests/game/screens/TestAnimationClip.h"
#include "tests/game/FieldOf.h"
#include "tests/managed/engine/RaisedBy.h"
#include "platform/runtime/Image.h"

#include "game/flow/FlowNames.h"

#include "game/core/GameBehaviour.h"
#include "game/levels/LevelManager.h"

#include "game/core/EventDispatcher.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioSource.h"
#include "game/screens/DrawerHandle.h"
#include "game/screens/NewItemReveal.h"
#include "game/screens/StoryScreen.h"
#include "game/core/parts/PartNames.h"
#include "game/hud/RevealEffect.h"
#include "game/meshes/widgets/DragButton.h"
#include "managed/engine/ParticleSystem.h"
#include "game/screens/PricedTile.h"
#include "game/savedata/LocalizedText.h"
#include "game/screens/ProgressLabels.h"
#include "game/screens/SpeechBubble.h"
#include "game/screens/TextLayout.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/MainMenu.h"
#include "game/screens/ScreenUtil.h"
#include "game/savedata/MethodBinding.h"
#include "game/meshes/widgets/WidgetState.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "platform/jsonkit/JsonReader.h"
#include "tests/support/TestEnvironment.h"
#include "game/screens/VariantLift.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ScreenTests
{
namespace Panels
{
using namespace ZozezEngine;

// Both classes are used through static functions alone, so plain TEST is enough and no scene is
// built. The expected strings fix three rules: a count below ten is padded to two digits while the
// total after the slash is written as it is, placeholder 0 is the value and placeholder 1 the
// text, and a broken format raises instead of giving a half-filled label.
TEST(ProgressLabelRuleTest, CountsUnderTenLeadWithZeroAndFormatsTakeTheValueAndTheText)
{
    EXPECT_EQ("07/45", RisingCountBadge::CountText(7, 45));
    EXPECT_EQ("10/45", RisingCountBadge::CountText(10, 45));
    // The numbers in the braces choose the argument, not the order in which the placeholders
    // stand. Here {1} comes first and takes "Coins", then {0} takes "5", so a translation may put
    // the two in whichever order its language needs.
    EXPECT_EQ("Coins: 5 left", FormattedLocalizedLabel::Compose("{1}: {0} left", "5", "Coins"));
    // Doubled braces are literal ones: "{{" writes "{", {1} writes "Coins" and "}}" writes "}". In
    // {0,3} the 3 is a minimum width with the value to the right, so "5" becomes two spaces and a
    // 5; with the space already in the format, three spaces follow the equals sign.
    EXPECT_EQ("{Coins} =   5", FormattedLocalizedLabel::Compose("{{{1}}} = {0,3}", "5", "Coins"));
    // Three ways to break a format: an index with no argument (there are just 0 and 1), a brace
    // that is not closed and a closing brace that was not opened. The search with rfind and
    // position 0 can match only at the start, so a result of 0 means the raised text begins with
    // the exception's name.
    for (const char* malformed : {"{2} x", "{0", "x }"})
        EXPECT_EQ(0u, RaisedBy([&] { FormattedLocalizedLabel::Compose(malformed, "5", "Coins"); })
                          .rfind("System.FormatException", 0))
            << malformed;
}

// The width counts characters, and a break at a space takes the place of that space, so no line
// starts or ends with it. The three cases cover a break between words, a cut inside a word and a
// line break that the text already has.
TEST(TextLayoutTest, LinesBreakAtSpacesOrInsideLongWords)
{
    // "tap the" has 7 characters and fits into 8; with " box" the line would have 11, so the break
    // goes at the second space.
    EXPECT_EQ(u"tap the\nbox", TextLayout::Wrap(u"tap the box", 8));
    // With no space to break at, the word is cut after exactly five characters and no hyphen is
    // added.
    EXPECT_EQ(u"abcde\nfgh", TextLayout::Wrap(u"abcdefgh", 5));
    // A line break in the input stays, although the whole text is far shorter than the width of
    // 24.
    EXPECT_EQ(u"ab\ncd", TextLayout::Wrap(u"ab\ncd", 24));
}

// Gives each drawer test one controller and one handle wired to it by hand, closed at x -3 and
// open at the mirrored +3. Most tests call OnTouch directly, where 0 is the press, 5 a move and 1
// the release, so they need no dispatcher and no real pointer.
class DrawerTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_Controller = Make("drawer")->AddComponent<DrawerController>();
        GameObject* object = Make("handle");
        // The handle's object stays switched off until its three children, the slider's resting
        // place and the controller are in place. Switching it on any earlier would let the handle
        // start without the things it looks up and measures.
        object->SetActive(false);
        for (const char* name : {DrawerHandle::kClosedIndicator, DrawerHandle::kOpenIndicator, DrawerHandle::kSlider})
            Make(name)->get_transform()->set_parent(object->get_transform());
        // Where the slider rests here is the closed position, and the open one is derived from it
        // by mirroring x: (-3, 1, 0) gives (3, 1, 0). The numbers in these tests, such as the
        // half-way mark at 1.5, all follow from this 3.
        object->get_transform()->Find(Str(DrawerHandle::kSlider))->set_localPosition(Vector3(-3.0F, 1.0F, 0.0F));
        m_Handle = object->AddComponent<DrawerHandle>();
        m_Handle->controller = m_Controller;
        object->SetActive(true);
        // One frame lets the handle start, after which its slider, indicators and open position
        // can be read by the tests.
        RunGameFrame();
    }

    // Reads the slider's x in the space of its handle, the same space in which the closed and open
    // positions are given.
    float SliderX() { return m_Handle->slider->get_localPosition().x; }
    // Screen pixels per world unit at the fixture's 768-pixel height.
    static constexpr float kPixelsPerUnit = 768.0F / 20.0F;

    DrawerController* m_Controller = nullptr;
    DrawerHandle* m_Handle = nullptr;
};

// Walks one drag without letting go, past the closed end, to the open end and back to the middle.
// Each move works on from where the one before it left the slider, so the order of the steps
// matters to the expected values.
TEST_F(DrawerTest, TheSliderFollowsTheFingerBetweenClosedAndTheMirroredOpenPosition)
{
    EXPECT_EQ(Vector3(3.0F, 1.0F, 0.0F), m_Handle->openPosition);
    m_Handle->OnTouch(0, Vector3(400.0F, 300.0F, 0.0F));
    // Two units to the left are 76.8 pixels at 38.4 pixels a unit. They would take the slider to
    // -5, so this checks the lower clamp at -3; the amount, -3 / 3 = -1, is likewise raised to 0.
    m_Handle->OnTouch(5, Vector3(400.0F - 2.0F * kPixelsPerUnit, 300.0F, 0.0F));
    EXPECT_FLOAT_EQ(-3.0F, SliderX()) << "never past the closed position";
    EXPECT_FLOAT_EQ(0.0F, m_Controller->openAmount) << "-3 over +3, taken as 0";
    // The slider moves by the distance from the previous touch point, not from the press. The
    // finger goes from 2 units left of the press to 4 units right of it, which is 6 units, and -3
    // + 6 lands on the open +3.
    m_Handle->OnTouch(5, Vector3(400.0F + 4.0F * kPixelsPerUnit, 300.0F, 0.0F));
    EXPECT_NEAR(3.0F, SliderX(), 1e-4) << "four units right from -3 stop at the open +3";
    EXPECT_NEAR(1.0F, m_Controller->openAmount, 1e-4);
    EXPECT_TRUE(m_Controller->get_IsOpen()) << "the state follows the drag";
    // From 4 units down to 2.5 is a step of -1.5, so the slider goes from 3 to 1.5 and the amount
    // is 1.5 / 3 = 0.5.
    m_Handle->OnTouch(5, Vector3(400.0F + 2.5F * kPixelsPerUnit, 300.0F, 0.0F));
    EXPECT_NEAR(1.5F, SliderX(), 1e-4);
    EXPECT_NEAR(0.5F, m_Controller->openAmount, 1e-4) << "half of the open x";
    // Another step of -1.5 brings the slider to 0, which is under the half-way mark of 1.5, so the
    // state turns to closed while the finger is still down.
    m_Handle->OnTouch(5, Vector3(400.0F + 1.0F * kPixelsPerUnit, 300.0F, 0.0F));
    EXPECT_NEAR(0.0F, SliderX(), 1e-4);
    EXPECT_FLOAT_EQ(0.0F, m_Controller->openAmount);
    EXPECT_FALSE(m_Controller->get_IsOpen()) << "closed again below one half of the open x";
}

// The open amount is the slider's x divided by the open x, and here both are 0. The division would
// give a value that is not a number, and the controller would pass it on, so the handle has to
// hand over 0 instead.
TEST_F(DrawerTest, ADrawerWithoutTravelHandsOverNoOpenAmount)
{
    // A slider resting at x 0: its open position mirrors to 0 as well.
    GameObject* object = Make("flat handle");
    // Built like the fixture's handle, but the slider keeps its default place at x 0, so the
    // closed and the open position are the same point. It shares the fixture's controller, which
    // is why the amount can be read from there.
    object->SetActive(false);
    for (const char* name : {DrawerHandle::kClosedIndicator, DrawerHandle::kOpenIndicator, DrawerHandle::kSlider})
        Make(name)->get_transform()->set_parent(object->get_transform());
    auto* handle = object->AddComponent<DrawerHandle>();
    handle->controller = m_Controller;
    object->SetActive(true);
    RunGameFrame();
    // Checks the premise first: without an open x of 0 the rest of the test would pass without
    // touching the division.
    ASSERT_FLOAT_EQ(0.0F, handle->openPosition.x);
    // A value other than 0 is planted so that the 0 read at the end must have been written by the
    // drag and cannot be left over from the start.
    m_Controller->openAmount = 0.5F;
    handle->OnTouch(0, Vector3(400.0F, 300.0F, 0.0F));
    handle->OnTouch(5, Vector3(400.0F + 2.0F * kPixelsPerUnit, 300.0F, 0.0F));
    EXPECT_FLOAT_EQ(0.0F, m_Controller->openAmount) << "0 over 0 is no amount, not a number";
}

// A flick is a press and release that is quick and goes towards the side the drawer is not on. It
// toggles the state by itself, without the slider having to pass the half-way mark. The three
// presses below change one condition at a time: quick and towards open, slow, and quick but in the
// wrong direction.
TEST_F(DrawerTest, AQuickFlickTogglesAndHoldsTheSliderForFourFramesThenItEasesHome)
{
    // The handle sits at x 0, the screen's middle (512): a flick from a closed drawer goes right.
    m_Handle->OnTouch(0, Vector3(500.0F, 300.0F, 0.0F));
    // Thirty pixels are about 0.78 units, so the slider is near -2.22 and far from the half-way
    // mark of 1.5. The drag alone therefore leaves the drawer closed, and what opens it next can
    // only be the release.
    m_Handle->OnTouch(5, Vector3(530.0F, 300.0F, 0.0F));
    EXPECT_FALSE(m_Controller->get_IsOpen());
    m_Handle->OnTouch(1, Vector3(530.0F, 300.0F, 0.0F));
    EXPECT_TRUE(m_Controller->get_IsOpen()) << "the flick toggles the drawer";
    // The release sets a count of frames in which the slider is not eased. The loop below runs
    // exactly that many, so easing may begin with the fifth.
    EXPECT_EQ(4, m_Handle->holdFrames);
    const float held = SliderX();
    for (int i = 0; i < 4; ++i)
        RunGameFrame(0.016);
    EXPECT_FLOAT_EQ(held, SliderX()) << "not eased for four frames";
    // Sixty frames of 16 ms are about a second, enough for the easing to come within a thousandth
    // of the open position.
    for (int i = 0; i < 60; ++i)
        RunGameFrame(0.016);
    EXPECT_NEAR(3.0F, SliderX(), 1e-3) << "eased to the open position";

    // A slow press towards the closed side is no flick.
    m_Handle->OnTouch(0, Vector3(530.0F, 300.0F, 0.0F));
    // Moves the recorded press time back by twice the tap limit, so the press counts as a slow one
    // without running frames, which would move the slider as well.
    m_Handle->pressTime -= 2.0F * m_Handle->tapTime;
    // Thirty pixels to the left take the slider from 3 to about 2.22, still above 1.5, so the drag
    // does not close the drawer either. With the slow press ruled out as a flick, the drawer must
    // stay open.
    m_Handle->OnTouch(5, Vector3(500.0F, 300.0F, 0.0F));
    m_Handle->OnTouch(1, Vector3(500.0F, 300.0F, 0.0F));
    EXPECT_TRUE(m_Controller->get_IsOpen());
    EXPECT_EQ(0, m_Handle->holdFrames);

    // A press on an open drawer released towards the open side is no flick.
    m_Handle->OnTouch(0, Vector3(500.0F, 300.0F, 0.0F));
    m_Handle->OnTouch(5, Vector3(530.0F, 300.0F, 0.0F));
    m_Handle->OnTouch(1, Vector3(530.0F, 300.0F, 0.0F));
    EXPECT_TRUE(m_Controller->get_IsOpen());
    // Snap puts the slider on the position of the current state at once, with no frames of easing,
    // so the value can be compared exactly.
    m_Handle->Snap();
    EXPECT_FLOAT_EQ(3.0F, SliderX());
}

// The flip sound plays on a flick and when a drag carries the state over, but not again
// within 0.3 of its clip's length; the indicators grow towards the way the handle would go.
TEST_F(DrawerTest, TheFlipSoundMarksAFlickAndStateChangesOfADragAtMostOncePerThirdOfItsClip)
{
    auto* sound = Make("sound")->AddComponent<SoundManager>();
    auto* flip = Make("flip")->AddComponent<AudioSource>();
    flip->set_playOnAwake(false);
    // The clip lasts one second, which turns the limit of 0.3 of its length into 0.3 s for the
    // timings below. It is silent, and it does not play on awake, so nothing but the handle starts
    // it.
    flip->set_clip(MakeSilentClip("flip", 1.0));
    m_Handle->flipSound = flip;
    // Counts sounds by the children of the sound manager: each sound played through it adds one.
    // The totals expected below therefore run on through the test, 1, 2, 2 and 3, and are not
    // counts for each step.
    const auto played = [sound] { return sound->get_transform()->get_childCount(); };
    // About half a second of frames, so the indicators' scales have eased to their ends before
    // they are read. They are tested by nearness because easing approaches the end value without
    // having to meet it.
    for (int i = 0; i < 30; ++i)
        RunGameFrame(0.016);
    EXPECT_NEAR(1.2F, m_Handle->closedIndicator->get_localScale().x, 1e-3) << "closed: the way to open grows";
    EXPECT_NEAR(1.0F, m_Handle->openIndicator->get_localScale().x, 1e-3);

    m_Handle->OnTouch(0, Vector3(500.0F, 300.0F, 0.0F));
    m_Handle->OnTouch(5, Vector3(530.0F, 300.0F, 0.0F));
    m_Handle->OnTouch(1, Vector3(530.0F, 300.0F, 0.0F));
    ASSERT_TRUE(m_Controller->get_IsOpen());
    EXPECT_EQ(1, played()) << "the flick";
    // These frames serve twice: the indicators ease to their new sizes, and 0.48 s pass since the
    // flick's sound, so the next sound is not held back by it.
    for (int i = 0; i < 30; ++i)
        RunGameFrame(0.016);
    EXPECT_NEAR(1.0F, m_Handle->closedIndicator->get_localScale().x, 1e-3);
    EXPECT_NEAR(1.2F, m_Handle->openIndicator->get_localScale().x, 1e-3) << "open: the way to close grows";

    // A drag from open to closed and back within 0.3 s: one sound; the next crossing after
    // more than 0.3 s has its own.
    const float x = 400.0F;
    // The press itself changes nothing. The move after it goes 5 units to the left, from 3 to -2,
    // which is past the half-way mark, and so closes the drawer within the drag.
    m_Handle->OnTouch(0, Vector3(x, 300.0F, 0.0F));
    m_Handle->OnTouch(5, Vector3(x - 5.0F * kPixelsPerUnit, 300.0F, 0.0F));
    ASSERT_FALSE(m_Controller->get_IsOpen());
    RunGameFrame(0.016);
    EXPECT_EQ(2, played());
    // Back by the same 5 units, so the drawer is open again. Just a frame of 16 ms has passed
    // since the last sound, so this change of state stays silent.
    m_Handle->OnTouch(5, Vector3(x, 300.0F, 0.0F));
    ASSERT_TRUE(m_Controller->get_IsOpen());
    RunGameFrame(0.016);
    EXPECT_EQ(2, played()) << "too soon after the last";
    // Moves the clock alone. Together with the 16 ms frames around it, more than 0.3 s have passed
    // since the last sound when the next crossing comes.
    AdvanceGameClock(0.3);
    m_Handle->OnTouch(5, Vector3(x - 5.0F * kPixelsPerUnit, 300.0F, 0.0F));
    RunGameFrame(0.016);
    EXPECT_EQ(3, played());
    RunGameFrame(0.016);
    EXPECT_EQ(3, played()) << "no crossing, no sound";
}

// The dispatcher sends a drag's release to no receiver: the handle ends the drag itself when
// the pointer lifts, and the slider then eases to the state's position.
TEST_F(DrawerTest, APointerLiftedDuringADragEndsItFromTheFrameStep)
{
    // Only the press and the move are handed to the handle; the release is left out on purpose.
    // From -3 the 5 units lead to 2, above 1.5, so the drawer is already open through the drag.
    m_Handle->OnTouch(0, Vector3(400.0F, 300.0F, 0.0F));
    m_Handle->OnTouch(5, Vector3(400.0F + 5.0F * kPixelsPerUnit, 300.0F, 0.0F));
    ASSERT_TRUE(m_Controller->get_IsOpen());
    // A finger that is held down, given as real input, because the handle's frame step looks at
    // the pointer itself. Without it the drag would end on the first frame.
    InjectGameTouch(0, 1, 700.0F, 300.0F);
    RunGameFrame(0.016);
    EXPECT_TRUE(m_Handle->dragging) << "held: the drag goes on";
    // The same finger with phase 3 is the lift. Both drag flags, the handle's and the
    // controller's, have to be cleared on that frame, since whatever reads the controller would
    // otherwise still see a drag.
    InjectGameTouch(3, 1, 700.0F, 300.0F);
    RunGameFrame(0.016);
    EXPECT_FALSE(m_Handle->dragging);
    EXPECT_FALSE(m_Controller->dragging);
    EXPECT_TRUE(m_Controller->get_IsOpen()) << "the drag opened it: no flick to toggle back";
    // The slider is put out of place by hand, so reaching +3 again proves that easing runs once
    // the drag is over.
    m_Handle->slider->set_localPosition(Vector3(1.0F, 1.0F, 0.0F));
    for (int i = 0; i < 60; ++i)
        RunGameFrame(0.016);
    EXPECT_NEAR(3.0F, SliderX(), 1e-3) << "eased to the open position";
}

// The same quick move to the right that opens an unlocked drawer, here even longer at 100 pixels.
// The lock has to stop it at the press: there is no drag, the slider does not move and the release
// toggles nothing.
TEST_F(DrawerTest, ALockedDrawerIgnoresTouches)
{
    m_Controller->locked = true;
    m_Handle->OnTouch(0, Vector3(500.0F, 300.0F, 0.0F));
    m_Handle->OnTouch(5, Vector3(600.0F, 300.0F, 0.0F));
    m_Handle->OnTouch(1, Vector3(600.0F, 300.0F, 0.0F));
    EXPECT_FALSE(m_Handle->dragging);
    EXPECT_FLOAT_EQ(-3.0F, SliderX());
    EXPECT_FALSE(m_Controller->get_IsOpen());
}

// Builds lifts that are complete but small: three variants that can be shown and two objects to be
// lifted. The variant stored in the progress data and the one that can be seen are checked apart,
// because a lift starts with a stored variant of 0 and shows none.
class VariantLiftTest : public ScreenTest
{
protected:
    // Makes a lift and runs its first frame, so the caller gets one that is already enabled and
    // listening for codes. A test that needs certain stored data or a level has to set these up
    // before it calls this.
    VariantLift* MakeLift()
    {
        GameObject* object = Make("lift");
        // Off until variants and lifted objects are in place, because enabling the lift is what
        // collects its variants and creates the stored key.
        object->SetActive(false);
        auto* lift = object->AddComponent<VariantLift>();
        // A speed of 2 makes a move last 1 / 2 = 0.5 s, the time on which the frame counts in the
        // tests below rest.
        lift->moveSpeed = 2.0F;
        // The children's names count from 1, while the stored variant and the list count from 0:
        // the child with the number 3 is variant 2.
        for (int i = 1; i <= 3; ++i)
        {
            GameObject* variant = Make((VariantLift::kVariantChildPrefix + std::to_string(i)).c_str());
            variant->get_transform()->set_parent(object->get_transform());
            GameObject* look = Make(VariantLift::kVariantLook);
            look->AddComponent<MeshRenderer>();
            look->get_transform()->set_parent(variant->get_transform());
        }
        // Two different x values, so a test can tell that the objects keep their own x and that
        // only y is changed by a lift.
        for (float x : {1.0F, 4.0F})
        {
            GameObject* lifted = Make("lifted");
            lifted->get_transform()->set_position(Vector3(x, 0.0F, 0.0F));
            lift->liftedObjects->Add(lifted);
        }
        object->SetActive(true);
        RunGameFrame();
        return lift;
    }

    // Sums up the renderers in one number: -1 when none is enabled, the index when exactly one is,
    // and -2 when there are more. With the first two enabled, shown goes from -1 to 0 and then to
    // -2, and it stays -2 for each further one, so a test for a single index also proves that the
    // others are hidden.
    static int32_t ShownVariant(VariantLift* lift)
    {
        int32_t shown = -1;
        for (int32_t i = 0; i < lift->variantObjects->get_Count(); ++i)
            if (lift->variantObjects->get_Item(i)->get_enabled())
                shown = shown == -1 ? i : -2;
        return shown;
    }
};

// Enabled, the lift hears the codes (the enable message prepares it); disabled, it stops
// hearing them and its children are collapsed.
TEST_F(VariantLiftTest, WhileEnabledCodesFortyToFortyTwoStoreTheVariantOfTheLevel)
{
    VariantLift* lift = MakeLift();
    System::String* key = VariantLift::GetVariantKey();
    // The default handed in is -1, so reading 0 means that the key exists and was not just absent.
    EXPECT_EQ(0, GameProgress::GetInt(key, -1, ProgressTarget::Local, nullptr)) << "created with 0";
    EXPECT_EQ(-1, ShownVariant(lift));
    // The variant is the code less 40, so 40, 41 and 42 store 0, 1 and 2. The display follows at
    // once, without a frame in between.
    for (int32_t code : {40, 41, 42})
    {
        CodeEvent::Raise(code);
        EXPECT_EQ(code - 40, GameProgress::GetInt(key, -1, ProgressTarget::Local, nullptr)) << code;
        EXPECT_EQ(code - 40, ShownVariant(lift)) << code;
    }
    // The codes next to the range on both sides. The stored value is still the 2 from code 42, so
    // a code wrongly taken would show as a change.
    for (int32_t code : {39, 43})
    {
        CodeEvent::Raise(code);
        EXPECT_EQ(2, GameProgress::GetInt(key, -1, ProgressTarget::Local, nullptr)) << code;
    }
    lift->get_gameObject()->SetActive(false);
    // Code 40 would store 0 if it were heard, so the 2 that stays shows that switching the object
    // off ended the listening.
    CodeEvent::Raise(40);
    EXPECT_EQ(2, GameProgress::GetInt(key, -1, ProgressTarget::Local, nullptr)) << "no longer listening";
    Transform* variant = lift->get_transform()->GetChild(0);
    EXPECT_EQ(Vector3::get_one() * 0.2F, variant->get_localScale()) << "collapsed";
}

// The level's switch decides whether a lift works at all. Switched off, the lift must not even
// create its key, so the test reads both the count of its variants and whether the key exists.
TEST_F(VariantLiftTest, InALevelWithItsVariantSwitchOffTheLiftNeitherSetsUpNorHearsCodes)
{
    GameObject* levelObject = Make("level manager");
    // The manager and its objective set share one object, and both exist before a lift is made,
    // since the lift asks for the switch when it is enabled.
    levelObject->AddComponent<LevelManager>();
    auto* set = levelObject->AddComponent<LevelObjectiveSet>();
    System::String* key = VariantLift::GetVariantKey();
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        set->variantSwitch = on;
        // Without this the key from an earlier pass or lift would remain, and the -1 that stands
        // for "not created" could not be told from a stored value.
        GameProgress::DeleteKey(key, ProgressTarget::Local);
        VariantLift* lift = MakeLift();
        EXPECT_EQ(on ? 3 : 0, lift->variantObjects->get_Count());
        EXPECT_EQ(on ? 0 : -1, GameProgress::GetInt(key, -1, ProgressTarget::Local, nullptr));
        // Code 41 stores 1 where the lift listens. With the switch off the key must still be
        // absent, so -1 comes back.
        CodeEvent::Raise(41);
        EXPECT_EQ(on ? 1 : -1, GameProgress::GetInt(key, -1, ProgressTarget::Local, nullptr));
        // Switched off so that this lift no longer hears the codes raised for the lift of the next
        // pass.
        lift->get_gameObject()->SetActive(false);
    }
}

// Toggles can come as a flag, which the next frame takes up, or as a direct call. Both obey the
// same rule: while a move runs, a further request is thrown away and not kept for later.
TEST_F(VariantLiftTest, AToggleLiftsFiveUnitsInHalfASecondAndDropsARequestWhileMoving)
{
    VariantLift* lift = MakeLift();
    // The flag does nothing until a frame runs. After that frame the lift already counts as open
    // although it has just begun to move, so isOpen tells where it is going and isMoving whether
    // it is there.
    lift->toggleRequested = true;
    RunGameFrame(0.1);
    EXPECT_TRUE(lift->isOpen);
    EXPECT_TRUE(lift->isMoving);
    lift->toggleRequested = true; // dropped: a move is running
    // With the frame above, 0.7 s go by for a move of 0.5 s. If the second request had been
    // queued, the lift would have started back by now and would no longer be open.
    for (int i = 0; i < 6; ++i)
        RunGameFrame(0.1);
    EXPECT_FALSE(lift->isMoving);
    EXPECT_TRUE(lift->isOpen) << "the request during the move was not queued";
    // The objects rise by 5 units in y from where they stood. The comparison is exact, so the end
    // of a move must set the final position and not stop close to it.
    EXPECT_EQ(Vector3(1.0F, 5.0F, 0.0F), lift->liftedObjects->get_Item(0)->get_transform()->get_position());
    EXPECT_EQ(Vector3(4.0F, 5.0F, 0.0F), lift->liftedObjects->get_Item(1)->get_transform()->get_position());
    // The way back starts from the raised position and must end on the exact start, or the objects
    // would drift a little with each round.
    lift->Toggle();
    for (int i = 0; i < 6; ++i)
        RunGameFrame(0.1);
    EXPECT_FALSE(lift->isOpen);
    EXPECT_EQ(Vector3(1.0F, 0.0F, 0.0F), lift->liftedObjects->get_Item(0)->get_transform()->get_position());

    // Enabled again while open: closed, hidden and its objects home at once.
    lift->Toggle();
    for (int i = 0; i < 6; ++i)
        RunGameFrame(0.1);
    ASSERT_TRUE(lift->isOpen);
    lift->get_gameObject()->SetActive(false);
    lift->get_gameObject()->SetActive(true);
    // No frame runs between switching on and these checks, so the reset has to happen in the
    // enabling itself and not in a later step.
    EXPECT_FALSE(lift->isOpen);
    EXPECT_EQ(Vector3(4.0F, 0.0F, 0.0F), lift->liftedObjects->get_Item(1)->get_transform()->get_position());
    EXPECT_FALSE(lift->variantObjects->get_Item(0)->get_enabled());
}
// A toggle shows the lift with only its stored variant and plays both animations forwards to
// open, backwards from their end to close; it is dropped while the lift's own animation plays,
// and a closed lift shows its lifted objects again once the animation has played out.
TEST_F(VariantLiftTest, ATogglePlaysForwardsToOpenBackwardsToCloseAndShowsTheObjectsOnceClosed)
{
    VariantLift* lift = MakeLift();
    // Gives an object an animation with one named clip, taking the component that is there if it
    // has one. Automatic play is switched off so that it is the toggle, and not the object's
    // start, that sets the clip going.
    const auto animated = [this](GameObject* object, const char* state)
    {
        auto* animation = object->GetComponent<Animation>();
        if (!IsAlive(animation))
            animation = object->AddComponent<Animation>();
        ZozezEngine::AnimationClip* clip = MakeMoveClip(state, m_Made);
        animation->AddClip(clip, clip->get_name());
        animation->set_playAutomatically(false);
        return animation;
    };
    Animation* own = animated(lift->get_gameObject(), VariantLift::kOwnState);
    lift->partnerObject = Make("partner");
    Animation* partner = animated(lift->partnerObject, VariantLift::kPartnerState);
    const auto time = [](Animation* animation, const char* name) { return animation->get_Item(Str(name))->get_time(); };
    // Written straight into the progress data, with no code raised. The display does not change
    // through this, as the next check shows; the value counts when the lift is toggled.
    GameProgress::SetInt(VariantLift::GetVariantKey(), 2, ProgressTarget::Local);
    ASSERT_EQ(-1, ShownVariant(lift));

    lift->Toggle();
    ASSERT_TRUE(lift->isOpen);
    EXPECT_EQ(2, ShownVariant(lift)) << "only the stored variant";
    ASSERT_TRUE(own->get_isPlaying());
    EXPECT_TRUE(partner->get_isPlaying());
    // A quarter of a second from time 0 gives 0.25 on both animations, the lift's own and its
    // partner's, which shows that they start together and run at the same speed.
    RunGameFrame(0.25);
    EXPECT_NEAR(0.25F, time(own, VariantLift::kOwnState), 1e-3F) << "forwards from the start";
    EXPECT_NEAR(0.25F, time(partner, VariantLift::kPartnerState), 1e-3F);
    // Now 0.55 s have passed. The move of 0.5 s is over but the clip still plays, so the toggle
    // that follows can be refused for one reason only, the running animation.
    for (int i = 0; i < 3; ++i)
        RunGameFrame(0.1);
    ASSERT_FALSE(lift->isMoving);
    ASSERT_TRUE(own->get_isPlaying());
    lift->Toggle();
    EXPECT_TRUE(lift->isOpen) << "dropped while the animation plays";
    // The loop is limited to ten steps of half a second, so an animation that does not end fails
    // the check below instead of hanging the test.
    for (int i = 0; i < 10 && own->get_isPlaying(); ++i)
        RunGameFrame(0.5);
    ASSERT_FALSE(own->get_isPlaying());

    GameObject* lifted = lift->liftedObjects->get_Item(0);
    // Hidden by hand while the lift is open. The frame that follows shows that the end of an
    // animation does not bring the object back by itself; the lift has to be closed as well.
    lifted->SetActive(false);
    RunGameFrame(0.1);
    EXPECT_FALSE(lifted->get_activeSelf()) << "open: not shown when the animation ends";
    lift->Toggle();
    ASSERT_FALSE(lift->isOpen);
    // The clip is 2 s long. Played backwards it starts at 2, so after a quarter of a second it
    // stands at 2 - 0.25 = 1.75.
    RunGameFrame(0.25);
    EXPECT_NEAR(1.75F, time(own, VariantLift::kOwnState), 1e-3F) << "backwards from the end";
    EXPECT_NEAR(1.75F, time(partner, VariantLift::kPartnerState), 1e-3F);
    EXPECT_FALSE(lifted->get_activeSelf()) << "not before the animation has played";
    for (int i = 0; i < 10 && own->get_isPlaying(); ++i)
        RunGameFrame(0.5);
    // One more frame after the animation has stopped, because the lift notices the end in its own
    // step and shows the objects then.
    RunGameFrame(0.1);
    EXPECT_TRUE(lifted->get_activeSelf());
}

// A variant's look and a partner's hinge are their own children: a look or a hinge further
// down is left alone, for the lift and the folding panel alike.
TEST_F(VariantLiftTest, OnlyAVariantsOwnLookAndAPartnersOwnHingeAreTaken)
{
    // Any clear turn would do. What matters is that a hinge which was reset can be told from one
    // which was left as it was.
    const Quaternion turned = Quaternion::AngleAxis(40.0F, Vector3::get_forward());
    // A partner with a hinge of its own and one under a holder, both turned.
    const auto partner = [&]
    {
        GameObject* object = Make("partner");
        GameObject* holder = Make("holder");
        holder->get_transform()->set_parent(object->get_transform());
        for (Transform* parent : {object->get_transform(), holder->get_transform()})
        {
            GameObject* hinge = Make(VariantLift::kPartnerChild);
            hinge->get_transform()->set_parent(parent);
            hinge->get_transform()->set_localRotation(turned);
        }
        return object;
    };
    // Reads both hinges of a partner, first its own and then the one under the holder, and says
    // for each whether it still has its turn. The expected {false, true} therefore means that the
    // own hinge was reset and the deeper one was not touched.
    const auto turnedHinges = [&](GameObject* object)
    {
        // The dot product of two equal rotations is 1. Against an unturned hinge it is the cosine
        // of half the angle, cos 20 degrees or about 0.94, well under the limit of 0.9999.
        std::vector<bool> turnedNow;
        for (Transform* hinge : {object->get_transform()->Find(Str(VariantLift::kPartnerChild)),
                                 object->get_transform()->Find(Str(std::string("holder/") + VariantLift::kPartnerChild))})
            turnedNow.push_back(Quaternion::Dot(hinge->get_localRotation(), turned) > 0.9999F);
        return turnedNow;
    };

    GameObject* object = Make("lift");
    object->SetActive(false);
    auto* lift = object->AddComponent<VariantLift>();
    for (const char* variantName : {"Variant1", "Variant2"})
    {
        GameObject* variant = Make(variantName);
        variant->get_transform()->set_parent(object->get_transform());
        Transform* parent = variant->get_transform();
        // The second variant has the same look, but one level further down. A search through all
        // levels would find it and count two variants instead of one.
        if (std::string(variantName) == "Variant2")
        {
            GameObject* holder = Make("holder");
            holder->get_transform()->set_parent(parent);
            parent = holder->get_transform();
        }
        GameObject* look = Make(VariantLift::kVariantLook);
        look->AddComponent<MeshRenderer>();
        look->get_transform()->set_parent(parent);
    }
    lift->partnerObject = partner();
    object->SetActive(true);
    RunGameFrame();
    // This has to stop the test when it fails, because the next check reads item 0 of the list.
    ASSERT_EQ(1, lift->variantObjects->get_Count()) << "the second variant's look is not its own child";
    EXPECT_EQ(object->get_transform()->Find(Str(std::string("Variant1/") + VariantLift::kVariantLook))
                  ->GetComponent<MeshRenderer>(),
              lift->variantObjects->get_Item(0));
    EXPECT_EQ((std::vector<bool>{false, true}), turnedHinges(lift->partnerObject));

    // The folding panel gets a partner from the same helper, which names the hinge by the lift's
    // constant. The check holds only if panel and lift look for a child of the same name.
    GameObject* panelObject = Make("panel");
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<FoldingPanel>();
    panel->partner = partner();
    panelObject->SetActive(true);
    RunGameFrame();
    EXPECT_EQ((std::vector<bool>{false, true}), turnedHinges(panel->partner));
}

// Sets up a tile with the parts it looks up by name: a price tag prefab with its labels, disabled
// look and button, a corner child and a hit box. The sizes are small whole numbers so that the
// corner's place can be worked out by hand.
class PricedTileTest : public ScreenTest
{
protected:
    // Returns a tile that has had its first frame and so already owns its copy of the price tag.
    // The tag is made complete first, because the tile copies the prefab as it is at that moment.
    PricedTile* MakeTile()
    {
        // An active prefab: the tile's start must hide its copy itself.
        GameObject* tag = Make("price tag");
        tag->AddComponent<PriceTagWidget>();
        for (const char* name : PricedTile::kPriceLabels)
        {
            GameObject* label = Make(name);
            label->AddComponent<TextMesh>();
            label->get_transform()->set_parent(tag->get_transform());
        }
        Make(PriceTagWidget::kDisabledLook)->get_transform()->set_parent(tag->get_transform());
        GameObject* button = Make(PricedTile::kTagButton);
        button->AddComponent<WidgetState>();
        button->get_transform()->set_parent(tag->get_transform());
        GameObject* object = Make("tile");
        object->SetActive(false);
        GameObject* corner = Make(PricedTile::kCornerChild);
        // The corner is 2 wide, so its middle stands 1 to the right of its own left edge. That is
        // the +1 in the positions expected of PlaceCorner.
        corner->AddComponent<BoxCollider>()->set_size(Vector3(2.0F, 1.0F, 1.0F));
        corner->get_transform()->set_parent(object->get_transform());
        GameObject* box = Make("hit box");
        box->get_transform()->set_parent(object->get_transform());
        auto* tile = object->AddComponent<PricedTile>();
        tile->hitBox = box->AddComponent<BoxCollider>();
        // The hit box of 6 by 4 is the tile's size at scale 1. Later sizes are this box multiplied
        // by the scale.
        tile->hitBox->set_size(Vector3(6.0F, 4.0F, 1.0F));
        tile->priceTagPrefab = tag;
        object->SetActive(true);
        RunGameFrame();
        return tile;
    }
};

// One tile goes through price, scale, animation, notifications and choice. The steps build on each
// other: the price of 100 is used again for the labels, and the count of heard notifications runs
// on to the end.
TEST_F(PricedTileTest, ThePriceTagFollowsTheCurrencyAndTheCornerTheLeftEdge)
{
    PricedTile* tile = MakeTile();
    ASSERT_NE(nullptr, tile->get_PriceTag());
    PriceTagWidget* tag = tile->get_PriceTag();
    EXPECT_NE(tile->priceTagPrefab, tag->get_gameObject()) << "a copy of the prefab";
    EXPECT_FALSE(tag->get_gameObject()->get_activeSelf()) << "hidden until the tile is chosen";
    EXPECT_EQ(Vector3(0.0F, 0.0F, -95.0F), tag->get_transform()->get_position());
    tile->SetPrice(100);
    // The tag, when shown, looks disabled while the coins do not pay the price.
    Transform* disabled = tag->get_transform()->Find(Str(PriceTagWidget::kDisabledLook));
    ASSERT_NE(nullptr, disabled);
    // One coin short of the price of 100, then exactly the price: equal is enough to pay. The tag
    // compares when it is shown, so Show has to be called again after the currency has changed.
    GameProgress::SetCurrency(99);
    tag->Show();
    EXPECT_TRUE(disabled->get_gameObject()->get_activeSelf());
    GameProgress::SetCurrency(100);
    tag->Show();
    EXPECT_FALSE(disabled->get_gameObject()->get_activeSelf());
    tag->Hide();

    tile->SetScale(1.0F, 1.0F);
    tile->PlaceCorner();
    // The left edge lies at half the width, -6 / 2 = -3, and the corner's middle is half its own
    // width of 2 further in, which gives -2.
    EXPECT_FLOAT_EQ(-3.0F + 1.0F, tile->cornerObject->get_transform()->get_localPosition().x);
    tile->SetScale(2.0F, 1.0F);
    EXPECT_FLOAT_EQ(12.0F, tile->GetSize().x) << "double width";
    EXPECT_EQ(Vector2(6.0F, 4.0F), tile->GetHitBoxSize()) << "the box itself keeps its size";
    // Changing the scale is not enough; the corner is moved when PlaceCorner is called. With the
    // width doubled the edge is at -12 / 2 = -6 and the corner at -5.
    tile->PlaceCorner();
    EXPECT_FLOAT_EQ(-6.0F + 1.0F, tile->cornerObject->get_transform()->get_localPosition().x);
    EXPECT_FLOAT_EQ(-5.1F, tile->cornerObject->get_transform()->get_localPosition().z) << "in front of the tile";

    // The background grid (left unstarted here) scales with the box and reports its counts.
    GameObject* grid = Make("background");
    grid->SetActive(false);
    grid->get_transform()->set_parent(tile->get_transform());
    tile->background = grid->AddComponent<TiledSpritePanel>();
    tile->background->columns = 4;
    tile->background->rows = 2;
    EXPECT_EQ(Vector2(4.0F, 2.0F), tile->GetGridSize());
    // Grid and hit box get the same scale, and the z of both is set to 0. SetScale takes just x
    // and y, so a z scale given to them elsewhere does not last.
    tile->SetScale(3.0F, 0.5F);
    EXPECT_EQ(Vector3(3.0F, 0.5F, 0.0F), grid->get_transform()->get_localScale());
    EXPECT_EQ(Vector3(3.0F, 0.5F, 0.0F), tile->hitBox->get_transform()->get_localScale());
    // Back to the scale used before, so the steps below do not run on the odd one.
    tile->SetScale(2.0F, 1.0F);

    ZozezEngine::AnimationClip* wiggle = MakeMoveClip("wiggle", m_Made);
    auto* cornerAnimation = tile->cornerObject->AddComponent<ZozezEngine::Animation>();
    cornerAnimation->AddClip(wiggle, wiggle->get_name());
    cornerAnimation->set_clip(wiggle);
    EXPECT_FALSE(cornerAnimation->get_isPlaying());
    tile->PlayCornerAnimation();
    EXPECT_TRUE(cornerAnimation->get_isPlaying()) << "its default animation";
    for (const char* name : PricedTile::kPriceLabels)
        EXPECT_EQ("[coin] 100", Utf8(ScreenUtil::ChildComponent<TextMesh>(tag->get_gameObject(), name)->get_text()))
            << name << ": the shop's price format";

    // Without listeners a press raises nothing; with them each press reaches its own.
    Heard().clear();
    tile->OnPressed();
    tile->OnPriceTagPressed();
    EXPECT_TRUE(Heard().empty());
    auto* listener = Make("listener")->AddComponent<EventListener>();
    // Makes a delegate of the asked type that calls a method of the listener, found by its name.
    // The type is a parameter because the tile's two notifications have different delegate types.
    const auto handler = [listener](Managed::Class* type, const char* method) {
        return Managed::CreateDelegate(type, listener,
                                       Managed::FindMethod(Managed::ClassOf<EventListener>(), method, 0, 0));
    };
    // Each notification has its own delegate type, found under the tile's name.
    Managed::Class* pressedType = Managed::FindClassInAnyImage("", "PricedTile/PressedHandler");
    Managed::Class* tagType = Managed::FindClassInAnyImage("", "PricedTile/PriceTagHandler");
    ASSERT_NE(nullptr, pressedType);
    ASSERT_NE(nullptr, tagType);
    EXPECT_NE(pressedType, tagType);
    // Nor is the type the general panel callback, so a delegate has to be made with the type that
    // was looked up for this notification.
    EXPECT_NE(Managed::ClassOf<PanelCallback>(), pressedType);
    tile->add_Pressed(static_cast<PricedTile::PressedHandler*>(handler(pressedType, "OnPrimary")));
    tile->add_PriceTagPressed(static_cast<PricedTile::PriceTagHandler*>(handler(tagType, "OnSecondary")));
    tile->OnPressed();
    tile->OnPriceTagPressed();
    EXPECT_EQ((std::vector<std::string>{"action primary", "action secondary"}), Heard());
    // The delegate handed over here is a new one with the same target and method as the one added.
    // Removing must go by these two and not by the object, or the listener would still be called.
    tile->remove_Pressed(static_cast<PricedTile::PressedHandler*>(handler(pressedType, "OnPrimary")));
    tile->OnPressed();
    EXPECT_EQ(2U, Heard().size()) << "removed";

    tile->set_Index(3);
    tile->Choose();
    // Stored under the current level's name followed by the suffix.
    System::String* level = m_Flow->get_CurrentLevelName();
    // A level may have no name, in which case the suffix alone is the key. The test builds the key
    // in the same way, so it works with and without a current level.
    const std::string key = (level != nullptr ? Utf8(level) : std::string()) + PricedTile::kChosenSuffix;
    EXPECT_EQ(3, SettingsStore::GetInt(Str(key.c_str()), -1));
    EXPECT_TRUE(tile->get_PriceTag()->get_gameObject()->get_activeSelf());
    // The tag's button now calls the tile, which raises the price tag notification.
    MethodBinding* binding = ScreenUtil::BindingOf(ScreenUtil::Child(tag->get_gameObject(), PricedTile::kTagButton)->get_gameObject());
    EXPECT_EQ(tile->get_gameObject(), binding->get_Target());
    // Calls the button's binding directly, as a press would. It arrives as the price tag
    // notification, the third heard in all: the press after the removal added none.
    binding->Call();
    EXPECT_EQ("action secondary", Heard().back());
    EXPECT_EQ(3U, Heard().size());
}

// The link buttons come from their prefabs in the resource folder, named and at depth 3, and
// call the title menu's link handlers; the row is rebuilt only when the language crosses the
// regional line, and the rebuild resets the menu's drawer.
TEST_F(ScreenTest, TheLinkButtonsCallTheMenuAndAreRebuiltOnlyWhenTheLanguageCrossesTheRegionalLine)
{
    // The prefabs are registered in the resource table under lower-case paths, so the names are
    // lowered in the same way here. A prefab registered with capitals would not be found under the
    // key the group's lookup uses.
    for (const char* name : {"LinkP", "LinkQ", "LinkS", "LinkR1"})
    {
        GameObject* prefab = Make(name);
        prefab->AddComponent<WidgetState>();
        std::string path = std::string(LinkButtonGroup::kResourceFolder) + name;
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager()->AddResource(path, prefab->GetInstanceID());
    }
    GameObject* title = Make(LinkButtonGroup::kMenuObject);
    // The menu gets its panels and its drawer with the named child before it is switched on, so
    // its start finds them all.
    title->SetActive(false);
    auto* menu = title->AddComponent<MainMenu>();
    menu->mainPanel = Make("main");
    menu->optionsPanel = Make("options");
    menu->optionsPanel->SetActive(false);
    menu->overlayPanel = Make("overlay");
    menu->drawer = Make("drawer");
    Make(MainMenu::kDrawerChild)->get_transform()->set_parent(menu->drawer->get_transform());
    title->SetActive(true);

    // Flag I or the third text option hides the group; flag E gives the regional set in any
    // language.
    GameSettingsRecord* record = m_Settings->settings;
    // Each row gives the settings and the buttons that should stand in the group after its start.
    // The third row needs no regional language: flag E alone picks the regional set.
    const struct
    {
        bool flagI;
        const char* textC;
        bool flagE;
        const char* shown; // "" hidden
    } starts[] = {{true, "", false, ""},
                  {false, GameSettings::kTextOptionCValue, false, ""},
                  {false, "", true, "LinkR1 LinkS"}};
    for (const auto& c : starts)
    {
        record->flagI = c.flagI;
        record->textOptionC = Str(c.textC);
        record->flagE = c.flagE;
        GameObject* links = Make("links at start");
        links->AddComponent<LinkButtonGroup>();
        RunGameFrame();
        std::string shown;
        if (links->get_activeSelf())
            for (int32_t i = 0; i < links->get_transform()->get_childCount(); ++i)
                shown += (shown.empty() ? "" : " ") + Utf8(links->get_transform()->GetChild(i)->get_gameObject()->get_name());
        EXPECT_EQ(c.shown, shown) << c.flagI << " '" << c.textC << "' " << c.flagE;
        // Destroyed at once, so a group from this loop is not still listening when languages are
        // changed further down.
        ZozezEngine::Object::DestroyImmediate(links, false);
    }
    // All three settings go back to neutral. From here on the language alone decides which set is
    // shown.
    record->flagI = false;
    record->textOptionC = nullptr;
    record->flagE = false;

    GameObject* object = Make("links");
    auto* group = object->AddComponent<LinkButtonGroup>();
    // A child that is not a link button, added before the first frame. It must survive each
    // rebuild, and it stands first in the row because the buttons are added after it.
    Make("Other")->get_transform()->set_parent(object->get_transform());
    RunGameFrame();
    // Describes the row as it stands, a name for a plain child and "name:handler" for a button,
    // and checks depth and target of each button on the way. A single comparison thus covers the
    // order, the names and the handlers.
    const auto row = [object, title]
    {
        std::vector<std::string> shown;
        Transform* own = object->get_transform();
        for (int32_t i = 0; i < own->get_childCount(); ++i)
        {
            GameObject* child = own->GetChild(i)->get_gameObject();
            std::string entry = Utf8(child->get_name());
            if (MethodBinding* binding = child->GetComponent<WidgetState>() ? ScreenUtil::BindingOf(child) : nullptr)
            {
                EXPECT_EQ(3.0F, child->get_transform()->get_localPosition().z) << entry;
                EXPECT_TRUE(binding->IsValid()) << entry;
                EXPECT_EQ(title, binding->target) << entry;
                entry += ":" + Utf8(binding->methodName);
            }
            shown.push_back(entry);
        }
        return shown;
    };
    EXPECT_FALSE(group->regional);
    EXPECT_EQ((std::vector<std::string>{"Other", "LinkP:OpenLink0", "LinkQ:OpenLink5", "LinkS:OpenLink3"}), row());

    const std::vector<std::string> standard = row();
    // A rebuilt row is put into its entrance pose again.
    group->childNames->Add(Str("LinkS"));
    const auto linkScale = [object] { return object->get_transform()->Find(Str("LinkS"))->get_localScale(); };
    ASSERT_EQ(Vector3::get_one(), linkScale());
    // Set by hand as a marker: a rebuild resets the drawer, so the flag staying true shows that
    // nothing was rebuilt.
    menu->drawerOpen = true;
    // English is on the same side of the line as the start, so the change is heard but the set
    // stays as it is.
    Localization::RaiseLanguageChanged(Str("en"));
    RunGameFrame();
    EXPECT_EQ(standard, row()) << "still the standard set: nothing rebuilt";
    EXPECT_TRUE(menu->drawerOpen);
    Localization::RaiseLanguageChanged(Str(LinkButtonGroup::kRegionalLanguage));
    RunGameFrame();
    EXPECT_TRUE(group->regional);
    // The button LinkS is in both sets, but its handler is OpenLink3 in the standard one and
    // OpenLink4 in the regional one. Keeping the old button because its name fits would leave it
    // calling the wrong handler.
    EXPECT_EQ((std::vector<std::string>{"Other", "LinkR1:OpenLink5", "LinkS:OpenLink4"}), row())
        << "the link buttons go, other children stay; the regional news button has its own handler";
    EXPECT_FALSE(menu->drawerOpen) << "the menu's drawer is reset";
    EXPECT_EQ(Vector3(0.1F, 0.1F, 0.1F), linkScale()) << "the new buttons enter posed";
    Localization::RaiseLanguageChanged(Str("fr"));
    RunGameFrame();
    EXPECT_FALSE(group->regional);
    EXPECT_EQ(standard, row()) << "back over the line: the standard set again";
    // A button the resources lack, or a title without its menu object, is an error.
    EXPECT_EQ(0u, RaisedBy([&] { group->AddButton("LinkNone", "OpenLink0"); }).find("System.ArgumentException"));
    // The menu is found by the name of its object, so renaming the object is enough to make it
    // unreachable. The name is put back afterwards because the shipped data is compared with the
    // same constant.
    title->set_name(Str("not the menu"));
    EXPECT_EQ(0u, RaisedBy([&] { group->AddButton("LinkP", "OpenLink0"); }).find("System.NullReferenceException"));
    title->set_name(Str(LinkButtonGroup::kMenuObject));
    // Destroyed, the group no longer hears the language.
    const int listening = Managed::GetDelegateCallCount(Localization::LanguageChanged);
    ZozezEngine::Object::DestroyImmediate(object);
    EXPECT_EQ(listening - 1, Managed::GetDelegateCallCount(Localization::LanguageChanged));

    // The shipped data: the title scene holds its menu on the object of that name, and the
    // resource folder has a prefab of each button's name, a widget drawn from the atlas.
    const auto read = ReadShippedJson;
    const JsonKit::Value scene = read("scenes/StartScene.json");
    std::vector<std::string> holders;
    // Walks the whole document, items and members alike, and notes the object name wherever a
    // component carries the menu's script. It is a std::function because a lambda held by auto
    // cannot call itself by name.
    const std::function<void(const JsonKit::Value&)> walk = [&](const JsonKit::Value& value)
    {
        if (const JsonKit::Value* components = value.Find("components"))
            for (const JsonKit::Value& component : components->items)
                if (const JsonKit::Value* fields = component.Find("fields"))
                    if (const JsonKit::Value* script = fields->Find("m_Script");
                        script && script->text == "GameMainMenuScript")
                        holders.push_back(value.Find("fields")->Find("m_Name")->text);
        for (const JsonKit::Value& item : value.items)
            walk(item);
        for (const auto& member : value.members)
            walk(member.second);
    };
    walk(scene);
    EXPECT_EQ(std::vector<std::string>{LinkButtonGroup::kMenuObject}, holders);

    // Each document is held by name: a range over a member of a temporary would dangle.
    const JsonKit::Value resourceTable = read("managers/ResourceManager.json");
    std::map<std::string, std::string> resources;
    for (const JsonKit::Value& entry :
         resourceTable.Find("objects")->items[0].Find("fields")->Find("m_Container")->items)
        resources[entry.Find("first")->text] = entry.Find("second")->text;
    std::map<std::string, const JsonKit::Value*> prefabs;
    std::vector<JsonKit::Value> files;
    // First all documents are read into the list, and just then are pointers into them taken.
    // Taking them while the list still grows would leave them dangling as soon as it moves its
    // contents.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestSourceDir() + "/data/assets"))
        if (entry.path().extension() == ".json")
            files.push_back(read(std::filesystem::relative(entry.path(), TestSourceDir() + "/data").string()));
    // Maps each object's id to the object itself, through all files. An id that occurs twice keeps
    // the last one, so the count of 1 checked later means present and not unique.
    for (const JsonKit::Value& file : files)
        if (const JsonKit::Value* objects = file.Find("objects"))
            for (const JsonKit::Value& object : objects->items)
                if (const JsonKit::Value* id = object.Find("id"))
                    prefabs[id->text] = &object;
    const JsonKit::Value atlas = read("sprites/Interface.json");
    std::set<std::string> sprites;
    for (const JsonKit::Value& sprite : atlas.Find("sprites")->items)
        sprites.insert(sprite.Find("id")->text);
    // Both sets are checked against the data, because a button name that is wrong in the regional
    // set would otherwise show up only in that language.
    for (const bool regionalSet : {false, true})
        for (const auto& [name, method] : LinkButtonGroup::ButtonsOf(regionalSet))
        {
            SCOPED_TRACE(name);
            std::string path = std::string(LinkButtonGroup::kResourceFolder) + name;
            for (char& c : path)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // These two checks come before the lookups for a reason: the map's square brackets
            // would add an empty entry for an unknown key, and the pointer read from it would be
            // null.
            ASSERT_EQ(1u, resources.count(path));
            ASSERT_EQ(1u, prefabs.count(resources[path]));
            const JsonKit::Value& prefab = *prefabs[resources[path]];
            EXPECT_EQ(name, prefab.Find("fields")->Find("m_Name")->text);
            // A script without a sprite name is kept with an empty text, so its presence can be
            // tested apart from its sprite.
            std::map<std::string, std::string> scripts; // script -> its sprite name
            for (const JsonKit::Value& component : prefab.Find("components")->items)
                if (const JsonKit::Value* fields = component.Find("fields"); fields && fields->Find("m_Script"))
                    scripts[fields->Find("m_Script")->text] =
                        fields->Find("spriteName") ? fields->Find("spriteName")->text : "";
            EXPECT_EQ(1u, scripts.count("GameWidgetStateScript"));
            ASSERT_EQ(1u, scripts.count("GameSpriteQuadScript"));
            EXPECT_EQ(1u, sprites.count(scripts["GameSpriteQuadScript"])) << scripts["GameSpriteQuadScript"];
        }
}

// There are no animation clips here, so each change has to show at once: a toggle opens the panel
// without a frame in between. The animated case has its own test below.
TEST_F(ScreenTest, AFoldingPanelOpensAndHidesWhatOnlyShowsClosed)
{
    GameObject* object = Make("panel");
    object->SetActive(false);
    auto* panel = object->AddComponent<FoldingPanel>();
    GameObject* closedOnly = Make("closed only");
    panel->closedOnlyObjects->Add(closedOnly);
    object->AddComponent<MeshRenderer>();
    panel->partner = Make("partner");
    Transform* hinge = Make(FoldingPanel::kPartnerChild)->get_transform();
    hinge->set_parent(panel->partner->get_transform());
    hinge->set_localRotation(Quaternion::AngleAxis(40.0F, Vector3::get_up()));
    object->SetActive(true);
    RunGameFrame();
    // For a rotation by no angle w is 1 or -1, since a quaternion and its negative are the same
    // rotation; hence the absolute value. The hinge was turned by 40 degrees, which would give
    // about 0.94.
    EXPECT_NEAR(1.0F, std::fabs(hinge->get_localRotation().w), 1e-6F) << "the partner's hinge starts unturned";
    EXPECT_FALSE(object->GetComponent<MeshRenderer>()->get_enabled()) << "a closed panel starts unseen";
    EXPECT_TRUE(closedOnly->get_activeSelf());
    panel->Toggle();
    EXPECT_TRUE(panel->isOpen);
    EXPECT_TRUE(object->GetComponent<MeshRenderer>()->get_enabled());
    EXPECT_FALSE(closedOnly->get_activeSelf());
    EXPECT_FALSE(panel->refoldPending) << "no level: no fold event";
    EXPECT_TRUE(panel->get_IsOpen());
    // Shows the objects even though the panel is still open. The method does not look at the
    // state; it relies on being called at the right moment of the animation.
    panel->ShowClosedOnlyObjects();
    EXPECT_TRUE(closedOnly->get_activeSelf()) << "the animation event shows them";
}

// Opening plays both animations forwards from their start, folding plays them backwards
// from their end; a toggle while the panel's own animation plays is dropped, and the
// objects shown only while closed come back once the fold has played out.
TEST_F(ScreenTest, AFoldingPanelPlaysForwardsToOpenBackwardsToFoldAndIgnoresTogglesWhileItPlays)
{
    // Adds one named clip to the object's animation and switches automatic play off, so that time
    // starts at 0 with the toggle and not with the first frame.
    const auto animated = [this](GameObject* object, const char* state)
    {
        ZozezEngine::AnimationClip* clip = MakeMoveClip(state, m_Made);
        // The panel requires its animation: it is there already.
        auto* animation = object->GetComponent<Animation>();
        if (!IsAlive(animation))
            animation = object->AddComponent<Animation>();
        animation->AddClip(clip, clip->get_name());
        animation->set_playAutomatically(false);
        return animation;
    };
    GameObject* object = Make("panel");
    object->SetActive(false);
    auto* panel = object->AddComponent<FoldingPanel>();
    Animation* own = animated(object, FoldingPanel::kOwnState);
    panel->partner = Make("partner");
    Animation* partner = animated(panel->partner, FoldingPanel::kPartnerState);
    GameObject* closedOnly = Make("closed only");
    panel->closedOnlyObjects->Add(closedOnly);
    // A returning player: no fold event, so nothing folds the panel back by itself.
    GameProgress::SetBool(Str(FoldingPanel::kSkipKey), true, ProgressTarget::Local);
    object->SetActive(true);
    RunGameFrame(0.1);
    const auto state = [](Animation* animation, const char* name) { return animation->get_Item(Str(name)); };

    panel->Toggle();
    ASSERT_TRUE(panel->get_IsOpen());
    ASSERT_TRUE(own->get_isPlaying());
    EXPECT_TRUE(partner->get_isPlaying());
    EXPECT_FALSE(closedOnly->get_activeSelf());
    RunGameFrame(0.25);
    EXPECT_NEAR(0.25F, state(own, FoldingPanel::kOwnState)->get_time(), 1e-3F) << "forwards from the start";
    EXPECT_NEAR(0.25F, state(partner, FoldingPanel::kPartnerState)->get_time(), 1e-3F);
    // Comes a quarter of a second into a clip of 2 s. The panel stays open and the call is not
    // remembered, as the checks after the clip's end show.
    panel->Toggle();
    EXPECT_TRUE(panel->get_IsOpen()) << "dropped while the opening plays";
    // Half-second steps with a limit of ten, so the clip of 2 s ends well inside the loop and one
    // that does not end is caught by the check after it.
    for (int i = 0; i < 10 && own->get_isPlaying(); ++i)
        RunGameFrame(0.5);
    ASSERT_FALSE(own->get_isPlaying());
    EXPECT_FALSE(closedOnly->get_activeSelf()) << "open: they stay hidden";

    panel->Toggle();
    EXPECT_FALSE(panel->get_IsOpen());
    // Folding starts at the clip's end, so a quarter of a second later the time is 2 - 0.25 = 1.75
    // on both animations.
    RunGameFrame(0.25);
    EXPECT_NEAR(1.75F, state(own, FoldingPanel::kOwnState)->get_time(), 1e-3F) << "backwards from the end";
    EXPECT_NEAR(1.75F, state(partner, FoldingPanel::kPartnerState)->get_time(), 1e-3F);
    EXPECT_FALSE(closedOnly->get_activeSelf()) << "not before the fold has played";
    for (int i = 0; i < 10 && own->get_isPlaying(); ++i)
        RunGameFrame(0.5);
    // The panel sees in its own step that the fold has ended, so it gets one more frame before the
    // objects are expected back.
    RunGameFrame(0.1);
    EXPECT_TRUE(closedOnly->get_activeSelf());
}

// The level holds the flag that its fold event was sent, and each panel holds a flag that it still
// has to fold back. Just the panel that sets the level's flag gets its own, so the second one
// opens like an ordinary panel.
TEST_F(ScreenTest, OnlyTheFirstFoldingPanelOpenedInALevelSendsTheHintEventAndFoldsBack)
{
    LevelManager* level = Make("level manager")->AddComponent<LevelManager>();
    // The static reference is cleared here and the test does not fill it. As the level's flag is
    // set all the same, the panels get to the level manager in the scene.
    GameBehaviour::levelManager = nullptr;
    Listen();
    FoldingPanel* panels[2];
    // The loop variable is a reference to a pointer, so assigning to it fills the array.
    for (FoldingPanel*& panel : panels)
    {
        GameObject* object = Make("panel");
        object->SetActive(false);
        panel = object->AddComponent<FoldingPanel>();
        object->SetActive(true);
    }
    RunGameFrame();
    // The first panel's children, laid out open.
    Transform* child = Make("child")->get_transform();
    child->set_parent(panels[0]->get_transform());
    child->set_localPosition(Vector3(3.0F, 4.0F, 5.0F));
    child->set_localRotation(Quaternion::AngleAxis(30.0F, Vector3::get_forward()));
    child->set_localScale(Vector3(2.0F, 2.0F, 2.0F));
    // Opening the first panel sends the event and marks both the level and the panel. The order of
    // the two toggles decides which panel will fold back.
    panels[0]->Toggle();
    EXPECT_TRUE(level->foldEventSent);
    EXPECT_TRUE(panels[0]->refoldPending);
    panels[1]->Toggle();
    EXPECT_FALSE(panels[1]->refoldPending) << "the level has had its fold event";
    EXPECT_EQ((std::vector<std::string>{"event 26"}), Heard());

    // The next frame folds the first panel back, its children collapsed where they stand in depth.
    ASSERT_TRUE(panels[0]->get_IsOpen());
    // The pending fold is done on the next frame and not in the toggle, so both panels are open
    // until here.
    RunGameFrame();
    EXPECT_FALSE(panels[0]->refoldPending);
    EXPECT_FALSE(panels[0]->get_IsOpen()) << "no animation plays, so the toggle folds it";
    // The child stood at (3, 4, 5): x and y go to 0 and z keeps its 5. Its scale of 2 and its turn
    // of 30 degrees are dropped as well, in favour of 0.2 and no turn.
    EXPECT_EQ(Vector3(0.0F, 0.0F, 5.0F), child->get_localPosition());
    EXPECT_EQ(Vector3(0.2F, 0.2F, 0.2F), child->get_localScale());
    const Quaternion turned = child->get_localRotation();
    EXPECT_NEAR(1.0F, std::fabs(turned.w), 1e-6F) << "unrotated";
    EXPECT_TRUE(panels[1]->get_IsOpen()) << "the second stays open";
    // The static reference outlives this test's scene, so it is cleared again; the next test would
    // otherwise start with a pointer to this level manager.
    GameBehaviour::levelManager = nullptr;
}

// Not the panel and its partner are moved but the objects that hold them. When the panel is below
// the anchor, the partner's holder takes x and z from the panel and y from the anchor.
TEST_F(ScreenTest, AFoldingPanelsPartnerStaysLevelWithTheAnchorOnlyWhileThePanelIsBelowIt)
{
    GameObject* holder = Make("holder");
    GameObject* object = Make("panel");
    object->SetActive(false);
    object->get_transform()->set_parent(holder->get_transform());
    auto* panel = object->AddComponent<FoldingPanel>();
    GameObject* partnerHolder = Make("partner holder");
    panel->partner = Make("partner");
    panel->partner->get_transform()->set_parent(partnerHolder->get_transform());
    panel->anchorObject = Make("anchor");
    // The anchor's x and z are 9, a value that appears in no expected position, so using more than
    // the anchor's height would be noticed.
    panel->anchorObject->get_transform()->set_position(Vector3(9.0F, 2.0F, 9.0F));
    partnerHolder->get_transform()->set_position(Vector3(-5.0F, -5.0F, -5.0F));
    object->SetActive(true);
    // Above, level with and below the anchor at y 2. Level does not count as below. The case that
    // moves the partner has to come last, since its holder is not put back between the cases.
    const struct
    {
        float holderY;
        Vector3 partnerAt;
    } cases[] = {
        {3.0F, Vector3(-5.0F, -5.0F, -5.0F)}, {2.0F, Vector3(-5.0F, -5.0F, -5.0F)}, {1.0F, Vector3(4.0F, 2.0F, 6.0F)}};
    for (const auto& c : cases)
    {
        holder->get_transform()->set_position(Vector3(4.0F, c.holderY, 6.0F));
        RunGameFrame();
        const Vector3 at = partnerHolder->get_transform()->get_position();
        EXPECT_EQ(c.partnerAt.x, at.x) << c.holderY;
        EXPECT_EQ(c.partnerAt.y, at.y) << c.holderY;
        EXPECT_EQ(c.partnerAt.z, at.z) << c.holderY;
    }
}

// The entrance pose turns each named child half round about the back axis, the way set by
// the side of the screen it is on, and shrinks it; a second intro starts again from the
// recorded rest, so nothing drifts. Missing children and switched-off buttons are left alone.
TEST_F(ScreenTest, TheIntroPoseTurnsEachChildByItsSideAndRepeatsFromTheRecordedRest)
{
    GameObject* object = Make("intro group");
    // The group is on an active object, but the pose is not awaited from a frame: the test calls
    // PrepareIntro itself, as often as it needs it.
    auto* group = object->AddComponent<IntroButtonGroup>();
    GameObject* row = Make("row");
    row->get_transform()->set_parent(object->get_transform());
    // A half turn about the z axis has the quaternion (0, 0, 1, 0) or (0, 0, -1, 0), because the
    // cosine of 90 degrees is 0 and the sine is 1. Both signs end in the same place and differ in
    // the way the child turns back, so the sign is the thing to test.
    const struct
    {
        const char* name;
        float x;
        // The z of the pose's quaternion: -180 degrees about back on the right (and at 0),
        // +180 on the left.
        float poseZ;
    } cases[] = {{"Right", 2.0F, 1.0F}, {"Centre", 0.0F, 1.0F}, {"Left", -2.0F, -1.0F}};
    // One child rests at a turn of 30 degrees. With every rest unturned, a pose that replaced the
    // rest instead of adding to it would pass.
    const Quaternion rest = Quaternion::AngleAxis(30.0F, Vector3::get_forward());
    for (const auto& c : cases)
    {
        // Under a second level: the names are found anywhere below the group.
        Transform* child = Make(c.name)->get_transform();
        child->set_parent(row->get_transform());
        child->set_localPosition(Vector3(c.x, 1.0F, 0.0F));
        child->set_localScale(Vector3(2.0F, 2.0F, 2.0F));
        group->childNames->Add(Str(c.name));
    }
    GameObject* off = Make("Off");
    off->get_transform()->set_parent(row->get_transform());
    off->get_transform()->set_localScale(Vector3(2.0F, 2.0F, 2.0F));
    // The disabled collider is what marks this one as switched off. Its name is in the list like
    // the others, so it is found and then passed over.
    off->AddComponent<BoxCollider>()->set_enabled(false);
    group->childNames->Add(Str("Off"));
    group->childNames->Add(Str("Missing"));
    row->get_transform()->Find(Str("Left"))->set_localRotation(rest);

    // The second pass must give the same pose as the first. If the pose were built on the child's
    // present rotation, two half turns would add up to a full one and the child would stand
    // unturned.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        group->PrepareIntro();
        for (const auto& c : cases)
        {
            Transform* child = row->get_transform()->Find(Str(c.name));
            // The half turn is multiplied on the right of the rest, so it is made in the child's
            // own, already turned, space.
            const Quaternion expected =
                (std::string(c.name) == "Left" ? rest : Quaternion::get_identity()) *
                Quaternion(0.0F, 0.0F, c.poseZ, 0.0F);
            const Quaternion pose = child->get_localRotation();
            // The four parts are compared one by one, because a comparison as rotations would take
            // q and -q for the same and so miss a turn in the wrong direction.
            EXPECT_NEAR(expected.x, pose.x, 1e-5F) << c.name;
            EXPECT_NEAR(expected.y, pose.y, 1e-5F) << c.name;
            EXPECT_NEAR(expected.z, pose.z, 1e-5F) << c.name;
            EXPECT_NEAR(expected.w, pose.w, 1e-5F) << c.name;
            EXPECT_EQ(Vector3(0.1F, 0.1F, 0.1F), child->get_localScale()) << c.name;
            EXPECT_EQ(Vector3(c.x, 1.0F, 0.0F), child->get_localPosition()) << c.name;
        }
        EXPECT_EQ(Vector3(2.0F, 2.0F, 2.0F), off->get_transform()->get_localScale()) << "a switched-off button";
        // Five names are in the list. The switched-off button and the name without a child get no
        // entry, which leaves three.
        EXPECT_EQ(3, group->restTransforms->get_Count()) << "only the posed children are recorded";
    }
    // A rest is recorded once: a child moved between intros is put back first.
    Transform* right = row->get_transform()->Find(Str("Right"));
    right->set_localPosition(Vector3(7.0F, 7.0F, 7.0F));
    right->set_localScale(Vector3(5.0F, 5.0F, 5.0F));
    group->PrepareIntro();
    // Back at x 2 and not at 7: the entry made by the first intro wins over the place where the
    // child is now. Something that moves such a child for good would have to renew the entry as
    // well.
    EXPECT_EQ(Vector3(2.0F, 1.0F, 0.0F), right->get_localPosition());
    RestTransform* recorded = nullptr;
    ASSERT_TRUE(group->restTransforms->TryGetValue(Str("Right"), recorded));
    // The recorded scale is the one from before the first intro, neither the pose's 0.1 nor the 5
    // set above.
    EXPECT_EQ(Vector3(2.0F, 2.0F, 2.0F), recorded->localScale);
}

// The label finds the text mesh on a child and writes it when it starts, so a new label is made
// for each situation instead of changing one.
TEST_F(ScreenTest, TheTotalResultLabelWritesTheSumOfTheLevelResultsOrZeroBeforeTheProgressIsReady)
{
    AddGroup(3, 8, "T");
    // Two levels of the group get results, 3 and 2, and the one between them gets none. The sum is
    // 5, so a level without a result adds nothing.
    GameProgress::SetNamedCount(Str("T-0"), 3);
    GameProgress::SetNamedCount(Str("T-2"), 2);
    // Makes a label with its text child, runs the frame in which it starts and returns what the
    // text says then. The text set beforehand makes sure that a 0 was written and was not there
    // from the start.
    const auto made = [this]
    {
        GameObject* object = Make("total");
        GameObject* text = Make("text");
        text->get_transform()->set_parent(object->get_transform());
        TextMesh* mesh = text->AddComponent<TextMesh>();
        mesh->set_text(Str("as designed"));
        object->AddComponent<TotalResultLabel>();
        RunGameFrame();
        return Utf8(mesh->get_text());
    };
    EXPECT_EQ("5", made()) << "the text below the label takes the sum";
    GameData* data = GameProgress::instance->gameData;
    // Taking the game data away stands for progress that is not ready. The label then writes 0 and
    // does not fail. The pointer is put back right after, because the rest of the fixture shares
    // this instance.
    GameProgress::instance->gameData = nullptr;
    EXPECT_EQ("0", made());
    GameProgress::instance->gameData = data;
}

// The badge reads the found count of its kind's secret boxes, fades in over about a quarter
// of a second while the panel waits below, glides up, rises off and fades out as quickly,
// then switches itself off.
TEST_F(ScreenTest, TheRisingBadgeShowsItsKindsCountAndFadesInAndOutInAQuarterSecondEach)
{
    // Two finds for the first kind and seven for the second; the third gets none. These are the
    // numbers in "02/45", "07/45" and "00/45", so a badge that reads the tally of another kind is
    // caught.
    GameProgress::IncrementBoxTally();
    GameProgress::IncrementBoxTally();
    for (int i = 0; i < 7; ++i)
        GameProgress::IncrementBoxTallyB();
    // Each step of the badge waits for the end of a drawn frame.
    const auto frame = []
    {
        RunGameFrame(0.02);
        RunGameEndOfFrame();
    };
    for (const auto& [kind, shown] : {std::pair{0, "02/45"}, {1, "07/45"}, {2, "00/45"}})
    {
        SCOPED_TRACE(kind);
        GameObject* object = Make("badge");
        // Off until the three named children have their renderer and text and the kind is set,
        // since the badge reads its kind and writes the count when it starts.
        object->SetActive(false);
        for (const char* name : {RisingCountBadge::kPanelChild, RisingCountBadge::kLookChild, RisingCountBadge::kLabelChild})
            Make(name)->get_transform()->set_parent(object->get_transform());
        object->get_transform()->Find(Str(RisingCountBadge::kLookChild))->get_gameObject()->AddComponent<MeshRenderer>();
        TextMesh* label =
            object->get_transform()->Find(Str(RisingCountBadge::kLabelChild))->get_gameObject()->AddComponent<TextMesh>();
        auto* badge = object->AddComponent<RisingCountBadge>();
        badge->kind = kind;
        object->SetActive(true);
        frame();
        EXPECT_EQ(shown, Utf8(label->get_text()));
        ASSERT_NE(nullptr, badge->panel);
        ASSERT_TRUE(IsAlive(badge->panelMaterial));
        // Reads the alpha from the badge's own material on each call, so the loops below follow
        // the fade frame by frame.
        const auto alpha = [badge] { return badge->panelMaterial->GetColor(Str(RisingCountBadge::kColorProperty)).a; };

        // Starts at 1 because the frame that started the badge already counts towards the fade.
        int fadeIn = 1;
        while (alpha() < 1.0F && fadeIn < 100)
        {
            // While the alpha is below 1 the panel has to stay at -17. Rising begins after the
            // fade, not alongside it.
            EXPECT_FLOAT_EQ(-17.0F, badge->panel->get_localPosition().y) << "the panel waits for the fade";
            frame();
            ++fadeIn;
        }
        // A quarter of a second in steps of 0.02 s is 12.5 frames, so 13 with one to spare on
        // either side.
        EXPECT_NEAR(13, fadeIn, 1) << "frames of 0.02 s to fade in";
        int frames = 0;
        // The glide up and away, during which the alpha stays at 1. The limit of 1000 frames keeps
        // a badge that does not fade from running for ever.
        while (alpha() >= 1.0F && frames < 1000)
        {
            frame();
            ++frames;
        }
        EXPECT_GE(badge->panel->get_localPosition().y, 17.0F) << "risen off before it fades";
        int fadeOut = 0;
        // Ends when the object is no longer active and not when the alpha reaches 0, so the
        // switching off is counted as part of the fade.
        while (object->get_activeSelf() && fadeOut < 100)
        {
            frame();
            ++fadeOut;
        }
        EXPECT_NEAR(13, fadeOut, 1) << "frames of 0.02 s to fade out and switch off";
        EXPECT_FALSE(object->get_activeSelf());
    }
}

// Goes through the conditions SetText needs, one after the other: values to write, a localisation
// to take the key's text from, and a text mesh, which it gets on waking. Where one is lacking, the
// text that was there must stay.
TEST_F(ScreenTest, AFormattedLabelWithoutValuesKeepsItsText)
{
    GameObject* object = Make("formatted");
    object->AddComponent<TextMesh>()->set_text(Str("as designed"));
    auto* label = object->AddComponent<FormattedLocalizedLabel>();
    // With no values the call ends early, before the localisation is asked: there is none yet, and
    // this call does not raise while the one below does.
    label->SetText(Str("{0} {1}"), Str("KEY"), Managed::Array<System::String*>::New(0));
    EXPECT_EQ("as designed", Utf8(object->GetComponent<TextMesh>()->get_text()));
    auto* values = Managed::Array<System::String*>::New(1);
    (*values)[0] = Str("3");
    EXPECT_THROW(label->SetText(Str("{0} {1}"), Str("KEY"), values), Managed::ManagedException)
        << "without a localisation there is no entry to take";
    // The exception must come before anything is written, so the label is not left with part of a
    // text.
    EXPECT_EQ("as designed", Utf8(object->GetComponent<TextMesh>()->get_text()));
    UseKeysAsTexts();
    // The same call as the one that raised, now with texts in place. The value "3" goes to {0} and
    // the key's text to {1}.
    label->SetText(Str("{0} {1}"), Str("KEY"), values);
    EXPECT_EQ("3 KEY", Utf8(object->GetComponent<TextMesh>()->get_text())) << "a key without a text shows itself";

    // A localised text below the label is found and kept off, so it cannot overwrite the text.
    GameObject* child = Make("localised");
    child->get_transform()->set_parent(object->get_transform());
    auto* localized = child->AddComponent<LocalizedText>();
    // The localised text is looked up during SetText, so it may be added after the label. It is
    // switched off there, too, since it would write its own text over this one.
    label->SetText(Str("{0}"), Str("KEY"), values);
    EXPECT_EQ(localized, label->localizer);
    EXPECT_FALSE(localized->get_enabled());

    // A label that has not woken has no text mesh yet and takes nothing.
    GameObject* asleep = Make("asleep");
    asleep->SetActive(false);
    asleep->AddComponent<TextMesh>()->set_text(Str("as designed"));
    asleep->AddComponent<FormattedLocalizedLabel>()->SetText(Str("{0}"), Str("KEY"), values);
    EXPECT_EQ("as designed", Utf8(asleep->GetComponent<TextMesh>()->get_text()));
}

// A binder points the button of its object, or of its parent, at its own object: a press
// reaches the scripts there. Without bindOnStart the button is left alone.
TEST_F(ScreenTest, AButtonTargetBinderHandsTheButtonsPressesToItsOwnObject)
{
    // Whether the button sits on the parent or on the target, whether binding is asked for, and
    // what the listener should hear from one press.
    struct Case
    {
        bool onParent;
        bool bindOnStart;
        std::vector<std::string> heard;
    };
    for (const Case& c : {Case{false, true, {"pressed target"}}, Case{true, true, {"pressed target"}},
                          Case{true, false, {}}})
    {
        SCOPED_TRACE(std::to_string(c.onParent) + " " + std::to_string(c.bindOnStart));
        GameObject* parent = Make("button parent");
        GameObject* target = Make("target");
        // The false keeps the local position as it is instead of correcting it for the new parent.
        target->get_transform()->SetParent(parent->get_transform(), false);
        GameObject* buttonObject = c.onParent ? parent : target;
        auto* button = buttonObject->AddComponent<WidgetState>();
        target->AddComponent<ScreenTests::EventListener>();
        auto* binder = target->AddComponent<ButtonTargetBinder>();
        binder->bindOnStart = c.bindOnStart;
        // Switched off beforehand, so being on after the frame can only come from the binder. In
        // the unbound case it must stay off.
        button->set_enabled(false);
        RunGameFrame(0.1);
        // Clears what earlier passes have left, as the list is compared as a whole below.
        Heard().clear();
        EXPECT_EQ(c.bindOnStart, button->get_enabled()) << "binding enables the button";
        // Pressed by a direct call, so the result depends on the button's target alone and not on
        // a pointer hitting it.
        button->Activate();
        EXPECT_EQ(c.heard, Heard());
    }
}

// Three flags are told apart here: tapped says that a tap was accepted, continued that the next
// scene was asked for, and the scene name in the loader shows that the request arrived.
TEST_F(ScreenTest, ATapInTheFirstSecondIsIgnoredAndOnlyOneContinueFollows)
{
    auto* tap = Make("tap")->AddComponent<TapToContinue>();
    bool tappedOnPress = false;
    // Waits half a second, presses on the next frame and lifts on the one after that, 0.7 s in
    // all. The first press therefore comes at 0.6 s, too early, and the second at about 1.3 s,
    // which is late enough.
    auto waitAndTap = [&]
    {
        for (int i = 0; i < 5; ++i)
            RunGameFrame(0.1);
        InjectGameTouch(0, 1, 100.0F, 100.0F);
        RunGameFrame(0.1);
        // Read between the press and the lift, so it tells which of the two was taken as the tap.
        tappedOnPress = tap->tapped;
        InjectGameTouch(3, 1, 100.0F, 100.0F);
        RunGameFrame(0.1);
    };
    waitAndTap();
    EXPECT_FALSE(tap->tapped) << "under one second";
    EXPECT_EQ(nullptr, FieldOf<System::String*>(m_Loading, "sceneName"));
    waitAndTap();
    EXPECT_TRUE(tappedOnPress) << "the press continues, not the release";
    EXPECT_TRUE(tap->tapped);
    EXPECT_TRUE(tap->continued);
    // A reference to the loader's field and not a copy, so the test can clear it below and then
    // see whether it is written again.
    System::String*& requested = FieldOf<System::String*>(m_Loading, "sceneName");
    EXPECT_EQ(FlowNames::kOwnSceneLevels, Utf8(requested)) << "the flow's fixed next scene";
    // Stops the load that was just asked for. It would otherwise go on during the frames of the
    // next wait.
    m_Loading->StopAllCoroutines();
    requested = nullptr;
    // Just tapped is cleared, continued stays true. The third tap could be accepted again, and it
    // is continued that has to keep a second load from being asked for.
    tap->tapped = false;
    waitAndTap();
    EXPECT_EQ(nullptr, requested) << "only one load is ever asked for";

    GameObject* sound = Make("sound");
    sound->AddComponent<SoundManager>();
    m_Data->unlockClip = MakeSilentClip("tap clip", 1.0);
    tap->PlaySound();
    // Counts the sources that play this very clip, so neither a silent source nor a second copy of
    // the sound would pass.
    int playing = 0;
    for (ZozezEngine::Component* c : *sound->GetComponents(ZozezEngine::TypeOf<ZozezEngine::AudioSource>()))
        if (auto* source = Managed::As<ZozezEngine::AudioSource>(c);
            source->get_clip() == m_Data->unlockClip && source->get_isPlaying())
            ++playing;
    EXPECT_EQ(1, playing) << "the sound set's clip";
}

// A press animation ends in one of two ways. A delayed widget rests after a fixed time, whether it
// is held or not; any other waits until it is let go and takes no notice of the time it was given.
TEST_F(ScreenTest, APressedWidgetRestsAfterItsDelayOrItsHoldAndOnlyAnUndelayedOneStopsItsAnimation)
{
    struct Case
    {
        bool delayed;
        double restsBy; // the hold ends at 0.46 s
    };
    for (const Case& c : {Case{true, 1.05}, Case{false, 0.46}})
    {
        SCOPED_TRACE(c.delayed ? "delayed" : "held");
        ZozezEngine::GameObject* object = Make("pressed widget");
        // A scale of 2 stands for the pressed look. Resting sets the scale to 1, so the change
        // shows the moment of the reset.
        object->get_transform()->set_localScale(ZozezEngine::Vector3(2.0F, 2.0F, 2.0F));
        auto* widget = object->AddComponent<PressAnimationWidget>();
        ZozezEngine::AnimationClip* clip = MakeMoveClip("press", m_Made);
        auto* animation = object->AddComponent<ZozezEngine::Animation>();
        animation->AddClip(clip, clip->get_name());
        animation->set_clip(clip);
        widget->pressAnimation = animation;
        widget->delayed = c.delayed;
        widget->holding = true;
        animation->Play();
        // The routine gets the same 1.0 s in both cases. Delayed, this becomes 1 * 1.05 = 1.05 s;
        // held, it ends with the hold at 0.46 s.
        widget->StartCoroutine(widget->ResetAfter(1.0F));
        double clock = 0.0;
        // Runs frames of 0.02 s up to the given time on a clock that is kept across calls. The
        // tiny addition makes up for rounding in the sum, which could otherwise drop the last
        // frame. For a time already past, it runs nothing.
        auto runUntil = [&clock](double until)
        {
            for (; clock + 0.02 <= until + 1e-9; clock += 0.02)
                RunGameFrame(0.02);
        };
        runUntil(0.46);
        EXPECT_EQ(ZozezEngine::Vector3(2.0F, 2.0F, 2.0F), object->get_transform()->get_localScale())
            << "held, and for a delayed one within its delay";
        widget->holding = false;
        // For the delayed widget this goes on to 1.02 s, shortly before its reset. For the held
        // one the time is already past, so no frame runs here.
        runUntil(c.restsBy - 0.03);
        if (c.delayed)
        {
            EXPECT_EQ(ZozezEngine::Vector3(2.0F, 2.0F, 2.0F), object->get_transform()->get_localScale())
                << "the delay is stretched by a twentieth";
        }
        // Three frames of margin after the expected moment, since a routine can only go on at a
        // frame.
        runUntil(c.restsBy + 0.06);
        EXPECT_EQ(ZozezEngine::Vector3::get_one(), object->get_transform()->get_localScale());
        EXPECT_EQ(c.delayed, animation->get_isPlaying()) << "a delayed widget leaves its animation running";
    }
}

// Supplies a closed drawer and tray items as the drawer shows them. An item's name decides its
// stored state, so a second item of the same name stands for the same item seen again later.
class NewItemRevealTest : public ScreenTest
{
protected:
    // The parts a test looks at: the item itself, its marker and the particles that show whether
    // the reveal was played.
    struct Item
    {
        GameObject* object;
        GameObject* marker;
        ParticleSystem* sparks;
    };

    void SetUp() override
    {
        ScreenTest::SetUp();
        // Made in the set-up and therefore before any item, so the drawer is there when a reveal
        // starts.
        m_Drawer = Make("drawer")->AddComponent<DrawerController>();
    }

    // Makes an object as the child of another and returns it, so that calls can be nested to build
    // a chain.
    GameObject* Under(const char* name, GameObject* parent)
    {
        GameObject* object = Make(name);
        object->get_transform()->set_parent(parent->get_transform());
        return object;
    }

    // A tray item under a row, with its marker and an effect child with particles.
    template <class Identity> Item MakeItem(const char* name, bool traySlot = false)
    {
        // The row is there to be focused: an item that is not a tray slot has its parent focused,
        // and the test needs one it can recognise.
        GameObject* row = Make("row");
        GameObject* object = Under("item", row);
        // Name, tray slot, marker and effect have to be in place before the item is switched on,
        // since the reveal reads them when it starts.
        object->SetActive(false);
        object->AddComponent<Identity>()->itemName = Str(name);
        if (traySlot)
            object->AddComponent<DragButton>();
        // The marker is made within this list, while the particles stay null until the effect that
        // holds them exists.
        Item item{object, Under(NewItemReveal::kMarkerChild, object), nullptr};
        GameObject* effect = Under("effect", object);
        item.sparks = Under("sparks", effect)->AddComponent<ParticleSystem>();
        effect->AddComponent<RevealEffect>();
        object->AddComponent<NewItemReveal>();
        object->SetActive(true);
        RunGameFrame(0.02);
        item.sparks->Stop(); // particles start on their own; only the reveal may play them
        return item;
    }

    // Reads the stored state of an item by its name. In these tests 0 stands for not revealed and
    // 2 for revealed.
    static int32_t State(const char* name)
    {
        return GameProgress::GetNamedState(Str(std::string(name) + NewItemReveal::kStateSuffix));
    }

    static void Run(double seconds)
    {
        // Steps of 0.05 s for at least the given time. Rounding in the sum can add one more frame,
        // so times in the tests keep some distance from the limits they check.
        for (double t = 0.0; t < seconds; t += 0.05)
            RunGameFrame(0.05);
    }

    DrawerController* m_Drawer = nullptr;
};

// The routine waits for the drawer, focuses the item, waits half a second and then asks for the
// drawer again before it stores the reveal. The test closes the drawer in between to see both
// waits.
TEST_F(NewItemRevealTest, AnAvailablePartWaitsForTheOpenDrawerIsFocusedAndRevealedOnce)
{
    Item item = MakeItem<PartItemData>("Wheel");
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str("Wheel"))) << "its named flag is set on start";
    // Switched off for good. If the routine ran on the item it would end here, and nothing further
    // down would be reached.
    item.object->SetActive(false); // the reveal runs on the drawer
    Run(0.5);
    EXPECT_EQ(nullptr, m_Drawer->focused) << "closed drawer";
    EXPECT_EQ(0, State("Wheel"));

    m_Drawer->isOpen = true;
    RunGameFrame(0.02);
    EXPECT_EQ(item.object->get_transform()->get_parent(), m_Drawer->focused) << "no tray slot: its parent";
    Run(0.2);
    EXPECT_EQ(0, State("Wheel")) << "within the half second";
    // Closed 0.2 s after the focus. The half second runs out while the drawer is closed, and the
    // state has to stay 0 until it opens.
    m_Drawer->isOpen = false;
    Run(0.5);
    EXPECT_EQ(0, State("Wheel")) << "waits for the drawer to open again";
    m_Drawer->isOpen = true;
    RunGameFrame(0.02);
    // A single frame is enough now, because the half second is already over and the open drawer
    // was the last thing to wait for.
    EXPECT_EQ(2, State("Wheel")) << "the switched-off item's reveal ran on";

    // The same name again, this time as a tray slot. Its state is 2, so there is neither a focus
    // nor a reveal: the drawer still points at the parent of the first item.
    Item again = MakeItem<PartItemData>("Wheel", true);
    Run(1.0);
    EXPECT_FALSE(again.sparks->get_isPlaying()) << "seen once";
    EXPECT_EQ(item.object->get_transform()->get_parent(), m_Drawer->focused);

    // Another name has a state of its own and so starts from 0, even though "Wheel" has been
    // revealed.
    Item slot = MakeItem<PartItemData>("Rope", true);
    Run(1.0);
    EXPECT_EQ(slot.object->get_transform(), m_Drawer->focused) << "a tray slot is focused itself";
    EXPECT_TRUE(slot.sparks->get_isPlaying());
}

// The state of a part follows its availability: while it cannot be had, a stored 2 is set back to
// 0, so that it is revealed anew once it is bought.
TEST_F(NewItemRevealTest, AnUnavailablePartIsResetAndHiddenUntilItBecomesAvailable)
{
    m_Settings->settings->flagH = true; // levels gated: only bought parts and the gift are available
    // Starts as already revealed. With a 0 here, the reset could not be told from nothing having
    // been done.
    GameProgress::SetNamedState(Str(std::string("Wheel") + NewItemReveal::kStateSuffix), 2);
    m_Drawer->isOpen = true;
    Item locked = MakeItem<PartItemData>("Wheel");
    Run(1.0);
    EXPECT_EQ(0, State("Wheel"));
    EXPECT_FALSE(locked.marker->get_activeSelf());
    EXPECT_FALSE(locked.sparks->get_isPlaying());

    GameProgress::MarkName(Str("Wheel"));
    // A new item is made because the decision falls when it starts; the locked one above would not
    // look again after the purchase.
    Item bought = MakeItem<PartItemData>("Wheel");
    Run(1.0);
    EXPECT_EQ(2, State("Wheel"));
    EXPECT_TRUE(bought.marker->get_activeSelf());
    EXPECT_TRUE(bought.sparks->get_isPlaying());

    // Not marked as bought, unlike "Wheel" before it. The gift's name alone makes it available.
    Item gift = MakeItem<PartItemData>(NewItemReveal::kGiftName);
    Run(1.0);
    EXPECT_TRUE(gift.sparks->get_isPlaying());
}

// A prop has no availability to decide its state. Each start turns the stored state over instead:
// from 0 to 2 with a reveal, from 2 to 0 without one, and to 2 again at the third.
TEST_F(NewItemRevealTest, APropAlternatesBetweenClearedAndRevealed)
{
    m_Settings->settings->flagH = true; // props are not gated
    m_Drawer->isOpen = true;
    Item first = MakeItem<PropItemData>("Lamp");
    Run(1.0);
    EXPECT_EQ(2, State("Lamp"));
    EXPECT_TRUE(first.sparks->get_isPlaying());

    // The second start finds the 2 left by the first. It clears the state, hides the marker and
    // plays nothing.
    Item second = MakeItem<PropItemData>("Lamp");
    Run(1.0);
    EXPECT_EQ(0, State("Lamp"));
    EXPECT_FALSE(second.marker->get_activeSelf());
    EXPECT_FALSE(second.sparks->get_isPlaying());

    Item third = MakeItem<PropItemData>("Lamp");
    Run(1.0);
    EXPECT_EQ(2, State("Lamp"));
    EXPECT_TRUE(third.sparks->get_isPlaying());
}

// An item with neither part nor prop data has no name to store a state under. The drawer is open,
// so only the missing data can keep the reveal from running.
TEST_F(NewItemRevealTest, AnItemWithoutIdentityDoesNothing)
{
    m_Drawer->isOpen = true;
    GameObject* object = Make("plain");
    object->SetActive(false);
    // Put together by hand because MakeItem always adds an identity. The effect and its particles
    // are there, so a reveal would have something to play.
    auto* sparks = Under("sparks", Under("effect", object))->AddComponent<ParticleSystem>();
    object->get_transform()->Find(Str("effect"))->get_gameObject()->AddComponent<RevealEffect>();
    auto* reveal = object->AddComponent<NewItemReveal>();
    object->SetActive(true);
    RunGameFrame(0.02);
    // The particles started by themselves with the object, so they are stopped before the check
    // that nothing plays them.
    sparks->Stop();
    Run(1.0);
    EXPECT_EQ(nullptr, m_Drawer->focused);
    EXPECT_FALSE(sparks->get_isPlaying());
    System::String* key = FieldOf<System::String*>(reveal, "stateKey");
    ASSERT_NE(nullptr, key) << "the state key starts as the empty text";
    EXPECT_EQ(0, key->Length());
}

// A story scene: a character with its face animator, the story's steps and the tap to
// continue, run headless frame by frame.
TEST_F(ScreenTest, TheStoryStepsDriveTheCharactersFaceAndEndOnATap)
{
    // The character is built from named children, visual, eyes, pupil and face, each below the one
    // it belongs to, and stays switched off until it is whole, because it looks them up on waking.
    GameObject* body = Make("character");
    body->SetActive(false);
    body->AddComponent<BoxCollider>();
    GameObject* visual = Make(PartNames::kCharacterVisual);
    visual->get_transform()->set_parent(body->get_transform());
    GameObject* eyes = Make(PartNames::kCharacterEyes);
    eyes->get_transform()->set_parent(visual->get_transform());
    eyes->AddComponent<TouchDragProp>();
    Make(PartNames::kCharacterPupil)->get_transform()->set_parent(eyes->get_transform());
    GameObject* face = Make(PartNames::kCharacterFace);
    face->get_transform()->set_parent(eyes->get_transform());
    auto* catalog = face->AddComponent<PrefabCatalog>();
    // The table of faces may have gaps, which are skipped. Each of the others gets an entry with
    // two frames, at 0 and 0.4, so that playing a face takes some time.
    for (const char* name : PartNames::kCharacterFaces)
    {
        if (name == nullptr)
            continue;
        CatalogEntry* entry = CatalogEntry::New(name);
        entry->frames->Add(CatalogFrame::New(0.0F, nullptr));
        entry->frames->Add(CatalogFrame::New(0.4F, nullptr));
        catalog->entries->Add(entry);
    }
    auto* character = body->AddComponent<CharacterPart>();
    // Goes over the addresses of the three particle fields, so each is filled with a system of its
    // own under the body.
    for (auto* field : {&character->impactParticles, &character->fastImpactParticles, &character->sweatParticles})
    {
        GameObject* particles = Make("particles");
        particles->get_transform()->set_parent(body->get_transform());
        *field = particles->AddComponent<ZozezEngine::ParticleSystem>();
    }
    body->SetActive(true);

    GameObject* scene = Make("story");
    scene->SetActive(false);
    auto* tap = scene->AddComponent<TapToContinue>();
    m_Loading->preparation = Make("preparation");
    // Starts switched off, so finding it active at the end proves that the scene was loaded by way
    // of it.
    m_Loading->preparation->SetActive(false);
    auto* story = scene->AddComponent<StoryScreen>();
    // One step of each kind: set a face, show one for a time, show one and then another, and play
    // a face's animation. They use the faces 8 to 12 in turn, which gives the five names expected
    // below.
    story->steps->Add(StoryStep::New(0.2F, StoryStep::kSetFace, 8));
    story->steps->Add(StoryStep::New(0.3F, StoryStep::kFaceFor, 9, 0, 0.5F));
    story->steps->Add(StoryStep::New(0.6F, StoryStep::kShowFaceThen, 10, 11));
    story->steps->Add(StoryStep::New(1.2F, StoryStep::kPlayFaceAnimation, 12));
    scene->SetActive(true);

    std::string shown;
    // A press and a lift, each with a frame of its own, so one tap takes a tenth of a second. The
    // sums of time below include it.
    auto tapOnce = []
    {
        InjectGameTouch(0, 1, 100.0F, 100.0F);
        RunGameFrame(0.05);
        InjectGameTouch(3, 1, 100.0F, 100.0F);
        RunGameFrame(0.05);
    };
    // At most 70 frames of 0.05 s. The limit is there for a story that does not end, which the
    // check after the loop then reports.
    for (int frame = 0; frame < 70 && !story->get_IsFinished(); ++frame)
    {
        if (frame == 30)
            tapOnce(); // past a second, but the story still runs
        RunGameFrame(0.05);
        const std::string name = Utf8(catalog->get_Current() != nullptr ? catalog->get_Current()->name : nullptr);
        // Adds a name only when it differs from the last word in the list. The list thus holds the
        // order of the faces and not how many frames each was shown.
        if (shown.empty() || shown.substr(shown.rfind(' ') + 1) != name)
            shown += " " + name;
        if (character->currentFace == 12)
        {
            EXPECT_TRUE(character->faceLocked) << "held while its animation plays";
        }
    }
    ASSERT_TRUE(story->get_IsFinished());
    // What was shown before the first story face is the character's own affair and is cut off.
    EXPECT_EQ(" StoryA StoryB StoryC StoryD StoryE", shown.substr(shown.find(" StoryA")));
    EXPECT_FALSE(tap->tapped) << "taps during the story count for nothing";
    EXPECT_EQ(nullptr, FieldOf<System::String*>(m_Loading, "sceneName"));

    // Half a second after the end. The face must be free again, and the tap that follows still
    // falls within the second in which taps are ignored.
    for (int frame = 0; frame < 10; ++frame)
        RunGameFrame(0.05);
    EXPECT_FALSE(character->faceLocked);
    tapOnce();
    EXPECT_FALSE(tap->tapped) << "within a second of the story's end";
    // With the half second, the tap of 0.1 s and these 0.6 s, 1.2 s have gone by since the end, so
    // the next tap counts.
    for (int frame = 0; frame < 12; ++frame)
        RunGameFrame(0.05);
    tapOnce();
    EXPECT_TRUE(tap->continued);
    EXPECT_EQ(FlowNames::kOwnSceneLevels, Utf8(FieldOf<System::String*>(m_Loading, "sceneName")))
        << "the flow's fixed scene D";
    EXPECT_TRUE(m_Loading->preparation->get_activeSelf()) << "loaded through the preparation step";
    m_Loading->StopAllCoroutines();
}
// Adds nothing to the common fixture; it gives the bubble tests a group name of their own.
class SpeechBubbleTest : public ScreenTest
{
};

// A spawner makes its bubble from the prefab in the game data when it starts. One spawner has a
// target to follow and the other has none, which covers both choices of target.
TEST_F(SpeechBubbleTest, TheSpawnerPlacesTheGameDatasBubbleOnceFollowingItsTarget)
{
    GameObject* prefab = Make("bubble prefab");
    // The prefab is switched off, so it does not act as a bubble itself during the frame in which
    // the spawners start.
    prefab->SetActive(false);
    prefab->AddComponent<SpeechBubble>();
    m_Data->speechBubblePrefab = prefab;

    GameObject* spot = Make("spawner");
    spot->get_transform()->set_position(Vector3(3.0F, 4.0F, 0.0F));
    auto* own = spot->AddComponent<SpeechBubbleSpawner>();
    own->textKey = Str("HINT_A");
    Transform* follow = Make("follow")->get_transform();
    auto* following = Make("spawner 2")->AddComponent<SpeechBubbleSpawner>();
    following->followTarget = follow;
    RunGameFrame();

    ASSERT_NE(nullptr, own->bubble);
    EXPECT_NE(prefab, own->bubble->get_gameObject());
    EXPECT_EQ("HINT_A", Utf8(own->bubble->pendingText));
    EXPECT_EQ(spot->get_transform(), own->bubble->target) << "no follow target: the spawner itself";
    EXPECT_EQ(3.0F, own->bubble->get_transform()->get_position().x);
    ASSERT_NE(nullptr, following->bubble);
    EXPECT_EQ(follow, following->bubble->target);

    SpeechBubble* first = own->bubble;
    // Start is called a second time by hand. The spawner keeps the bubble it has, so the pointer
    // must be the same as before.
    own->Start();
    EXPECT_EQ(first, own->bubble) << "a spawner with a bubble makes no second one";
}

// The body slides back by the whole amount it is past the edge. The pointer moves by what goes
// beyond 7 units: for 10 the body moves by -10 and the pointer by -3, for 7.5 it is -0.5, and for
// 6.5 the pointer stays.
TEST_F(SpeechBubbleTest, ABodyPastTheRightEdgeSlidesBackAndThePointerTakesThePartBeyondSevenUnits)
{
    // The edge is the interface camera's half height times the screen's aspect.
    const float edge = m_Camera->get_orthographicSize() * float(Screen::get_width()) /
                       float(std::max(Screen::get_height(), 1));
    // The body rests at x 0 and the pointer at 0.5, so the checks look at the difference from the
    // rest and not at the position itself.
    const Vector3 bodyRest(0.0F, 1.0F, 0.0F);
    const Vector3 pointerRest(0.5F, -1.0F, 0.0F);
    struct Case
    {
        float halfWidth;
        float out; // how far the body's right edge (x + 2 * half width) is past the edge
        bool movesBody;
        float body;
        bool movesPointer;
        float pointer;
    };
    // The rows lie on both sides of the two limits: 6.5 and 7.5 around the pointer's 7 units, 0.5
    // and -1 around the edge. The half widths differ, so the width has to enter the sum correctly.
    const Case cases[] = {
        {2.0F, 10.0F, true, -10.0F, true, -3.0F}, {1.0F, 3.0F, true, -3.0F, false, 0.0F},
        {1.5F, 7.5F, true, -7.5F, true, -0.5F},   {1.5F, 6.5F, true, -6.5F, false, 0.0F},
        {1.0F, 0.5F, true, -0.5F, false, 0.0F},   {2.0F, -8.0F, false, 0.0F, false, 0.0F},
        {2.0F, -1.0F, false, 0.0F, false, 0.0F},
    };
    for (const Case& c : cases)
    {
        GameObject* object = Make("bubble");
        object->SetActive(false);
        GameObject* body = Make(SpeechBubble::kBodyChild);
        body->get_transform()->set_parent(object->get_transform());
        body->get_transform()->set_localPosition(bodyRest);
        // Three corners are enough, since only the width of the mesh matters; the third gives it
        // some height.
        auto* vertices = Managed::Array<Vector3>::New(3);
        (*vertices)[0] = Vector3(-c.halfWidth, 0.0F, 0.0F);
        (*vertices)[1] = Vector3(c.halfWidth, 0.0F, 0.0F);
        (*vertices)[2] = Vector3(0.0F, 1.0F, 0.0F);
        Mesh* mesh = Mesh::New();
        mesh->set_vertices(vertices);
        body->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
        body->AddComponent<MeshRenderer>();
        GameObject* pointer = Make(SpeechBubble::kPointerChild);
        pointer->get_transform()->set_parent(object->get_transform());
        pointer->get_transform()->set_localPosition(pointerRest);
        auto* bubble = object->AddComponent<SpeechBubble>();
        object->SetActive(true);
        // A bubble wakes almost without size, and no open animation runs here to enlarge it. At
        // that scale its body would have next to no width to measure.
        object->get_transform()->set_localScale(Vector3::get_one()); // as opened
        // Worked back from the wanted overhang. For a half width of 2 and 10 past the edge, x is
        // the edge + 6, and the right side at x + 4 is then the edge + 10.
        const float x = edge + c.out - 2.0F * c.halfWidth;
        Transform* target = Make("target")->get_transform();
        target->set_position(Vector3(x, 2.0F, 0.0F));
        object->get_transform()->set_position(target->get_position());
        bubble->set_Target(target);
        RunGameFrame();

        const Vector3 bodyAt = body->get_transform()->get_localPosition();
        const Vector3 pointerAt = pointer->get_transform()->get_localPosition();
        EXPECT_NEAR(c.movesBody ? c.body : 0.0F, bodyAt.x - bodyRest.x, 1e-4F) << c.out;
        EXPECT_FLOAT_EQ(bodyRest.y, bodyAt.y) << c.out;
        EXPECT_NEAR(c.movesPointer ? c.pointer : 0.0F, pointerAt.x - pointerRest.x, 1e-4F) << c.out;
        EXPECT_FLOAT_EQ(pointerRest.y, pointerAt.y) << c.out;
        // The bubble itself stays with its target; sliding moves its children only.
        EXPECT_FLOAT_EQ(x, object->get_transform()->get_position().x) << "follows its target";
    }
}

// Only a bubble given a text opens; any bubble closes on the next release and then goes.
TEST_F(SpeechBubbleTest, ABubbleOpensOnlyWithATextAndAReleaseClosesAndDestroysIt)
{
    for (const char* text : {"", "HINT_A"})
    {
        SCOPED_TRACE(text);
        GameObject* object = Make("bubble");
        object->SetActive(false);
        auto* bubble = object->AddComponent<SpeechBubble>();
        bubble->set_PendingText(Str(text));
        object->SetActive(true);
        // Two frames, the first for the start and the second for the step in which a bubble with a
        // text opens.
        RunGameFrame(0.02);
        RunGameFrame(0.02);
        EXPECT_EQ(text[0] != '\0', bubble->textShown);
        EXPECT_FALSE(bubble->closing);

        // Press and release are checked apart, each with its own frame, so that it is clear which
        // one closes the bubble.
        InjectGameTouch(0, 1, 600.0F, 384.0F);
        RunGameFrame(0.02);
        EXPECT_FALSE(bubble->closing) << "a press does not close it";
        InjectGameTouch(3, 1, 600.0F, 384.0F);
        RunGameFrame(0.02);
        EXPECT_TRUE(bubble->closing);
        // There is no animation on this bubble, so nothing delays its end and a few frames are
        // enough for it to be destroyed.
        for (int frame = 0; frame < 3; ++frame)
            RunGameFrame(0.02);
        EXPECT_FALSE(ZozezEngine::IsAlive(object));
    }
}

// A bubble wakes shrunk, shows its wrapped text with the open animation, and slides back
// from the edge only while neither the open nor the close animation plays.
TEST_F(SpeechBubbleTest, TheOpenAndCloseAnimationsHoldTheSlideAndTheTextIsWrapped)
{
    const float edge = m_Camera->get_orthographicSize() * float(Screen::get_width()) /
                       float(std::max(Screen::get_height(), 1));
    GameObject* object = Make("bubble");
    object->SetActive(false);
    auto* animation = object->AddComponent<ZozezEngine::Animation>();
    // Both clips exist under the names the bubble plays, which is what makes the waits for opening
    // and closing visible here, unlike in the tests above.
    for (const char* name : {SpeechBubble::kOpenAnimation, SpeechBubble::kCloseAnimation})
        animation->AddClip(MakeMoveClip(name, m_Made), Str(name));
    GameObject* body = Make(SpeechBubble::kBodyChild);
    body->get_transform()->set_parent(object->get_transform());
    auto* vertices = Managed::Array<Vector3>::New(3);
    // Wide enough to stand past the edge wherever the clips move the bubble.
    (*vertices)[0] = Vector3(-8.0F, 0.0F, 0.0F);
    (*vertices)[1] = Vector3(8.0F, 0.0F, 0.0F);
    (*vertices)[2] = Vector3(0.0F, 1.0F, 0.0F);
    Mesh* mesh = Mesh::New();
    mesh->set_vertices(vertices);
    body->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
    body->AddComponent<MeshRenderer>();
    GameObject* text = Make(SpeechBubble::kTextChild);
    text->get_transform()->set_parent(body->get_transform());
    text->AddComponent<TextMesh>();
    auto* bubble = object->AddComponent<SpeechBubble>();
    // Six words of four letters. At 24 characters the first line takes five of them, 5 * 4 + 4
    // spaces = 24, exactly the limit. At 13 it would take two, 9 characters, so the bounds below
    // tell the two widths apart.
    bubble->set_PendingText(Str("aaaa bbbb cccc dddd eeee ffff"));
    object->SetActive(true);
    EXPECT_FLOAT_EQ(0.001F, object->get_transform()->get_localScale().x) << "shrunk until it opens";
    Transform* target = Make("target")->get_transform();
    // The body reaches from x to x + 16, twice its half width of 8, so this puts its right side 10
    // past the edge.
    target->set_position(Vector3(edge + 10.0F - 16.0F, 0.0F, 0.0F)); // 10 past the edge
    bubble->set_Target(target);
    const float rest = body->get_transform()->get_localPosition().x;
    // How far the body has moved from its rest; negative is to the left.
    const auto slid = [&] { return body->get_transform()->get_localPosition().x - rest; };

    RunGameFrame(0.02);
    RunGameFrame(0.02);
    ASSERT_TRUE(bubble->textShown);
    const std::string shown = Utf8(bubble->textLabel->get_text());
    ASSERT_NE(std::string::npos, shown.find('\n')) << shown;
    const size_t firstLine = shown.find('\n');
    EXPECT_GT(firstLine, 13u) << "wrapped at 24 characters outside Chinese and Japanese: " << shown;
    EXPECT_LE(firstLine, 24u) << shown;
    EXPECT_TRUE(animation->IsPlaying(Str(SpeechBubble::kOpenAnimation)));
    object->get_transform()->set_localScale(Vector3::get_one()); // as opened
    // Opening may have moved the body before this point, so it is put back to its rest. Any slide
    // in the next frame would then show as a difference.
    body->get_transform()->set_localPosition(Vector3(rest, 0.0F, 0.0F));
    RunGameFrame(0.02);
    EXPECT_FLOAT_EQ(0.0F, slid()) << "held while the open animation plays";

    for (int frame = 0; frame < 30 && animation->get_isPlaying(); ++frame)
        RunGameFrame(0.1);
    ASSERT_FALSE(animation->get_isPlaying());
    RunGameFrame(0.02); // the first frame still sees where the clip left the bubble
    RunGameFrame(0.02);
    // With the animation over, the bubble slides by the full 10 units in a single step.
    EXPECT_NEAR(-10.0F, slid(), 1e-3F) << "slides once it has opened";

    InjectGameTouch(0, 1, 600.0F, 384.0F);
    RunGameFrame(0.02);
    InjectGameTouch(3, 1, 600.0F, 384.0F);
    RunGameFrame(0.02);
    ASSERT_TRUE(bubble->closing);
    EXPECT_TRUE(animation->IsPlaying(Str(SpeechBubble::kCloseAnimation)));
    // Put back once more, so that the next frame would slide it again if the close animation did
    // not hold it.
    body->get_transform()->set_localPosition(Vector3(rest, 0.0F, 0.0F));
    RunGameFrame(0.02);
    EXPECT_FLOAT_EQ(0.0F, slid()) << "held while the close animation plays";
    EXPECT_TRUE(ZozezEngine::IsAlive(object)) << "kept until the close animation ends";
    // The object goes when the clip has ended. The loop asks whether it is alive before each frame
    // and gives up after 3 s.
    for (int frame = 0; frame < 30 && ZozezEngine::IsAlive(object); ++frame)
        RunGameFrame(0.1);
    EXPECT_FALSE(ZozezEngine::IsAlive(object));
}

// The bubble's text is its key translated in place, wrapped at 24 characters, or at 13 when
// the language is Chinese or Japanese.
TEST_F(SpeechBubbleTest, TheKeyIsTranslatedAndWrappedNarrowerInChineseAndJapanese)
{
    // Both languages have the same text, so a difference between the two passes comes from the
    // wrapping width alone.
    const char* const document = R"(<Localization>
  <Languages><en/><ja/></Languages>
  <Entry><Key>HINT_LONG</Key><en>aaaa bbbb cccc dddd eeee ffff gggg</en><ja>aaaa bbbb cccc dddd eeee ffff gggg</ja></Entry>
</Localization>)";
    struct Case
    {
        const char* language;
        size_t shortest, longest; // bounds of the first line's length
    };
    // Seven words of four letters. English takes five on the first line, 24 characters, and
    // Japanese takes two, 9 characters, as a third would make 14. The lower bound of 14 for
    // English rules out the narrow width.
    for (const Case& c : {Case{"en", 14, 24}, Case{"ja", 1, 13}})
    {
        SCOPED_TRACE(c.language);
        GameObject* holder = Make("localization");
        // The object stays switched off, and the test sets the instance, the language and the
        // texts by hand, so nothing depends on the localisation's own start.
        holder->SetActive(false);
        auto* localization = holder->AddComponent<Localization>();
        Singleton<Localization>::instance = localization;
        localization->languageCode = Str(c.language);
        localization->LoadLanguageFrom(Localization::ParseDocument(Str(document)), Str(c.language));

        GameObject* object = Make("bubble");
        object->SetActive(false);
        GameObject* body = Make(SpeechBubble::kBodyChild);
        body->get_transform()->set_parent(object->get_transform());
        GameObject* text = Make(SpeechBubble::kTextChild);
        text->get_transform()->set_parent(body->get_transform());
        text->AddComponent<TextMesh>();
        text->AddComponent<LocalizedText>();
        auto* bubble = object->AddComponent<SpeechBubble>();
        bubble->set_PendingText(Str("HINT_LONG"));
        object->SetActive(true);
        RunGameFrame(0.02);
        RunGameFrame(0.02);
        ASSERT_TRUE(bubble->textShown);
        const std::string shown = Utf8(bubble->textLabel->get_text());
        // Turning the line breaks back into spaces restores the text, since each break took the
        // place of a space. This shows that nothing was lost in the wrapping.
        EXPECT_EQ("aaaa bbbb cccc dddd eeee ffff gggg", [&] {
            std::string joined = shown;
            for (char& ch : joined)
                ch = ch == '\n' ? ' ' : ch;
            return joined;
        }()) << "the translation, not the key";
        const size_t firstLine = shown.find('\n');
        ASSERT_NE(std::string::npos, firstLine) << shown;
        EXPECT_GE(firstLine, c.shortest) << shown;
        EXPECT_LE(firstLine, c.longest) << shown;
    }
    // The instance is shared by everything that asks for a text, so it is cleared for the tests
    // that follow, some of which rely on there being none.
    Singleton<Localization>::instance = nullptr;
}

// The edge comes from width divided by height. With a height of 0 there is no such value, so the
// bubble has to treat the edge as infinitely far and leave the body alone, whatever its target's
// position.
TEST_F(SpeechBubbleTest, OnAScreenWithoutHeightTheEdgeIsUnboundedAndNothingSlides)
{
    GameObject* object = Make("bubble");
    object->SetActive(false);
    GameObject* body = Make(SpeechBubble::kBodyChild);
    body->get_transform()->set_parent(object->get_transform());
    auto* vertices = Managed::Array<Vector3>::New(3);
    (*vertices)[0] = Vector3(-2.0F, 0.0F, 0.0F);
    (*vertices)[1] = Vector3(2.0F, 0.0F, 0.0F);
    (*vertices)[2] = Vector3(0.0F, 1.0F, 0.0F);
    Mesh* mesh = Mesh::New();
    mesh->set_vertices(vertices);
    body->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
    body->AddComponent<MeshRenderer>();
    auto* bubble = object->AddComponent<SpeechBubble>();
    object->SetActive(true);
    // Full size, so the body has its real width. Shrunk, it could stay in place for the wrong
    // reason.
    object->get_transform()->set_localScale(Vector3::get_one());
    Transform* target = Make("target")->get_transform();
    // Far past any edge a screen with a height could give.
    target->set_position(Vector3(1.0e6F, 0.0F, 0.0F));
    bubble->set_Target(target);
    const Vector3 rest = body->get_transform()->get_localPosition();
    // Height 0 with a width and without one: the first divides a number by zero, the second zero
    // by zero, and these give different results in floating point.
    for (const auto& [width, height] : {std::pair{800, 0}, std::pair{0, 0}})
    {
        // Holds for one pass of the loop, so each pass runs its frame on its own screen size.
        ScopedScreenSize screen(width, height);
        RunGameFrame();
        EXPECT_EQ(rest, body->get_transform()->get_localPosition()) << width << " x " << height;
    }
}

} // namespace Panels
} // namespace ScreenTests
