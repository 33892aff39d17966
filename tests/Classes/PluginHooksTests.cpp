// Plug-in hooks: listeners subscribe exactly the methods they implement, a render delegate
// hears the life cycle only once the main display is announced, and the array delegate
// passes each message on unchanged and stops at an element that is no render delegate.

#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "platform/uikit/NotificationCenter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Posts the names one after another on the shared default centre. The tests compare results right
// after this returns, so they count on the handlers having run by then.
void PostAll(const std::vector<const char*>& names)
{
    for (const char* name : names)
        UIKit::NotificationCenter::Default().Post(name);
}

// Holds names that neither listener below answers as well as those they do, so a subscription made
// too widely shows up as an extra entry in a received list. The two view names stand last, appear
// before disappear, which fixes the order the view listener is expected to record.
const std::vector<const char*> kEveryName = {
    UIKit::kApplicationDidFinishLaunchingNotification, UIKit::kApplicationDidBecomeActiveNotification,
    UIKit::kApplicationWillResignActiveNotification, kZozezDidReceiveLocalNotification,
    kZozezDidReceiveRemoteNotification, kZozezOnOpenURL, UIKit::kApplicationDidReceiveMemoryWarningNotification,
    kZozezMainViewDidAppear, kZozezMainViewWillDisappear};

// Overrides two methods but admits to only one. DidBecomeActive records its name as well, so if
// registration went by the overrides and not by RespondsTo, the list would hold two names after a
// full round of posts.
class OpenURLOnly : public AppDelegateListener
{
public:
    bool RespondsTo(ListenerMethod method) const override { return method == ListenerMethod::kOnOpenURL; }
    void OnOpenURL(const UIKit::Notification& n) override { received.push_back(n.name); }
    void DidBecomeActive(const UIKit::Notification& n) override { received.push_back(n.name); }
    std::vector<std::string> received;
};

class ViewListener : public MainViewControllerListener
{
public:
    bool RespondsTo(ListenerMethod method) const override
    {
        return method == ListenerMethod::kViewDidAppear || method == ListenerMethod::kViewWillDisappear;
    }
    void ViewDidAppear(const UIKit::Notification& n) override { received.push_back(n.name); }
    void ViewWillDisappear(const UIKit::Notification& n) override { received.push_back(n.name); }
    std::vector<std::string> received;
};

// Counts what reaches it. It leaves RespondsToRender to the base class, and the tests below rely
// on render messages getting through that way, while RespondsTo limits the life cycle to
// activation.
class RecordingRenderDelegate : public RenderPluginDelegate
{
public:
    bool RespondsTo(ListenerMethod method) const override { return method == ListenerMethod::kDidBecomeActive; }
    void DidBecomeActive(const UIKit::Notification&) override { ++activations; }
    void OnOrientationChange(int orientation) override { orientations.push_back(orientation); }
    void OnFrameResolved() override { ++frames; }
    int activations = 0;
    int frames = 0;
    std::vector<int> orientations;
};

// Implements no render message at all.
class SilentRenderDelegate : public RenderPluginDelegate
{
public:
    // Refusing here is what must keep OnOrientationChange from being called; the override exists
    // only to fail the test if the answer is ignored.
    bool RespondsToRender(RenderMethod) const override { return false; }
    void OnOrientationChange(int) override { ADD_FAILURE() << "not implemented, so never sent"; }
};

// A life cycle listener that is not derived from RenderPluginDelegate. It fits into delegateArray
// by type, so only a check at the time of sending can tell it apart.
class PlainListener : public LifeCycleListener
{
public:
    bool RespondsTo(ListenerMethod) const override { return false; }
};
} // namespace

TEST(PluginHooksTest, ListenersGetOnlyTheMethodsTheyImplement)
{
    OpenURLOnly urls;
    RegisterAppDelegateListener(&urls);
    ViewListener views;
    RegisterViewControllerListener(&views);
    PostAll(kEveryName);
    EXPECT_EQ(std::vector<std::string>{kZozezOnOpenURL}, urls.received);
    EXPECT_EQ((std::vector<std::string>{kZozezMainViewDidAppear, kZozezMainViewWillDisappear}), views.received);

    // The second call finds the listener already gone and must change nothing. The round of posts
    // after it would raise the count from 2 to 4 if a subscription were left.
    UnregisterViewControllerListener(&views);
    UnregisterViewControllerListener(&views);
    PostAll(kEveryName);
    EXPECT_EQ(2u, views.received.size());
    // The listener lives on this test's stack while the centre is shared, so its subscription has
    // to end before the function returns, or a later post would call a destroyed object.
    UIKit::NotificationCenter::Default().RemoveObserversOf(&urls);
}

TEST(PluginHooksTest, RenderDelegateHearsTheLifeCycleOnlyAfterTheMainDisplay)
{
    // The test keeps its own reference, so the counters can still be read after the delegate is
    // replaced by null below.
    auto delegate = std::make_shared<RecordingRenderDelegate>();
    SetAppRenderDelegate(delegate);
    // The delegate is set but no display has been announced, so this activation passes it by.
    PostAll({UIKit::kApplicationDidBecomeActiveNotification});
    EXPECT_EQ(0, delegate->activations);

    // Only an address is needed: the test compares the pointer and never reads a surface through
    // it.
    int surfaceRecord = 0;
    auto* surface = reinterpret_cast<ZozezDisplaySurfaceBase*>(&surfaceRecord);
    // Hands the surface to the delegate and opens the life cycle to it: the same post that left
    // the count at 0 now takes it to 1.
    SendMainDisplayInited(surface);
    EXPECT_EQ(surface, delegate->mainDisplaySurface);
    PostAll({UIKit::kApplicationDidBecomeActiveNotification});
    EXPECT_EQ(1, delegate->activations);
    SendFrameResolved();
    SendFrameResolved();
    EXPECT_EQ(2, delegate->frames);
    // A message goes only through the sender of its kind: the orientation in the object slot.
    SendToRenderDelegateWithObject(RenderMethod::kOnOrientationChange, 3);
    // Both sends use the wrong sender for their message: an orientation without its value, and a
    // resolved frame with a value it does not take. Neither arrives, so the orientations stay at
    // {3} and the frames at 2.
    SendToRenderDelegate(RenderMethod::kOnOrientationChange);
    SendToRenderDelegateWithObject(RenderMethod::kOnFrameResolved, 1);
    EXPECT_EQ(std::vector<int>{3}, delegate->orientations);
    EXPECT_EQ(2, delegate->frames);

    // Clearing the delegate also ends its life cycle subscription, so the next activation leaves
    // the count at 1.
    SetAppRenderDelegate(nullptr);
    PostAll({UIKit::kApplicationDidBecomeActiveNotification});
    EXPECT_EQ(1, delegate->activations);
}

TEST(PluginHooksTest, ArrayDelegatePassesMessagesOnAndStopsAtAForeignElement)
{
    RenderPluginArrayDelegate array;
    auto first = std::make_shared<RecordingRenderDelegate>();
    auto silent = std::make_shared<SilentRenderDelegate>();
    auto last = std::make_shared<RecordingRenderDelegate>();
    // The silent delegate sits in the middle on purpose. It is passed over, and the element behind
    // it still gets the message.
    array.delegateArray = {first, silent, last};
    array.OnOrientationChange(4);
    array.OnFrameResolved();
    EXPECT_EQ(std::vector<int>{4}, first->orientations);
    EXPECT_EQ(std::vector<int>{4}, last->orientations);
    EXPECT_EQ(1, last->frames);

    // Now the middle element is a foreign type, which ends the pass instead of being skipped: the
    // first delegate goes from {4} to {4, 3}, the last one stays at {4}.
    array.delegateArray = {first, std::make_shared<PlainListener>(), last};
    // Has to exist before the send, since the message it looks for is logged during that call.
    LogCapture log;
    array.OnOrientationChange(3);
    EXPECT_EQ((std::vector<int>{4, 3}), first->orientations);
    EXPECT_EQ(std::vector<int>{4}, last->orientations);
    EXPECT_TRUE(log.Contains("only render delegates can be added to RenderPluginArrayDelegate"));
}
