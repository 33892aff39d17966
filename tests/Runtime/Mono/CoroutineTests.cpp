// Coroutines on the player-loop stand-in: when each kind of yield resumes, stopping by name,
// by record and by deactivation, waiting for other coroutines, operations and downloads,
// failures and record lifetime.

#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessageCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "managed/engine/WWW.h"
#include "managed/engine/YieldInstruction.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
class ManualOperation : public AsyncOperation
{
public:
    bool IsDone() const override { return m_Done.load(); }
    float GetProgress() const override { return 0.0F; }
    // The flag is set before the callbacks run, so a coroutine resumed by the completion already
    // finds the operation done.
    void Finish()
    {
        m_Done = true;
        InvokeCompletion();
    }
};

// A managed object of the class whose byte 8 holds the native pointer given.
template <class T> System::Object* Holding(void* native)
{
    // The native pointer is stored as it is and no reference is counted for it, so the caller has
    // to keep the native object alive while the wrapper holds it.
    auto* object = Managed::New<T>();
    static_cast<Managed::NativeHandleData*>(static_cast<System::Object*>(object))->m_Ptr = native;
    return object;
}

// Clears the handle before the native object goes away, since the managed wrapper may live on
// after the test that made it.
void Unhold(System::Object* object)
{
    static_cast<Managed::NativeHandleData*>(object)->m_Ptr = nullptr;
}

struct FakeDownload
{
    bool done = false;
    // The test itself owns the first reference, so a count of 2 means that a coroutine holds the
    // download too.
    int references = 1;
};

class CoroutineTest : public BridgeTest
{
protected:
    // Exact binary steps: 0.0625 game seconds and one fixed step per frame.
    CoroutineTest() : m_Loop(0.5F, 0.0625F, 0.125) {}

    // Adding the script may already record events. Clearing them lets each test compare the whole
    // event text from its own start.
    void SetUp() override
    {
        m_GameObject = MakeGameObject("Coroutines");
        m_Behaviour = AddScript<ScriptTests::Looper>(*m_GameObject);
        ClearScriptEvents();
    }
    void TearDown() override { DestroyNow(m_GameObject); }

    // Returns the managed wrapper of the coroutine, or null when it could not start or had already
    // ended inside the start call.
    ScriptingObjectPtr Start(const char* name, ScriptingObjectPtr argument = nullptr)
    {
        return StartCoroutineByName(*m_Behaviour, name, argument);
    }
    // The cast relies on SetUp having added a Looper to this behaviour.
    ScriptTests::Looper& Script() { return *static_cast<ScriptTests::Looper*>(m_Behaviour->GetInstance()); }

    PlayerLoopStandIn m_Loop;
    Zozez::GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
};

TEST_F(CoroutineTest, EachYieldResumesAtItsMoment)
{
    Zozez::GameObject* gameObject = MakeGameObject("Waiter");
    MonoBehaviour* behaviour = AddScript<ScriptTests::Waiter>(*gameObject);
    // Four frames of scaled time (0.25 s at half speed with 0.125 s frames).
    static_cast<ScriptTests::Waiter*>(behaviour->GetInstance())->m_Seconds = 0.25F;
    // Events read frame/phase/text. The wait begins in frame 2 and takes 0.25 / 0.0625 = 4 frames,
    // so it ends in frame 6. The end-of-frame yield resumes in that same frame, but its fixed
    // update has already passed, so the last step comes in frame 7. Frame 8 shows that nothing
    // follows.
    m_Loop.RunFrames(8);
    EXPECT_EQ(ScriptEventText(), "1/start/begin 2/update/after null 6/update/after seconds "
                                 "6/end/after end of frame 7/fixed/after fixed update");
    DestroyNow(gameObject);
}

TEST_F(CoroutineTest, WaitOfZeroSecondsResumesLikeNull)
{
    Zozez::GameObject* gameObject = MakeGameObject("Waiter");
    // m_Seconds keeps its initial value here. The wait begins in frame 2 and still costs one
    // frame, as a null yield would.
    AddScript<ScriptTests::Waiter>(*gameObject);
    m_Loop.RunFrames(3);
    EXPECT_EQ(ScriptEventText(), "1/start/begin 2/update/after null 3/update/after seconds 3/end/after end of frame");
    DestroyNow(gameObject);
}

TEST_F(CoroutineTest, StopByNameCancelsEveryCoroutineOfThatName)
{
    ASSERT_NE(Start("Tick"), nullptr);
    ASSERT_NE(Start("Tick"), nullptr);
    ASSERT_NE(Start("Tock"), nullptr);
    // Counted after all three starts, so the later comparison shows that stopping does not free a
    // record by itself.
    const int live = GetLiveCoroutineCount();
    m_Loop.RunFrame();
    StopCoroutineByName(*m_Behaviour, "Tick");
    ClearScriptEvents();
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "2/update/Tock");
    // The wrappers still refer to the stopped records, which are done.
    EXPECT_EQ(GetLiveCoroutineCount(), live);

    // Stopping a name that was never started has no effect. StopAllCoroutines then ends Tock, so
    // the event text stays as it was although frame 3 has run.
    StopCoroutineByName(*m_Behaviour, "NeverStarted");
    StopAllCoroutines(*m_Behaviour);
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "2/update/Tock");
}

TEST_F(CoroutineTest, StopByRecordAndEnumeratorEndOnlyThatCoroutine)
{
    ScriptingObjectPtr first = Start("Tick");
    ScriptingObjectPtr second = Start("Tock");
    StopCoroutineByRecord(*m_Behaviour, CoroutineFromWrapper(first));
    // The enumerator is taken from the record itself, so this finds the same coroutine by another
    // key.
    StopCoroutineByEnumerator(*m_Behaviour, CoroutineFromWrapper(second)->GetEnumerator());
    // The first steps ran inside the starts and left events. Clearing them makes the empty text
    // below speak for the two frames alone.
    ClearScriptEvents();
    m_Loop.RunFrames(2);
    EXPECT_EQ(ScriptEventText(), "");
}

TEST_F(CoroutineTest, CoroutineThatNeverYieldsFinishesInsideItsStart)
{
    const int live = GetLiveCoroutineCount();
    // The coroutine is over before the start call returns, so there is no wrapper to hand out and
    // no record is left behind.
    EXPECT_EQ(Start("Immediate"), nullptr);
    EXPECT_EQ(ScriptEventText(), "0/setup/immediate");
    EXPECT_EQ(GetLiveCoroutineCount(), live);
}

TEST_F(CoroutineTest, StartingFailuresAreLogged)
{
    LogCapture capture;
    EXPECT_EQ(Start("Missing"), nullptr);
    EXPECT_TRUE(capture.Contains("Coroutine 'Missing' couldn't be started!"));

    m_GameObject->SetActive(false);
    EXPECT_EQ(Start("Tick"), nullptr);
    EXPECT_TRUE(capture.Contains("Coroutine 'Tick' couldn't be started because the the game object 'Coroutines' "
                                 "is inactive!"));
    // The inactive object is reported even though the enumerator is null as well, so that check
    // comes first.
    EXPECT_EQ(StartCoroutineManaged(*m_Behaviour, nullptr), nullptr);
    EXPECT_TRUE(capture.Contains("Coroutine couldn't be started because the the game object 'Coroutines' is inactive!"));
    m_GameObject->SetActive(true);

    // An object that is no enumerator.
    EXPECT_EQ(StartCoroutineManaged(*m_Behaviour, m_Behaviour->GetInstance()), nullptr);
    // None of the earlier messages contains this text: they have a name after "Coroutine", or go
    // on with "because" where this one has its exclamation mark.
    EXPECT_TRUE(capture.Contains("Coroutine couldn't be started!"));
}

TEST_F(CoroutineTest, WaitingForAFinishedCoroutineContinuesAtOnce)
{
    // With a count of 1 the coroutine takes its step inside the start and ends in the first
    // update.
    ScriptingObjectPtr counted = Start("Counted", Managed::BoxValue<int32_t>(1));
    m_Loop.RunFrame();
    ASSERT_TRUE(CoroutineFromWrapper(counted)->doneRunning);
    Script().m_Awaited = counted;
    ClearScriptEvents();
    // The awaited coroutine is already done, so the waiter runs through to its end within this
    // call and the result is null.
    EXPECT_EQ(Start("AwaitOther"), nullptr);
    EXPECT_EQ(ScriptEventText(), "1/idle/await 1/idle/awaited");
}

TEST_F(CoroutineTest, WaiterResumesInTheStepThatFinishesTheAwaited)
{
    // Step 0 runs in the start and step 1 in frame 1. The awaited coroutine ends in frame 2, and
    // the waiter goes on in that very update instead of a frame later.
    Script().m_Awaited = Start("Counted", Managed::BoxValue<int32_t>(2));
    ASSERT_NE(Start("AwaitOther"), nullptr);
    m_Loop.RunFrames(3);
    EXPECT_EQ(ScriptEventText(), "0/setup/step 0 0/setup/await 1/update/step 1 2/update/awaited");
}

TEST_F(CoroutineTest, SecondWaiterIsRefusedAndEnds)
{
    Script().m_Awaited = Start("Counted", Managed::BoxValue<int32_t>(1));
    // Taken after the awaited coroutine has started. The first waiter adds one record and the
    // refused one must leave none, hence live + 1 at the end.
    const int live = GetLiveCoroutineCount();
    ASSERT_NE(Start("AwaitOther"), nullptr);
    LogCapture capture;
    EXPECT_EQ(Start("AwaitOther"), nullptr);
    EXPECT_TRUE(capture.Contains("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                 "coroutine can wait for another coroutine!"));
    m_Loop.RunFrames(2);
    // Just the first waiter gets to its second event; the refused one ended at its yield.
    EXPECT_EQ(std::count(ScriptEvents().begin(), ScriptEvents().end(), "1/update/awaited"), 1);
    EXPECT_EQ(GetLiveCoroutineCount(), live + 1);
}

TEST_F(CoroutineTest, DeactivationStopsCoroutinesButDisablingDoesNot)
{
    Start("Tick");
    // A disabled behaviour still has its coroutines stepped, which is why Tick shows up in frame
    // 1.
    m_Behaviour->SetEnabled(false);
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "0/setup/Tick 1/update/Tick");

    m_Behaviour->SetEnabled(true);
    // Deactivation ends the coroutine for good; activating the object again does not bring it
    // back.
    m_GameObject->SetActive(false);
    m_GameObject->SetActive(true);
    ClearScriptEvents();
    m_Loop.RunFrames(2);
    EXPECT_EQ(ScriptEventText(), "");
}

TEST_F(CoroutineTest, ExceptionInAStepEndsTheCoroutine)
{
    LogCapture capture;
    ScriptingObjectPtr wrapper = Start("ThrowsSecondStep");
    ASSERT_NE(wrapper, nullptr);
    m_Loop.RunFrames(3);
    EXPECT_EQ(ScriptEventText(), "0/setup/first step");
    // Three frames run but the exception is logged once, since the failed coroutine is not stepped
    // again.
    EXPECT_EQ(capture.Count("InvalidOperationException: coroutine failed"), 1);
    EXPECT_TRUE(CoroutineFromWrapper(wrapper)->doneRunning);
}

TEST_F(CoroutineTest, ManagedReleaseFreesTheRecordOnlyOnceItHasEnded)
{
    const int live = GetLiveCoroutineCount();
    ScriptingObjectPtr running = Start("Counted", Managed::BoxValue<int32_t>(1));
    // Released while it still runs, the record has to stay until the coroutine ends. The next
    // frame ends it, and the record goes with it.
    ReleaseCoroutineInternalCall(running);
    EXPECT_EQ(GetLiveCoroutineCount(), live + 1);
    m_Loop.RunFrame();
    EXPECT_EQ(GetLiveCoroutineCount(), live);

    // Now the other order: the coroutine ends first, and its record stays until the managed side
    // releases it.
    ScriptingObjectPtr finished = Start("Counted", Managed::BoxValue<int32_t>(1));
    m_Loop.RunFrame();
    EXPECT_EQ(GetLiveCoroutineCount(), live + 1);
    ReleaseCoroutineInternalCall(finished);
    EXPECT_EQ(GetLiveCoroutineCount(), live);
    // A second release (the record is gone) does nothing.
    ReleaseCoroutineInternalCall(finished);
}

// Starts a coroutine and drops its wrapper; nothing of it stays on the caller's stack.
__attribute__((noinline)) void StartAndForget(MonoBehaviour& behaviour)
{
    StartCoroutineByName(behaviour, "Counted", Managed::BoxValue<int32_t>(1));
}

__attribute__((noinline)) void ScrubStack()
{
    volatile char scratch[16384];
    for (char& c : const_cast<char(&)[16384]>(scratch))
        c = 0;
}

// Collect has to come before RunPendingFinalizers in each pass, because the finalisers run from
// the queue that a collection fills.
void CollectUnreachableWrappers()
{
    for (int pass = 0; pass < 3; ++pass)
    {
        ScrubStack();
        Managed::Collect();
        Managed::RunPendingFinalizers();
    }
}

TEST_F(CoroutineTest, UnreachableWrapperIsFinalisedFromTheMainLoop)
{
    // Wrappers dropped by earlier tests go first.
    CollectUnreachableWrappers();
    // The baseline has to follow the cleanup above; a wrapper from an earlier test finalised later
    // would lower the count and spoil the comparison.
    const int live = GetLiveCoroutineCount();
    StartAndForget(*m_Behaviour);
    // The coroutine ends in this frame. While it was still running, finalising its wrapper would
    // not free the record yet.
    m_Loop.RunFrame();
    EXPECT_EQ(GetLiveCoroutineCount(), live + 1);
    // The finaliser runs only when the main loop drains the queue.
    for (int attempt = 0; attempt < 10 && GetLiveCoroutineCount() != live; ++attempt)
    {
        // One collection may not reach the wrapper, so up to ten rounds are tried, stopping as
        // soon as the count is back to the baseline.
        ScrubStack();
        Managed::Collect();
        Managed::RunPendingFinalizers();
    }
    EXPECT_EQ(GetLiveCoroutineCount(), live);
}

TEST_F(CoroutineTest, DestroyingTheBehaviourEndsItsCoroutines)
{
    Start("Tick");
    Start("Counted", Managed::BoxValue<int32_t>(5));
    // Taken while both coroutines are running, so an equal count afterwards means that destroying
    // the behaviour freed no record.
    const int live = GetLiveCoroutineCount();
    DestroyNow(m_GameObject);
    // Keeps TearDown from passing the destroyed object to DestroyNow a second time.
    m_GameObject = nullptr;
    ClearScriptEvents();
    m_Loop.RunFrames(2);
    EXPECT_EQ(ScriptEventText(), "");
    // Their queued steps were dropped; the records stay only for the managed wrappers.
    EXPECT_EQ(GetLiveCoroutineCount(), live);
}

TEST_F(CoroutineTest, EngineMessageReturningAnEnumeratorBecomesACoroutine)
{
    MonoBehaviour* receiver = AddScript<ScriptTests::Receiver>(*m_GameObject);
    MessageData data;
    data.SetBool(true);
    // The handler runs up to its first yield inside this call, which gives the event of frame 0.
    // The rest follows in the next update.
    SendMessageToObject(*receiver, kOnApplicationFocus, data);
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "0/setup/focus 1/update/focus resumed");
}
TEST_F(CoroutineTest, AYieldedOperationResumesOnItsCompletionAndIsYieldedOnlyOnce)
{
    auto* pending = new ManualOperation();
    System::Object* pendingWrapper = Holding<ZozezEngine::AsyncOperation>(pending);
    Script().m_Awaited = pendingWrapper;
    const int live = GetLiveCoroutineCount();
    ASSERT_NE(Start("AwaitOther"), nullptr);
    EXPECT_TRUE(pending->HasCompletionCallback());
    // One reference is the test's own from the creation, the other belongs to the waiting
    // coroutine and keeps the operation alive during the wait.
    EXPECT_EQ(pending->GetRefCount(), 2);

    // A second coroutine on the same operation is refused and goes on next frame.
    LogCapture capture;
    // Unlike a second waiter on a coroutine, this one is not ended: it gets a wrapper and resumes
    // in frame 1 as after a null yield.
    ASSERT_NE(Start("AwaitOther"), nullptr);
    EXPECT_TRUE(capture.Contains("This asynchronous operation is already being yielded from another coroutine. An "
                                 "asynchronous operation can only be yielded once."));
    // The single "awaited" in frame 1 comes from the refused coroutine. The first one still waits,
    // however many frames pass.
    m_Loop.RunFrames(2);
    EXPECT_EQ(ScriptEventText(), "0/setup/await 0/setup/await 1/update/awaited");

    ClearScriptEvents();
    // The waiter resumes inside this call and not in a later frame, so its event has the phase
    // "idle".
    pending->Finish();
    EXPECT_EQ(ScriptEventText(), "2/idle/awaited");
    EXPECT_EQ(pending->GetRefCount(), 1) << "the ended coroutine let go of the operation";
    EXPECT_EQ(GetLiveCoroutineCount(), live + 2) << "only the managed wrappers keep the records";

    // A finished operation resumes next frame.
    ClearScriptEvents();
    // The operation is already done, so no callback is attached and the coroutine resumes in the
    // update of frame 3.
    ASSERT_NE(Start("AwaitOther"), nullptr);
    EXPECT_FALSE(pending->HasCompletionCallback());
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "2/idle/await 3/update/awaited");
    // The handle is cleared first, because the release below gives up the test's own reference and
    // the wrapper must not point at a deleted operation.
    Unhold(pendingWrapper);
    pending->Release();
}

TEST_F(CoroutineTest, StoppingAWaitOnAnOperationDetachesItAndLetsGo)
{
    auto* pending = new ManualOperation();
    System::Object* wrapper = Holding<ZozezEngine::AsyncOperation>(pending);
    Script().m_Awaited = wrapper;
    ASSERT_NE(Start("AwaitOther"), nullptr);
    // Stopping removes the callback and drops the coroutine's reference at once, so the Finish
    // below has no one to resume.
    StopCoroutineByName(*m_Behaviour, "AwaitOther");
    EXPECT_FALSE(pending->HasCompletionCallback());
    EXPECT_EQ(pending->GetRefCount(), 1);
    pending->Finish();
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "0/setup/await");
    Unhold(wrapper);
    pending->Release();
}

TEST_F(CoroutineTest, AYieldedDownloadIsCheckedEachFrameAndANullOneEndsTheCoroutine)
{
    // The hooks receive the pointer that the wrapper holds, here the address of the local
    // FakeDownload, so the casts match.
    CoroutineDownloadHooks hooks;
    hooks.isDone = [](void* download) { return static_cast<FakeDownload*>(download)->done; };
    hooks.retain = [](void* download) { ++static_cast<FakeDownload*>(download)->references; };
    hooks.release = [](void* download) { --static_cast<FakeDownload*>(download)->references; };
    SetCoroutineDownloadHooks(hooks);

    FakeDownload download;
    System::Object* wrapper = Holding<ZozezEngine::WWW>(&download);
    Script().m_Awaited = wrapper;
    ASSERT_NE(Start("AwaitOther"), nullptr);
    EXPECT_EQ(download.references, 2);
    // The download is not done in frames 1 and 2, so the check finds nothing to resume. It is
    // marked done after that, and the coroutine goes on in frame 3.
    m_Loop.RunFrames(2);
    download.done = true;
    m_Loop.RunFrames(2);
    EXPECT_EQ(ScriptEventText(), "0/setup/await 3/update/awaited");
    EXPECT_EQ(download.references, 1);

    // Stopping cancels the check with its reference.
    ClearScriptEvents();
    download.done = false;
    ASSERT_NE(Start("AwaitOther"), nullptr);
    // The reference is given back right here, before another frame runs. Marking the download done
    // afterwards must not wake the stopped coroutine.
    StopAllCoroutines(*m_Behaviour);
    EXPECT_EQ(download.references, 1);
    download.done = true;
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "4/idle/await");

    ClearScriptEvents();
    // The wrapper now holds a null pointer. The coroutine logs its first event, ends at the yield
    // and leaves no record, so the start returns null.
    Unhold(wrapper);
    const int live = GetLiveCoroutineCount();
    EXPECT_EQ(Start("AwaitOther"), nullptr) << "a download without its request ends the coroutine";
    m_Loop.RunFrame();
    EXPECT_EQ(ScriptEventText(), "5/idle/await");
    EXPECT_EQ(GetLiveCoroutineCount(), live);
    // The hooks stay installed beyond this fixture, so the defaults are put back for the tests
    // that follow.
    SetCoroutineDownloadHooks(CoroutineDownloadHooks());
}
} // namespace
