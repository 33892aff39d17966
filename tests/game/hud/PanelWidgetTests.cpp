// The small panels and widgets the screens place: the confirm panel, the dialog widget,
// the price tag, the closing animation, the reveal effect and the box material catalog.

#include "tests/game/hud/HudTestScripts.h"
#include "tests/game/FieldOf.h"

#include "game/hud/BoxMaterialCatalog.h"
#include "game/hud/ClosingAnimation.h"
#include "game/hud/ConfirmPanel.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/InputLock.h"
#include "game/hud/PriceTagWidget.h"
#include "game/hud/RevealEffect.h"
#include "game/hud/SharedEvents.h"
#include "managed/engine/Animation.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/support/LogCapture.h"

namespace PanelWidgetTests
{
using namespace ZozezEngine;

// Flattens what the listeners recorded into one string, so a single comparison covers content,
// order and number of calls: "cancelled" followed by "confirmed" gives "cancelled, confirmed", and
// an empty record gives "". The record is left as it is, so a caller that wants only the latest
// calls clears Heard() first.
std::string Joined()
{
    std::string text;
    for (const std::string& line : HudTests::Heard())
        text += (text.empty() ? "" : ", ") + line;
    return text;
}

// A delegate of class D on the listener's method without arguments.
template <class D> D* Plain(PanelListener* listener, const char* method)
{
    // The method is looked up by name at run time, so a misspelt name still compiles.
    const Managed::Method* found = Managed::FindMethod(Managed::ClassOf<PanelListener>(), method, 0, 0);
    return static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), listener, found));
}

class PanelWidgetTest : public GameTest
{
protected:
    // The event fields are static and outlive a test: a handler left in them would still be called
    // by the next one. The listener list and its count describe the same thing and are reset
    // together.
    void SetUp() override
    {
        HudTests::StartHudPlayer();
        HudTests::Heard().clear();
        SharedEvents::First = nullptr;
        SharedEvents::listeners = nullptr;
        SharedEvents::subscriberCount = 0;
        m_Listener = Make("listener")->AddComponent<PanelListener>();
    }

    // The name is what matters here: these tests hand the widgets no pointers to their children,
    // so a child has to carry the widget's own constant as its name to be found.
    GameObject* Child(GameObject* parent, const char* name)
    {
        GameObject* child = Make(name);
        child->get_transform()->SetParent(parent->get_transform(), false);
        return child;
    }

    TextMesh* Label(GameObject* parent, const char* name) { return Child(parent, name)->AddComponent<TextMesh>(); }

    static std::string TextOf(TextMesh* mesh) { return Managed::ToUtf8(mesh->get_text()); }

    // One listener takes the callbacks of a whole test, so the joined text also shows the order
    // between different events.
    PanelListener* m_Listener = nullptr;
};

// The listener watches the panel's object and adds "while shown" to a line when that object is on,
// as the dialog test below shows. The plain "cancelled, confirmed" expected here therefore proves
// that the panel was already off when each callback ran.
TEST_F(PanelWidgetTest, TheConfirmPanelHidesBeforeItsCallbackAndHoldsTheLockOnlyWhileShown)
{
    GameObject* object = Make("quit panel");
    object->SetActive(false);
    auto* panel = object->AddComponent<ConfirmPanel>();
    m_Listener->watched = object;
    panel->add_Confirmed(Plain<PanelCallback>(m_Listener, "OnConfirmed"));
    panel->add_Cancelled(Plain<PanelCallback>(m_Listener, "OnCancelled"));
    // The hold count is static and SetUp doesn't reset it, so the checks compare with the value
    // found here rather than with zero.
    const int32_t holds = InputLock::holdCount;

    panel->Show();
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_EQ(holds + 1, InputLock::holdCount);
    panel->Cancel();
    EXPECT_EQ(holds, InputLock::holdCount);
    // Shown a second time, because Cancel has already closed the panel and given its hold back.
    // The count runs n + 1, n, n + 1, n over the whole test.
    panel->Show();
    panel->Confirm();
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_EQ(holds, InputLock::holdCount);
    EXPECT_EQ("cancelled, confirmed", Joined()) << "each callback once, after the panel is off";
}

TEST_F(PanelWidgetTest, TheDialogShowsItsValuesAndTheConfirmLookFollowsTheTest)
{
    GameObject* object = Make("dialog");
    // Switched off before the component is added, so that Show is what turns the dialog on.
    object->SetActive(false);
    TextMesh* item = Label(object, DialogWidget::kItemNameChild);
    TextMesh* price = Label(object, DialogWidget::kPriceChild);
    // Lies one level deeper than the other labels, under the price itself, to check that a price
    // reaches the texts below that child as well.
    GameObject* shadowObject = Child(price->get_gameObject(), "Shadow");
    TextMesh* shadow = shadowObject->AddComponent<TextMesh>();
    TextMesh* count = Label(object, DialogWidget::kCountChild);
    GameObject* disabled = Child(Child(object, DialogWidget::kConfirmButton), DialogWidget::kDisabledLook);
    auto* dialog = object->AddComponent<DialogWidget>();
    dialog->add_Opened(Plain<PanelCallback>(m_Listener, "OnOpened"));
    dialog->add_Closed(Plain<PanelCallback>(m_Listener, "OnClosed"));
    m_Listener->watched = object;

    // The values are set while the dialog is still off and are checked only after Show, so they
    // have to survive until then.
    dialog->SetItemName(Managed::NewString("Episode 3"));
    dialog->SetPrice(150);
    dialog->SetCounts(2, 5);
    dialog->SetCanConfirm(Plain<ConfirmTest>(m_Listener, "Answer"));
    m_Listener->answer = false;
    dialog->Show();
    EXPECT_EQ("Episode 3", TextOf(item));
    EXPECT_EQ("150", TextOf(price));
    EXPECT_EQ("150", TextOf(shadow)) << "every text under the price child";
    EXPECT_EQ("2/5", TextOf(count));
    EXPECT_TRUE(disabled->get_activeSelf()) << "the test answers false";
    dialog->SetPriceText(Managed::NewString("1,500"));
    EXPECT_EQ("1,500", TextOf(shadow)) << "a shown dialog takes a new price at once";

    m_Listener->answer = true;
    // After the answer changes, the dialog is told to ask its test again. The price tag further
    // down needs no such call, as it asks on every frame.
    dialog->Refresh();
    EXPECT_FALSE(disabled->get_activeSelf());

    // With an action set, Confirm runs it and leaves the object on. Setting the action back to
    // null makes the next Confirm close the dialog and raise Closed.
    dialog->SetConfirmAction(Plain<PanelCallback>(m_Listener, "OnAction"));
    dialog->Confirm();
    EXPECT_TRUE(object->get_activeSelf()) << "the action decides whether the dialog closes";
    dialog->SetConfirmAction(nullptr);
    dialog->Confirm();
    EXPECT_FALSE(object->get_activeSelf()) << "without an action confirming closes";

    dialog->Open();
    // Any code can arrive through the shared event. 13 must leave the dialog open, so that the
    // close after the next call is due to the back key alone.
    SharedEvents::RaiseFirst(13);
    EXPECT_TRUE(object->get_activeSelf());
    SharedEvents::RaiseFirst(DialogWidget::kBackKey);
    EXPECT_FALSE(object->get_activeSelf()) << "the back key cancels";
    // Opened is raised after the object is switched on and Closed after it is switched off, hence
    // "while shown" on the first and not on the second. Open raises the same event as Show.
    EXPECT_EQ("opened while shown, action while shown, closed, opened while shown, closed", Joined());
}

TEST_F(PanelWidgetTest, ThePriceTagLooksDisabledExactlyWhileItCannotBeAfforded)
{
    GameObject* object = Make("price tag");
    GameObject* disabled = Child(object, PriceTagWidget::kDisabledLook);
    auto* tag = object->AddComponent<PriceTagWidget>();
    RunGameFrame();
    EXPECT_FALSE(disabled->get_activeSelf()) << "no test: affordable";

    m_Listener->answer = false;
    // No frame runs before the next check, so setting the test must update the look by itself.
    tag->SetAffordability(Plain<ConfirmTest>(m_Listener, "Answer"));
    EXPECT_TRUE(disabled->get_activeSelf());
    m_Listener->answer = true;
    RunGameFrame();
    EXPECT_FALSE(disabled->get_activeSelf()) << "followed each frame";

    tag->Hide();
    EXPECT_FALSE(object->get_activeSelf());
    // The answer changes while the tag is hidden and no frame follows, so Show has to ask the test
    // again; otherwise the look would still be the affordable one.
    m_Listener->answer = false;
    tag->Show();
    EXPECT_TRUE(disabled->get_activeSelf()) << "looked at again on show";
}

// No frame runs between Close and the checks: with nothing to play, the panel must switch off and
// raise Closed within the call itself, whether the animation component is absent or merely has no
// clip.
TEST_F(PanelWidgetTest, AClosingPanelWithoutItsClipClosesAtOnce)
{
    struct Case
    {
        const char* name;
        bool withAnimation;
    };
    for (const Case c : {Case{"no animation", false}, Case{"no closing clip", true}})
    {
        SCOPED_TRACE(c.name);
        // Both cases share one listener, so the record is emptied for each; otherwise the second
        // would read "closed, closed".
        HudTests::Heard().clear();
        GameObject* object = Make("overlay");
        if (c.withAnimation)
            object->AddComponent<Animation>();
        auto* closing = object->AddComponent<ClosingAnimation>();
        closing->add_Closed(Plain<PanelCallback>(m_Listener, "OnClosed"));
        closing->Close();
        EXPECT_FALSE(object->get_activeSelf());
        // The flag must be down again after an immediate close, as no clip will end later to lower
        // it.
        EXPECT_FALSE(FieldOf<bool>(closing, "closing"));
        EXPECT_EQ("closed", Joined());
    }
}

TEST_F(PanelWidgetTest, TheRevealEffectSwitchesItselfOnAndPlaysItsParticles)
{
    GameObject* object = Make("reveal");
    auto* particles = Child(object, "sparks")->AddComponent<ParticleSystem>();
    auto* effect = object->AddComponent<RevealEffect>();
    // Switched off after everything is built, so Play has to turn the object on before the
    // particles of its child can run.
    object->SetActive(false);
    effect->Play();
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_TRUE(particles->get_isPlaying());
}

TEST_F(PanelWidgetTest, WithoutItsPrefabTheBoxCatalogIsMissingAndSaysSoOnce)
{
    // Both statics go back to the state before any lookup. The first get_Instance then tries the
    // prefab and logs; the second sees that it was tried and returns null without another line,
    // hence a count of 1.
    BoxMaterialCatalog::loaded = nullptr;
    BoxMaterialCatalog::tried = false;
    LogCapture log;
    EXPECT_EQ(nullptr, BoxMaterialCatalog::get_Instance());
    EXPECT_EQ(nullptr, BoxMaterialCatalog::get_Instance());
    EXPECT_EQ(1, log.Count("BoxMaterialCatalog: no \"BoxMaterials\" prefab"));

    auto* catalog = Make("catalog")->AddComponent<BoxMaterialCatalog>();
    EXPECT_EQ(nullptr, catalog->GetFoundMaterial(0)) << "no list";
    // Lowered again so that a later test in the same process gets a lookup of its own.
    BoxMaterialCatalog::tried = false;
}
} // namespace PanelWidgetTests
