// The modal panel: showing and hiding drive the input lock and the shared key event, the
// back key hides only the newest panel, and the notifications come after the change.

#include "tests/game/meshes/widgets/WidgetTestScripts.h"

#include "game/hud/InputLock.h"
#include "game/hud/SharedEvents.h"
#include "game/meshes/widgets/ModalPanel.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"

namespace ModalPanelTests
{
using namespace ZozezEngine;
using WidgetTests::TakeLog;
using Log = std::vector<std::string>;

// Shows and hides panels, directly and through the shared key event, then checks the input lock's
// static hold count and the lines the handlers logged. MakePanel gives a panel one logging handler
// per notification, and tests add more where order or removal matters. TakeLog empties the log as
// it reads it, so each check sees just the lines since the previous one.
class ModalPanelTest : public GameTest
{
protected:
    void SetUp() override
    {
        WidgetTests::StartWidgetPlayer();
        TakeLog();
    }

    // A hidden panel whose hidden and shown notifications log "<name> hidden hit" and
    // "<name> shown hit".
    ModalPanel* MakePanel(const std::string& name)
    {
        auto* panel = Make(name.c_str())->AddComponent<ModalPanel>();
        // Hidden before the handlers are attached, so this call logs nothing. The panel held no
        // lock yet, and the count must not drop below 0.
        panel->Hide();
        panel->add_Hidden(Handler<ModalPanel::HiddenHandler>(name + " hidden"));
        panel->add_Shown(Handler<ModalPanel::ShownHandler>(name + " shown"));
        return panel;
    }

    // Binds a delegate of type D to the parameterless Hit of a new object with the given name,
    // which appears in the logged line. The static_cast is unchecked, so the class created and the
    // cast must both use D.
    template <class D> D* Handler(const std::string& name)
    {
        auto* target = Make(name.c_str())->AddComponent<BoundTarget>();
        const Managed::Method* hit = Managed::FindMethod(Managed::ClassOf<BoundTarget>(), "Hit", 0, 0);
        return static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), target, hit));
    }
};

TEST_F(ModalPanelTest, TheBackKeyHidesOnlyTheNewestPanelAndTheLockIsGivenBack)
{
    ModalPanel* lower = MakePanel("lower");
    ModalPanel* upper = MakePanel("upper");
    ASSERT_EQ(0, InputLock::holdCount);
    lower->Show();
    upper->Show();
    EXPECT_EQ(2, InputLock::holdCount);
    EXPECT_EQ((Log{"lower shown hit", "upper shown hit"}), TakeLog());

    SharedEvents::RaiseFirst(13);
    EXPECT_TRUE(upper->get_gameObject()->get_activeSelf()) << "only the back key hides";

    // The upper panel was shown last, so this raise hides it alone; the lower one stays open and
    // needs a raise of its own.
    SharedEvents::RaiseFirst(ModalPanel::kBackKey);
    EXPECT_FALSE(upper->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(lower->get_gameObject()->get_activeSelf());
    EXPECT_EQ(1, InputLock::holdCount);
    EXPECT_EQ((Log{"upper hidden hit"}), TakeLog());

    SharedEvents::RaiseFirst(ModalPanel::kBackKey);
    EXPECT_FALSE(lower->get_gameObject()->get_activeSelf());
    EXPECT_EQ(0, InputLock::holdCount);
    EXPECT_EQ((Log{"lower hidden hit"}), TakeLog());
    // Each hidden panel has taken its listener off the shared list.
    EXPECT_EQ(0, SharedEvents::listeners->get_Count());
}

TEST_F(ModalPanelTest, ShowingAShownPanelNotifiesAgainWithoutASecondHold)
{
    ModalPanel* panel = MakePanel("panel");
    panel->Show();
    panel->Show();
    EXPECT_EQ(1, InputLock::holdCount);
    EXPECT_EQ((Log{"panel shown hit", "panel shown hit"}), TakeLog());
    // One Hide must undo two Shows; a hold taken per Show would leave the count at 1.
    panel->Hide();
    EXPECT_EQ(0, InputLock::holdCount);
}

// A second handler runs after the first; both see the change already made: shown active
// and holding the lock, hidden inactive with the lock given back.
TEST_F(ModalPanelTest, NotificationsRunInTheirOrderAfterTheChange)
{
    ModalPanel* panel = MakePanel("panel");
    auto* watcher = Make("watcher")->AddComponent<PanelWatcher>();
    // Seen logs this object's active state and the hold count at the moment it is called, so its
    // line captures the state during the notification.
    watcher->panel = panel->get_gameObject();
    const Managed::Method* seen = Managed::FindMethod(Managed::ClassOf<PanelWatcher>(), "Seen", 0, 0);
    panel->add_Shown(static_cast<ModalPanel::ShownHandler*>(
        Managed::CreateDelegate(Managed::ClassOf<ModalPanel::ShownHandler>(), watcher, seen)));
    panel->add_Hidden(static_cast<ModalPanel::HiddenHandler*>(
        Managed::CreateDelegate(Managed::ClassOf<ModalPanel::HiddenHandler>(), watcher, seen)));
    panel->Show();
    EXPECT_EQ((Log{"panel shown hit", "panel active 1 holds 1"}), TakeLog());
    SharedEvents::RaiseFirst(ModalPanel::kBackKey);
    EXPECT_EQ((Log{"panel hidden hit", "panel active 0 holds 0"}), TakeLog());
}

TEST_F(ModalPanelTest, ARemovedHandlerIsNotCalledAndRemovingAStrangerChangesNothing)
{
    ModalPanel* panel = MakePanel("panel");
    auto* extra = Handler<ModalPanel::HiddenHandler>("extra");
    // Not attached yet, so this removal must leave the handler from MakePanel in place, as its
    // hidden line below confirms.
    panel->remove_Hidden(extra);
    panel->add_Hidden(extra);
    panel->remove_Hidden(extra);
    panel->Show();
    panel->Hide();
    EXPECT_EQ((Log{"panel shown hit", "panel hidden hit"}), TakeLog());
}
} // namespace ModalPanelTests
