// ZozezEngine.WWW and WWWForm as scripts use them in the headless engine against the local
// stand-in: gets and form posts, text by the response charset, parsed headers, status
// errors, disposal, and web archives read while they arrive, loaded as asset bundles.

#include "Classes/Zozez/WWWConnection.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/HardwareStats.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Prefs.h"
#include "managed/engine/EngineExceptions.h"
#include "managed/engine/Random.h"
#include "managed/engine/WWW.h"
#include "platform/foundation/URLSettings.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/ManagedException.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/WebArchiveBuilder.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

namespace
{
using ZozezEngine::WWW;
using ZozezEngine::WWWForm;

// Drives the script-facing WWW and WWWForm against a local HTTP server and compares both what the
// server received and what a script reads back. The engine is started once for the process on a
// hand-moved clock, while each test gets a fresh headless application whose main run loop carries
// the network events. A test therefore has to pump that loop, through RunUntilDone or a loop of
// its own, before it looks at a finished request. The helpers here convert between managed and
// native text, and the last test covers the hardware report, which uses the native request
// directly.
System::String* S(const char* text)
{
    return Managed::NewString(text);
}

// Null becomes a visible marker, so an unexpected null fails a comparison with readable text and
// is never passed on to the conversion.
std::string U(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : "<null>";
}

// Copies by length and without decoding, so zero bytes inside the data survive. The array must not
// be null.
std::string Bytes(System::ByteArray* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length()));
}

// A bundle file whose one text asset "note" begins with "remember" and is padded to size.
std::vector<uint8_t> MakeBundleFile(const std::string& path, size_t padding)
{
    auto* bundle = static_cast<AssetBundle*>(Produce(kClassIDAssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    auto* note = static_cast<TextAsset*>(Produce(kClassIDTextAsset, 0, kMemBaseObject, kCreateObjectDefault));
    note->SetName("note");
    // The text is 8 bytes plus the padding, which sets how large the uncompressed archive gets and
    // so how many pieces it arrives in.
    note->SetScriptText("remember" + std::string(padding, '.'));
    AssetInfo info;
    info.asset = note;
    bundle->m_Container.emplace("note", info);
    // The same entry serves as the named asset and as the main asset, so both refer to one note.
    bundle->m_MainAsset = info;
    SerializedFileWriter writer(path);
    // Both objects are written to one file under different identifiers, because the bundle's
    // container refers to the note.
    writer.AddObject(*bundle, 1);
    writer.AddObject(*note, 2);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    // The objects must live until the writer has produced the bytes; after that only the returned
    // buffer is needed.
    Object::UnregisterObject(note);
    Object::UnregisterObject(bundle);
    return bytes;
}

// The engine's time in seconds, moved only by RunFrame. Waiting on the network does not advance
// it.
double s_Clock = 9000.0;

double ManualClock()
{
    return s_Clock;
}

// The clock moves before the loop runs, so the frame sees a step of 0.1 seconds.
void RunFrame()
{
    s_Clock += 0.1;
    PlayerLoop(true, false, nullptr);
}

// Splits the set-up in two: the engine part runs once for the process, and the application part is
// made and destroyed around each test.
class WWWApiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static std::once_flag once;
        std::call_once(once,
                       []
                       {
                           StartDataBuilderEngineWithScripting();
                           // The engine's classes by identifier, so engine objects get their wrappers.
                           MonoManager& manager = GetMonoManager();
                           // The assembly names have to be in place before the manager awakes and
                           // loads by them.
                           manager.SetAssemblyNames({kEngineAssemblyFileName});
                           manager.AwakeFromLoad(kAwakeLoadedFromDisk);
                           SetForwardScriptExceptions(false);
                           // The manual clock is installed before the reset, so that time starts
                           // from its 9000 and not from the real clock; one frame then runs before
                           // the first test.
                           TimeManager::SetProcessClock(&ManualClock);
                           GetTimeManager().ResetTime();
                           RunFrame();
                       });
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
        m_App = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(m_App, nullptr);
        RegisterWWWConnection();
    }
    void TearDown() override { UIKit::Application::Destroy(); }

    // Pumps the run loop and the archive step in turn, since a downloaded archive needs both to be
    // finished. The 20-second limit uses the steady clock because the engine's own clock stands
    // still here. A timeout ends this helper with a fatal failure, but the calling test goes on.
    void RunUntilDone(WWW* request)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request->get_isDone() && std::chrono::steady_clock::now() < deadline)
        {
            m_App->GetMainRunLoop().RunOnce(true);
            // The player loop's web-archive step.
            UpdateWebArchiveStreams();
        }
        ASSERT_TRUE(request->get_isDone());
    }

    // Not owned by the fixture: the application is valid from SetUp until TearDown destroys it.
    UIKit::Application* m_App = nullptr;
};

// The route echoes the posted body, so one string checks the form's bytes, the transfer and the
// decoded text.
TEST_F(WWWApiTest, FormPostSendsEncodedFieldsAndTheFormsContentType)
{
    HttpTestServer server;
    server.Route("/form",
                 [](const HttpTestRequest& request, HttpTestResponse& response)
                 {
                     response.headers = {{"Content-Type", "text/plain"}};
                     response.body = request.body;
                 });
    WWWForm* form = WWWForm::New();
    form->AddField(S("a"), S("b c"));
    // The same letter is sent twice: as UTF-8 it becomes the two bytes %C3%A9, and in the Latin-1
    // field further down the single byte %E9. Names are escaped like values, which is why e&=
    // turns into e%26%3D.
    form->AddField(S("d"), S("\xC3\xA9"));
    form->AddField(S("e&="), S("x"), System::Text::Encoding::GetEncoding(S("ISO-8859-1")));
    form->AddField(S("f"), S("\xC3\xA9"), System::Text::Encoding::GetEncoding(S("latin1")));
    EXPECT_EQ(Bytes(form->get_data()), "a=b+c&d=%C3%A9&e%26%3D=x&f=%E9");

    WWW* request = WWW::New(S(server.Url("/form").c_str()), form);
    RunUntilDone(request);
    EXPECT_EQ(request->get_error(), nullptr);
    EXPECT_EQ(U(request->get_text()), "a=b+c&d=%C3%A9&e%26%3D=x&f=%E9");
    ASSERT_EQ(server.RequestCount(), 1u);
    const HttpTestRequest sent = server.Requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.Header("X-Zozez-Version"), "4.6.9f1");
    request->Dispose();
}

TEST_F(WWWApiTest, FormsDrawFortyValuesAndAFailedFieldLeavesTheBody)
{
    // Both halves start from seed 11. If the next draw after making a form equals the next draw
    // after forty manual ones, the form has used exactly that many values from the shared
    // generator, which scripts with a fixed seed would notice.
    ZozezEngine::Random::set_seed(11);
    WWWForm::New();
    const int32_t afterForm = ZozezEngine::Random::Range(0, 1000000);
    ZozezEngine::Random::set_seed(11);
    for (int i = 0; i < 40; ++i)
        ZozezEngine::Random::Range(48, 110);
    EXPECT_EQ(ZozezEngine::Random::Range(0, 1000000), afterForm);

    WWWForm* form = WWWForm::New();
    form->AddField(S("a"), S("1"));
    // The null encoding must raise before anything is appended; otherwise the body would keep a
    // stray separator or half of the field b.
    EXPECT_NE(RaisedBy([&] { form->AddField(S("b"), S("2"), nullptr); }), "");
    form->AddField(S("c"), S("3"));
    EXPECT_EQ(Bytes(form->get_data()), "a=1&c=3");
    EXPECT_EQ(Bytes(WWWForm::New()->get_data()), "");
    // Even a form without fields carries one header.
    EXPECT_EQ(WWWForm::New()->get_headers()->Count(), 1);
}

TEST_F(WWWApiTest, BinaryPostTextByCharsetAndHeadersAsScriptsReadThem)
{
    HttpTestServer server;
    server.Route("/latin",
                 [](const HttpTestRequest& request, HttpTestResponse& response)
                 {
                     // The charset is in single quotes, which have to be removed before the
                     // encoding is looked up. X-Echo returns the custom request header, proving
                     // that it was sent.
                     response.headers = {{"Content-Type", "text/html; charset='ISO-8859-1'"},
                                         {"X-Echo", request.Header("X-Mine")},
                                         {"X-Colons", "a: b: c"}};
                     // 0xE9 is one byte in Latin-1. These four bytes plus the three posted ones
                     // make the seven checked below.
                     response.body = {'c', 'a', 'f', 0xE9};
                     response.body.insert(response.body.end(), request.body.begin(), request.body.end());
                 });
    server.Route("/gone",
                 [](const HttpTestRequest&, HttpTestResponse& response)
                 {
                     response.status = 404;
                     response.reason = "Not Found";
                     response.headers = {{"X-Why", "missing"}};
                 });

    auto* headers = ZozezEngine::StringDictionary::New();
    headers->set_Item(S("X-Mine"), S("7"));
    const uint8_t binary[] = {0, 1, 2};
    WWW* request = WWW::New(S(server.Url("/latin").c_str()), Managed::NewByteArray(binary, 3), headers);
    // The run loop has not been pumped yet, so the request is unfinished: bytes answer with an
    // empty array, while text raises.
    EXPECT_EQ(request->get_bytes()->Length(), 0);
    EXPECT_EQ(RaisedBy([&] { request->get_text(); }).rfind("ZozezEngine.ZozezException", 0), 0u);
    RunUntilDone(request);
    EXPECT_EQ(request->get_bytes()->Length(), 7);
    // The accented letter grows to two bytes in UTF-8. The explicit length 3 is needed because the
    // posted data starts with a zero byte, where a plain C string would end.
    EXPECT_EQ(U(request->get_text()), std::string("caf\xC3\xA9") + std::string("\0\x01\x02", 3));
    ZozezEngine::StringDictionary* parsed = request->get_responseHeaders();
    // Names are stored in upper case, and only the first colon separates name from value.
    EXPECT_EQ(U(parsed->get_Item(S("X-ECHO"))), "7");
    EXPECT_EQ(U(parsed->get_Item(S("X-COLONS"))), "a: b: c");
    EXPECT_EQ(server.Requests().at(0).body, std::vector<uint8_t>(binary, binary + 3));

    WWW* gone = WWW::New(S(server.Url("/gone").c_str()));
    RunUntilDone(gone);
    // A status error still leaves the response headers readable.
    EXPECT_EQ(U(gone->get_error()), "404: Not Found");
    EXPECT_EQ(U(gone->get_responseHeaders()->get_Item(S("X-WHY"))), "missing");

    // Disposed requests refuse every read; disposing again is harmless.
    gone->Dispose();
    gone->Dispose();
    EXPECT_EQ(RaisedBy([&] { gone->get_isDone(); }),
              "System.NullReferenceException: WWW class has already been disposed.");
    EXPECT_EQ(RaisedBy([&] { gone->get_bytes(); }),
              "System.NullReferenceException: WWW class has already been disposed.");
    request->Dispose();
}

TEST_F(WWWApiTest, TextureHoldsTheDownloadedPictureOrThePlaceholder)
{
    // Three by two pixels of four bytes, 24 in all, with rows of 12 bytes. The width differs from
    // the placeholder's 8, so width alone tells which picture was returned.
    std::vector<uint8_t> pixels(3 * 2 * 4, 0x80);
    std::vector<uint8_t> png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(3, 2, 3 * 4, RGBA32, pixels.data()), png));
    HttpTestServer server;
    // The route holds the picture by reference; it is declared before the server and so is
    // destroyed after it.
    server.Route("/picture.png", [&png](const HttpTestRequest&, HttpTestResponse& response) { response.body = png; });
    WWW* request = WWW::New(S(server.Url("/picture.png").c_str()));
    // Goes from the managed texture through its instance ID to the native one. A missing native
    // object gives -1, which matches neither expected width.
    auto width = [](ZozezEngine::Texture2D* texture)
    {
        auto* native = static_cast<Texture2D*>(Object::IDToPointer(texture->GetInstanceID()));
        return native != nullptr ? native->GetDataWidth() : -1;
    };
    EXPECT_EQ(width(request->get_texture()), 8);
    RunUntilDone(request);
    EXPECT_EQ(width(request->get_texture()), 3);
    request->Dispose();
}

TEST_F(WWWApiTest, DoneCallbacksRunOnceInTheFirstFrameTheRequestIsDone)
{
    HttpTestServer server;
    ::WWW* request = ::WWW::Create(server.Url("/").c_str(), nullptr, 0, {});
    // Handed to the callbacks as raw user data, so it has to outlive them.
    struct Counts
    {
        int calls = 0;
        int cleanups = 0;
    } counts;
    ::WWW::ScheduleDoneCallback(
        request, [](Object*, void* data) { ++static_cast<Counts*>(data)->calls; }, nullptr, &counts,
        [](void* data) { ++static_cast<Counts*>(data)->cleanups; });
    // The test gives up its own reference here, so the request must stay alive for the scheduled
    // callback without it.
    request->Release();
    // This frame runs before the request's events have been pumped, so the callback must not fire
    // yet.
    RunFrame();
    EXPECT_EQ(counts.calls, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (counts.calls == 0 && std::chrono::steady_clock::now() < deadline)
    {
        // Each pass needs both steps: the run loop lets the request finish, and the frame then
        // runs the callback.
        m_App->GetMainRunLoop().RunOnce(true);
        RunFrame();
    }
    // Two more frames would raise the counts above 1 if the callback stayed scheduled.
    RunFrame();
    RunFrame();
    EXPECT_EQ(counts.calls, 1);
    EXPECT_EQ(counts.cleanups, 1);
}

TEST_F(WWWApiTest, HeaderParseUpperCasesKeysAndKeepsTheLastValue)
{
    // The input mixes all three line endings: CR LF, a lone LF and a lone CR. The status line is
    // stored under STATUS, the second x-a replaces the first, and the line without a colon is
    // dropped, which leaves three entries.
    ZozezEngine::StringDictionary* parsed =
        WWW::ParseHTTPHeaderString(S("HTTP/1.1 200 OK\r\nx-a: 1\nX-A: 2\rno separator\nB: c: d\n"));
    EXPECT_EQ(U(parsed->get_Item(S("STATUS"))), "HTTP/1.1 200 OK");
    EXPECT_EQ(U(parsed->get_Item(S("X-A"))), "2");
    EXPECT_EQ(U(parsed->get_Item(S("B"))), "c: d");
    EXPECT_EQ(parsed->Count(), 3);
    EXPECT_NE(RaisedBy([] { WWW::ParseHTTPHeaderString(nullptr); }), "");
}

TEST_F(WWWApiTest, ArchivesArriveInChunksAndLoadAsAssetBundles)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "ZozezWeb" : "ZozezRaw");
        // The name is used both for the bundle file and for its entry in the archive, and differs
        // between the two rounds.
        const std::string name = compressed ? "CAB-www-lzma" : "CAB-www-raw";
        const std::vector<uint8_t> archive =
            BuildWebArchive({{name, MakeBundleFile(name, 300000)}}, WebArchiveLayout{.compressed = compressed});
        HttpTestServer server;
        server.Route("/bundle",
                     [&archive](const HttpTestRequest&, HttpTestResponse& response)
                     {
                         response.body = archive;
                         // Small pieces with pauses make the uncompressed archive of over 300000
                         // bytes arrive in more than seventy parts, so it is read while still
                         // incomplete.
                         response.pieceSize = 4096;
                         response.pauseMilliseconds = 1;
                     });
        WWW* request = WWW::New(S(server.Url("/bundle").c_str()));
        EXPECT_FALSE(request->get_isDone());
        RunUntilDone(request);
        EXPECT_EQ(request->get_error(), nullptr);
        ZozezEngine::AssetBundle* bundle = request->get_assetBundle();
        ASSERT_NE(bundle, nullptr);
        auto* native = static_cast<AssetBundle*>(Object::IDToPointer(bundle->GetInstanceID()));
        ASSERT_NE(native, nullptr);
        Object* note = native->LoadAsset("note", AssetTypeFilter());
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(static_cast<TextAsset*>(note)->GetScript().substr(0, 8), "remember");
        // Unloaded before the request is disposed and before the next round loads its own bundle.
        UnloadAssetBundle(*native, true);
        request->Dispose();
    }
}

TEST_F(WWWApiTest, HardwareReportGoesOnceToTheConfiguredEndpointOnly)
{
    // This escaping writes lower-case hex digits, unlike the form fields above: 0xC3 becomes %c3.
    // Dots, hyphens and underscores stay as they are.
    EXPECT_EQ(EscapeFormValue("a b&c\xC3.d-e_f"), "a+b%26c%c3.d-e_f");
    EXPECT_EQ(EscapeFormValue("320 x 480"), "320+x+480");

    const TestCertificates& certificates = GetTestCertificates();
    HttpTestServer::Tls tls{certificates.serverCertFile, certificates.serverKeyFile};
    HttpTestServer server(&tls);
    // The server presents a test certificate, so the client needs the matching authority before
    // any request is made.
    Foundation::GetURLSettings().extraCAFile = certificates.caFile;
    // The done flag lives in the preferences; one left behind would stop the first send.
    ClearInProcessPrefs();
    ::WWW* holder = nullptr;

    // Without an endpoint nothing is sent and nothing is remembered.
    GetHardwareStatsSettings() = {};
    SendHardwareStats(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_FALSE(GetBoolPref(HardwareStatsNames::kDonePref, false));

    // Batch runs send nothing either.
    GetHardwareStatsSettings().endpointHost = "127.0.0.1:" + std::to_string(server.Port());
    const char* batch[] = {"zozez", "-batchmode"};
    SetupArgv(2, batch);
    SendHardwareStats(holder);
    EXPECT_EQ(holder, nullptr);
    const char* plain[] = {"zozez"};
    // Replaces the argument list without the batch flag, so the next call is free to send.
    SetupArgv(1, plain);

    SendHardwareStats(holder);
    ASSERT_NE(holder, nullptr);
    // The flag is set when the report is sent, before the run loop has had a chance to bring a
    // reply.
    EXPECT_TRUE(GetBoolPref(HardwareStatsNames::kDonePref, false));
    ::WWW* second = nullptr;
    // A separate empty holder shows that the stored flag stops the second report, and not a
    // request already in the holder.
    SendHardwareStats(second);
    EXPECT_EQ(second, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!holder->IsDone() && std::chrono::steady_clock::now() < deadline)
        m_App->GetMainRunLoop().RunOnce(true);
    // Takes the holder by reference and clears it, so no dangling pointer is left behind.
    ReleaseHardwareStatsRequest(holder);
    EXPECT_EQ(holder, nullptr);

    ASSERT_EQ(server.RequestCount(), 1u);
    const HttpTestRequest sent = server.Requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/HWStats.cgi");
    EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.Header("X-Zozez-Version"), "4.6.9f1");
    const std::string body(sent.body.begin(), sent.body.end());
    // Finding the text at position 0 means that the body starts with it. The fragments below pin
    // the order of neighbouring fields but leave machine-dependent values open.
    EXPECT_EQ(body.rfind("os=", 0), 0u) << body;
    EXPECT_NE(body.find("&platform=8&flags="), std::string::npos) << body;
    EXPECT_NE(body.find("&zozez=4.6.9f1&build="), std::string::npos) << body;
    // Both settings are shared by the process, so they are cleared for whatever test runs next.
    Foundation::GetURLSettings() = {};
    GetHardwareStatsSettings() = {};
}
} // namespace
