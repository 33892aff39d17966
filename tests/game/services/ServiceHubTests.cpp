// The event hub's dialogs, front panel and service view, moving the hub to the camera, the
// analytics log, the game's links, the descendant search and the recording kit.

#include "tests/game/GameTestPlayer.h"

#include "Runtime/Player/InputManager.h"
#include "game/core/GameTags.h"
#include "game/hud/ConfirmPanel.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/GameSettings.h"
#include "game/services/GameplayRecorder.h"
#include "game/services/TransformUtil.h"
#include "game/services/UiManager.h"
#include "game/services/UrlOpener.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/recorder/ScriptedRecorder.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/game/services/OfferDialogPrefab.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ServiceHubTests
{
// Drives a UiManager and the small services around it, and judges them by what they leave behind:
// positions, active states, log lines, files and the calls that scripted platform kits recorded.
// Two probe components stand at the receiving end of the hub's messages and delegates and append a
// line to the one list returned here. Joined turns that list into a single string, so one
// comparison covers content, order and number of calls. The list outlives a test, so SetUp empties
// it, and tests clear it between steps where earlier lines would get in the way.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// A dialog of the hub: Open records its page and keeps the closing callback.
class HubDialogProbe : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(HubDialogProbe, ZozezEngine::MonoBehaviour);

public:
    // Overwritten by every Open, also with null, so a test can tell that the latest opening
    // brought no callback.
    ZZ_FIELD(PanelCallback*, closing);

    // Receives the part of the dialog name after the slash: "Shop/Coins" arrives as "Coins", while
    // plain "Shop" arrives as null, which is recorded as "no page" without being converted.
    void Open(PanelCallback* closed, System::String* page)
    {
        closing = closed;
        Heard().push_back("open " + (page != nullptr ? Managed::ToUtf8(page) : std::string("no page")));
    }
    ZZ_METHOD(Open);
};

// One target for the closing, answer and code delegates and for the front panel's message. Each
// method writes different words, so the joined text shows which of them ran.
class HubListener : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(HubListener, ZozezEngine::MonoBehaviour);

public:
    void OnClosed() { Heard().push_back("closed"); }
    ZZ_METHOD(OnClosed);
    void OnRequest(int32_t code) { Heard().push_back("request " + std::to_string(code)); }
    void OnAnswer(bool accepted) { Heard().push_back(accepted ? "accepted" : "declined"); }
    ZZ_METHOD(OnAnswer);
    ZZ_METHOD(OnRequest);
    // The front panel's open message.
    void Open() { Heard().push_back("front open"); }
    ZZ_METHOD(Open);
};
} // namespace ServiceHubTests

// Both classes must be registered before a test adds them as components or looks up their methods
// for a delegate.
void RegisterHubTestScripts(Managed::Image* image)
{
    Managed::RegisterClass<ServiceHubTests::HubDialogProbe>(image);
    Managed::RegisterClass<ServiceHubTests::HubListener>(image);
}
void StartServicesTestPlayer();

namespace ServiceHubTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

System::String* Str(const char* text)
{
    return Managed::NewString(text);
}

// Gives "a, b" for two lines and an empty string for none. It does not clear the list, so a second
// call still shows the earlier lines.
std::string Joined()
{
    std::string text;
    for (const std::string& line : Heard())
        text += (text.empty() ? "" : ", ") + line;
    return text;
}

// Compares each axis on its own with the test library's small float tolerance, so a failure shows
// which coordinate is off.
void ExpectAt(Vector3 expected, Vector3 actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}

class ServiceHubTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartServicesTestPlayer();
        Heard().clear();
        // Both statics may still point at another test's objects. They are emptied before the hub
        // is made, so get_Current must answer with this hub and no old listener is called.
        EventManager::instance = nullptr;
        EventManager::ServiceOverlayRequested = nullptr;
        m_Listener = Make("listener")->AddComponent<HubListener>();
        m_Hub = Make("hub")->AddComponent<UiManager>();
    }

    // The 0 in the lookup is the parameter count of OnClosed; Answered below asks for 1, the bool.
    // Each call makes a new delegate.
    PanelCallback* Closed()
    {
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<HubListener>(), "OnClosed", 0, 0);
        return static_cast<PanelCallback*>(Managed::CreateDelegate(Managed::ClassOf<PanelCallback>(), m_Listener, method));
    }

    BoolHandler* Answered()
    {
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<HubListener>(), "OnAnswer", 1, 0);
        return static_cast<BoolHandler*>(Managed::CreateDelegate(Managed::ClassOf<BoolHandler>(), m_Listener, method));
    }

    // The interface camera at (1, 2, -10) looking along +z.
    void MakeCamera()
    {
        GameObject* object = Make("interface camera");
        object->AddComponent<Camera>();
        object->set_tag(Str(GameTags::kInterfaceCamera));
        // The numbers the tests expect follow from this spot: dialogs and the front panel appear 5
        // units ahead, at z = -10 + 5 = -5, and the hub's root 10 units ahead, at z = 0.
        object->get_transform()->set_position(Vector3(1.0F, 2.0F, -10.0F));
    }

    // A message dialog prefab: a confirm panel with its "Text" label.
    GameObject* MakeMessagePrefab()
    {
        GameObject* prefab = Make("message prefab");
        GameObject* label = Make(EventManager::kMessageLabel);
        label->AddComponent<TextMesh>();
        label->get_transform()->SetParent(prefab->get_transform(), false);
        prefab->AddComponent<ConfirmPanel>();
        // The prefab stays off, so the active dialog a test finds by its name is the hub's own
        // object and not this one.
        prefab->SetActive(false);
        return prefab;
    }

    HubListener* m_Listener = nullptr;
    UiManager* m_Hub = nullptr;
};

TEST_F(ServiceHubTest, TheHubOpensItsDialogsByNameAndPageAndShowsOtherNamesAsMessages)
{
    MakeCamera();
    GameObject* shop = Make("Shop");
    auto* probe = shop->AddComponent<HubDialogProbe>();
    m_Hub->dialogs = EventManager::DialogArray::New(1);
    // The hub knows the dialog by its object's name, "Shop", which is the part of the requested
    // name before the slash.
    m_Hub->dialogs->Data()[0] = shop;
    m_Hub->messageDialogPrefab = MakeMessagePrefab();
    EXPECT_EQ(m_Hub, UiManager::get_Current());

    m_Hub->ShowDialog(Closed(), Str("Shop/Coins"));
    EXPECT_NE(nullptr, probe->closing) << "the dialog keeps the closing callback";
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    EXPECT_EQ(nullptr, probe->closing);
    EXPECT_EQ("open Coins, open no page", Joined());

    Heard().clear();
    // No dialog in the array has this name, so the name itself becomes the text of the message
    // dialog.
    m_Hub->ShowDialog(Closed(), Str("notice_locked"));
    GameObject* message = GameObject::Find(Str(EventManager::kMessageDialogName));
    ASSERT_TRUE(IsAlive(message));
    ExpectAt(Vector3(1.0F, 2.0F, -5.0F), message->get_transform()->get_position());
    auto* text = message->get_transform()->Find(Str(EventManager::kMessageLabel))->get_gameObject()->GetComponent<TextMesh>();
    EXPECT_EQ("notice_locked", Managed::ToUtf8(text->get_text()));
    auto* panel = message->GetComponent<ConfirmPanel>();
    // Confirming hides the dialog and runs the closing callback, which adds the only "closed"
    // expected at the end.
    panel->Confirm();
    EXPECT_FALSE(message->get_activeSelf());

    // This message brings no callback. Had the dialog kept the previous one, the Cancel below
    // would make the list read "closed, closed".
    m_Hub->ShowMessage(Str("store_problem"));
    EXPECT_TRUE(message->get_activeSelf()) << "the one message dialog is used again";
    EXPECT_EQ("store_problem", Managed::ToUtf8(text->get_text()));
    panel->Cancel();
    EXPECT_EQ("closed", Joined()) << "the callback runs once, for its own message";
}

// The screen event carries the back key, Return and the arrows as they go down (once a
// press, not while held); the other keys the interface polls stay off it.
TEST_F(ServiceHubTest, TheScreenEventCarriesTheBackReturnAndArrowKeysAsTheyGoDown)
{
    m_Hub->add_ScreenEvent(HudEvents::Make<IntCodeHandler>(m_Listener, "OnRequest"));
    // An empty string marks a key that the screen event must not carry.
    const std::pair<int32_t, const char*> cases[] = {
        {27, "request 27"}, {13, "request 13"}, {275, "request 275"}, {276, "request 276"}, {270, ""}, {273, ""}};
    for (const auto& [key, heard] : cases)
    {
        Heard().clear();
        GetInputManager().SetKeyState(key, true);
        RunGameFrame();
        EXPECT_EQ(heard, Joined()) << key;
        // Cleared between the two frames, so the second one, with the key still down, can only
        // show a repeated event.
        Heard().clear();
        RunGameFrame();
        EXPECT_EQ("", Joined()) << key << " held";
        // The release gets a frame of its own, so the next key starts with nothing held.
        GetInputManager().SetKeyState(key, false);
        RunGameFrame();
    }
}

TEST_F(ServiceHubTest, WithoutAMessageDialogTheCallbackRunsAtOnce)
{
    LogCapture log;
    // No message prefab is set in this test. The callback still runs, so a caller waiting for the
    // dialog to close can go on.
    m_Hub->ShowDialog(Closed(), Str("anything"));
    EXPECT_EQ("closed", Joined());
    EXPECT_EQ(1, log.Count("EventManager: no message dialog"));
    // A null name leaves before the callback: the list would otherwise read "closed, closed".
    m_Hub->ShowDialog(Closed(), nullptr);
    EXPECT_EQ("closed", Joined()) << "a null name does nothing";
}

TEST_F(ServiceHubTest, TheOfferDialogShowsTheItemAndItsTextsAndAnswersOnce)
{
    MakeCamera();
    m_Hub->offerDialogPrefab = MakeOfferDialogPrefab([this](const char* name) { return Make(name); });
    // Both helpers find the child by name under the dialog, which works for a child that is
    // switched off too, so a hidden note can still be examined.
    auto label = [](GameObject* dialog, const char* name)
    { return Managed::ToUtf8(dialog->get_transform()->Find(Str(name))->get_gameObject()->GetComponent<TextMesh>()->get_text()); };
    auto shown = [](GameObject* dialog, const char* name)
    { return dialog->get_transform()->Find(Str(name))->get_gameObject()->get_activeSelf(); };

    // The empty third text is the note, and true asks for the accept button; the second offer
    // below turns both around.
    m_Hub->ShowOfferDialog(Str("ItemC"), Str("OFFER_ITEM_C"), Str(""), true, Answered());
    GameObject* dialog = GameObject::Find(Str(EventManager::kOfferDialogName));
    ASSERT_TRUE(IsAlive(dialog));
    ExpectAt(Vector3(1.0F, 2.0F, -5.0F), dialog->get_transform()->get_position());
    EXPECT_EQ("ItemC", label(dialog, EventManager::kOfferTitleLabel));
    EXPECT_EQ("OFFER_ITEM_C", label(dialog, EventManager::kOfferTextLabel));
    EXPECT_FALSE(shown(dialog, EventManager::kOfferNoteLabel)) << "an empty note is not shown";
    EXPECT_TRUE(shown(dialog, EventManager::kOfferAcceptButton));
    auto* panel = dialog->GetComponent<ConfirmPanel>();
    panel->Confirm();
    EXPECT_FALSE(dialog->get_activeSelf());
    EXPECT_EQ("accepted", Joined());

    // The same dialog again, with a note and nothing to accept; declining answers false.
    Heard().clear();
    // The dialog pointer from the first offer is used on purpose: the hub must fill the same
    // object again and switch its note and accept button anew.
    m_Hub->ShowOfferDialog(Str("ItemB"), Str(""), Str("OFFER_NOTE"), false, Answered());
    EXPECT_TRUE(dialog->get_activeSelf());
    EXPECT_EQ("", label(dialog, EventManager::kOfferTextLabel));
    EXPECT_TRUE(shown(dialog, EventManager::kOfferNoteLabel));
    EXPECT_EQ("OFFER_NOTE", label(dialog, EventManager::kOfferNoteLabel));
    EXPECT_FALSE(shown(dialog, EventManager::kOfferAcceptButton));
    panel->Cancel();
    // Showing the panel by hand is not a new offer. If the answer were still attached, the Confirm
    // would add "accepted" after "declined".
    panel->Show();
    panel->Confirm();
    EXPECT_EQ("declined", Joined()) << "each offer answers once, for itself";
}

TEST_F(ServiceHubTest, OfferCodesHaveTheirTextsAndAnOfferWithoutADialogIsDeclinedAtOnce)
{
    // 42 and 48 lie just outside the range 43 to 47 and must give an empty text.
    const std::pair<int32_t, const char*> codes[] = {{42, ""},
                                                     {43, "OFFER_ITEM_A"},
                                                     {44, "OFFER_ITEM_C"},
                                                     {45, "OFFER_ITEM_D"},
                                                     {46, "OFFER_ITEM_E"},
                                                     {47, "OFFER_ITEM_B"},
                                                     {48, ""}};
    for (const auto& [code, text] : codes)
        EXPECT_EQ(text, Managed::ToUtf8(EventManager::GetOfferText(code))) << code;

    LogCapture log;
    // With no offer prefab set, the handler hears false at once, so the caller gets an answer even
    // though nothing was shown.
    m_Hub->ShowOfferDialog(Str("ItemA"), Str("OFFER_ITEM_A"), Str(""), true, Answered());
    EXPECT_EQ("declined", Joined());
    EXPECT_EQ(1, log.Count("EventManager: no offer dialog"));
}

TEST_F(ServiceHubTest, TheFrontPanelAndTheHubComeToTheCameraAndTheServiceViewToggles)
{
    MakeCamera();
    GameObject* front = Make("front");
    // The listener on the panel hears its open message; it accounts for the "front open" in the
    // text compared below.
    front->AddComponent<HubListener>();
    front->SetActive(false);
    m_Hub->frontPanel = front;
    m_Hub->ShowFrontPanel();
    EXPECT_TRUE(front->get_activeSelf());
    ExpectAt(Vector3(1.0F, 2.0F, -5.0F), front->get_transform()->get_position());

    GameObject* root = Make("hub root");
    m_Hub->get_transform()->SetParent(root->get_transform(), false);
    // An offset for the hub inside its root. The root is what moves, and its expected x of 1 is
    // the camera's own, with the 3 left out.
    m_Hub->get_transform()->set_localPosition(Vector3(3.0F, 0.0F, 0.0F));
    m_Hub->MoveToCamera();
    ExpectAt(Vector3(1.0F, 2.0F, 0.0F), root->get_transform()->get_position());

    GameObject* view = Make("service view");
    m_Hub->serviceView = view;
    EventManager::add_ServiceOverlayRequested(HudEvents::Make<IntCodeHandler>(m_Listener, "OnRequest"));
    // The view starts active, so the first toggle closes it. The second finds it closed and only
    // raises the request, with code 0, leaving the opening to the listener.
    m_Hub->ToggleServiceOverlay();
    EXPECT_FALSE(view->get_activeSelf());
    m_Hub->ToggleServiceOverlay();
    EXPECT_FALSE(view->get_activeSelf()) << "a closed view is requested, not opened";
    EXPECT_EQ("front open, request 0", Joined());
    // The panel follows the hub's own switch: a disabled hub puts it away.
    m_Hub->set_enabled(false);
    m_Hub->ShowFrontPanel();
    EXPECT_FALSE(front->get_activeSelf()) << "off while the hub is disabled";
    m_Hub->set_enabled(true);
    EXPECT_FALSE(UiManager::IsPricedInCurrency(23));
    EXPECT_TRUE(UiManager::IsPricedInCurrency(24));
    // Exactly the eight store products go through the store.
    const std::vector<int32_t> storeProducts = {2, 23, 36, 37, 38, 39, 40, 42};
    // The sweep starts below zero and runs past the highest store product, 42, so an identifier
    // wrongly added to or missing from the store's set is named in the failure.
    for (int32_t id = -1; id <= 50; ++id)
    {
        const bool store = std::find(storeProducts.begin(), storeProducts.end(), id) != storeProducts.end();
        EXPECT_EQ(!store, UiManager::IsPricedInCurrency(id)) << id;
    }
}

TEST_F(ServiceHubTest, AnalyticsEventsAreJsonLinesWrittenOnlyWhileAnalyticsAreOn)
{
    const std::string path = MakeTestTempDir("analytics") + "/events.jsonl";
    // A file left by an earlier run would break both the check that nothing is written while off
    // and the exact text compared at the end.
    std::filesystem::remove(path);
    auto* settings = Make("settings")->AddComponent<GameSettings>();
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    logger->logPath = Str(path.c_str());
    // Standing parameters go into each event. An event's own value replaces the standing one in
    // its place, and new keys follow: stars 3, channel web, then level. The later "Play" shows
    // stars 2 again, so the merge leaves the standing set unchanged.
    logger->get_Parameters()->set_Item(Str("stars"), Str("2"));
    logger->get_Parameters()->set_Item(Str("channel"), Str("web"));
    auto* values = AnalyticsLogger::ParameterMap::New();
    values->set_Item(Str("stars"), Str("3"));
    values->set_Item(Str("level"), Str("Forest \"1\"\n"));

    settings->settings->analyticsEnabled = false;
    logger->LogEvent(Str("LevelComplete"), values, false);
    EXPECT_FALSE(std::filesystem::exists(path)) << "silent while off";

    settings->settings->analyticsEnabled = true;
    logger->LogEvent(Str("LevelComplete"), values, true);
    logger->LogSimpleEvent(Str("Play"));
    // Read while the logger still exists, so both lines must have reached the disk by the time the
    // logging calls return.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ("{\"event\":\"LevelComplete\",\"timed\":true,\"parameters\":{\"stars\":\"3\",\"channel\":\"web\","
              "\"level\":\"Forest \\\"1\\\"\\u000a\"}}\n"
              "{\"event\":\"Play\",\"timed\":false,\"parameters\":{\"stars\":\"2\",\"channel\":\"web\"}}\n",
              text.str());
}

TEST_F(ServiceHubTest, LinksOpenTheirAddressThroughThePlatformOpener)
{
    auto opener = std::make_shared<ScriptedURLOpener>();
    opener->schemes = {"https"};
    UIKit::InstallURLOpener(opener);
    // Both codes have a link. The expected addresses are taken from GetLink below, so the test
    // checks that they are passed on in order, not what they are.
    for (int32_t code : {1, 16})
        UrlOpener::OpenLink(code);
    LogCapture log;
    UrlOpener::OpenLink(6);
    // Uninstalled before the checks, so a failure cannot leave it in place; the local pointer
    // keeps its list of opened addresses readable.
    UIKit::InstallURLOpener(nullptr);
    EXPECT_EQ((std::vector<std::string>{Managed::ToUtf8(UrlOpener::GetLink(1)), Managed::ToUtf8(UrlOpener::GetLink(16))}),
              opener->opened);
    EXPECT_EQ(1, log.Count("UrlOpener: no link for code 6"));
}

TEST_F(ServiceHubTest, FindDescendantSearchesDepthFirstBelowTheRoot)
{
    // root(target) -> a -> a1 -> target(deep) ; root -> target(shallow)
    GameObject* root = Make("target");
    auto child = [&](GameObject* parent, const char* name)
    {
        GameObject* object = Make(name);
        object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    };
    GameObject* a = child(root, "a");
    // Three levels down, yet expected first: a search level by level would find the root's direct
    // child "target" instead.
    GameObject* deep = child(child(a, "a1"), "target");
    child(root, "target");
    EXPECT_EQ(deep->get_transform(), TransformUtil::FindDescendant(root->get_transform(), Str("target")))
        << "the first child's subtree comes before the next child";
    EXPECT_EQ(nullptr, TransformUtil::FindDescendant(a->get_transform(), Str("missing")));
    // A null root is answered with null, not with an exception.
    EXPECT_EQ(nullptr, TransformUtil::FindDescendant(nullptr, Str("a")));
}

TEST_F(ServiceHubTest, TheRecordingKitIsUnsupportedUnlessOneIsInstalled)
{
    // Without a kit the call has no effect. The single "start" in the list at the end comes from
    // the second call.
    GameplayRecorder::startRecording();
    EXPECT_FALSE(GameplayRecorder::isSupported());
    EXPECT_FALSE(GameplayRecorder::isRecording());

    auto kit = std::make_shared<Recorder::ScriptedRecorder>();
    Recorder::InstallRecorder(kit);
    EXPECT_TRUE(GameplayRecorder::isSupported());
    GameplayRecorder::startRecording();
    GameplayRecorder::pauseRecording();
    EXPECT_TRUE(GameplayRecorder::isPaused());
    // A null value is passed on as an empty one and recorded as "meta level=".
    GameplayRecorder::setMetadata(Str("level"), nullptr);
    GameplayRecorder::resumeRecording();
    GameplayRecorder::stopRecording();
    // The local pointer keeps the kit alive, so its calls can be read after it is uninstalled. The
    // questions isSupported and isPaused leave no entry there.
    Recorder::InstallRecorder(nullptr);
    EXPECT_FALSE(GameplayRecorder::isRecording());
    EXPECT_EQ((std::vector<std::string>{"start", "pause", "meta level=", "resume", "stop"}), kit->calls);
}
} // namespace ServiceHubTests
