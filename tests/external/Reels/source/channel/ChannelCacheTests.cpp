// The web content disk cache: which requests it takes, the max-age rule, the file name and
// the stored record; and loads through the URL loading system against the local TLS
// stand-in: a long-lived answer is served from its file afterwards, short-lived and
// redirected answers are not stored, other requests pass by.

#include "external/Reels/source/channel/CachedURLProtocol.h"
#include "external/Reels/source/channel/ChannelPlatform.h"

#include "Basalt/source/io/File.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLSettings.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
using channel::CachedURLProtocol;
using Foundation::URLRequest;

// Tests the disk cache for web content in two layers: first its rules as plain function calls,
// then whole loads from a local TLS server. The recorder is the client side of a load: it keeps
// the order of callbacks, the joined body and the last response, and its ended flag, set by
// failure or finish, stops the run loop in the fixture's fetch. Files are written after the client
// has its answer, so the load tests wait for a later write before they claim that something was
// not stored. Cache root, URL settings and handler registration are global to the process, and are
// put back after use.
struct Recorder : Foundation::URLConnectionDelegate
{
    std::vector<std::string> calls;
    std::string data;
    Foundation::URLResponse response;
    bool ended = false;

    void ConnectionDidReceiveResponse(Foundation::URLConnection&, const Foundation::URLResponse& r) override
    {
        calls.push_back("response");
        response = r;
    }
    void ConnectionDidReceiveData(Foundation::URLConnection&, const uint8_t* bytes, size_t size) override
    {
        // The body may come in several pieces. They are joined without an entry in calls, so the
        // expected call lists do not depend on how the data was split.
        data.append(reinterpret_cast<const char*>(bytes), size);
    }
    void ConnectionDidFail(Foundation::URLConnection&, const std::string&) override
    {
        calls.push_back("fail");
        ended = true;
    }
    void ConnectionDidFinishLoading(Foundation::URLConnection&) override
    {
        calls.push_back("finish");
        ended = true;
    }
    void ConnectionWasRedirected(Foundation::URLConnection&, const URLRequest& request,
                                 const Foundation::URLResponse&) override
    {
        // A redirect does not end the load; the response and data of the new address still follow.
        calls.push_back("redirect " + request.url);
    }
};

TEST(ChannelCacheRulesTest, RequestsTakenMaxAgeFileNamesAndTheRecord)
{
    // Scheme and method are compared exactly, so "HTTPS" and "get" are refused just like plain
    // http and POST.
    struct Taken
    {
        const char* url;
        const char* method;
        bool taken;
    } requests[] = {{"https://a.example/x", "GET", true},
                    {"http://a.example/x", "GET", false},
                    {"HTTPS://a.example/x", "GET", false},
                    {"https://a.example/x", "POST", false},
                    {"https://a.example/x", "get", false}};
    for (const Taken& t : requests)
        EXPECT_EQ(CachedURLProtocol::canInitWithRequest(URLRequest{.url = t.url, .method = t.method}), t.taken)
            << t.url << " " << t.method;
    // The marker keeps the handler from taking the request it sends out itself, which would
    // otherwise come back to it without end.
    URLRequest marked{.url = "https://a.example/x"};
    Foundation::SetProperty(marked, CachedURLProtocol::kMarkerKey, true);
    EXPECT_FALSE(CachedURLProtocol::canInitWithRequest(marked));

    // The directive is found anywhere in the header but only in lower case, and blanks before the
    // number are skipped. Text that is no number gives 0, the same as a header without the
    // directive.
    const std::pair<const char*, uint32_t> ages[] = {{"max-age=604800", 604800u},
                                                     {"public, max-age=700000, no-transform", 700000u},
                                                     {"max-age= 12", 12u},
                                                     {"Max-Age=900000", 0u},
                                                     {"max-age=soon", 0u},
                                                     {"max-age=-1", 4294967295u}, // taken as unsigned
                                                     {"no-store", 0u}};
    for (const auto& [header, age] : ages)
        EXPECT_EQ(CachedURLProtocol::maxAge(header), age) << header;

    // The cache root is shared by the whole process, so it is saved here and restored after the
    // path checks.
    const std::string previous = io::getCacheRoot();
    io::setCacheRoot("/tmp/caches-of-test/");
    // The path is the root, used as it stands with its closing slash, followed by 32 hex digits
    // computed from the address.
    EXPECT_EQ(CachedURLProtocol::cachePathForRequest(URLRequest{.url = "abc"}),
              "/tmp/caches-of-test/900150983cd24fb0d6963f7d28e17f72");
    // The query counts towards the name, so addresses that differ only there do not share a file.
    EXPECT_NE(CachedURLProtocol::cachePathForRequest(URLRequest{.url = "https://a/x?1"}),
              CachedURLProtocol::cachePathForRequest(URLRequest{.url = "https://a/x?2"}));
    io::setCacheRoot(previous);

    // The copy keeps the address, policy, time-out and header fields, nothing else.
    URLRequest original{.url = "https://a/x", .method = "PUT", .headers = {{"A", "1"}}, .body = {1, 2}};
    original.cachePolicy = 2;
    original.timeoutSeconds = 7.0;
    Foundation::SetProperty(original, CachedURLProtocol::kMarkerKey, true);
    const URLRequest copy = channel::mutableCopyWorkaround(original);
    EXPECT_EQ(copy.url, original.url);
    EXPECT_EQ(copy.method, "GET");
    EXPECT_EQ(copy.headers, original.headers);
    EXPECT_TRUE(copy.body.empty());
    EXPECT_EQ(copy.cachePolicy, 2);
    EXPECT_EQ(copy.timeoutSeconds, 7.0);
    EXPECT_TRUE(copy.properties.empty());

    channel::CachedURLData record;
    record.data = {'h', 'i'};
    record.response.isHTTP = true;
    record.response.statusCode = 200;
    record.response.url = "https://a/x";
    // The header field with an empty value is there to show that such a field survives the round
    // trip instead of being dropped.
    record.response.headerFields = {{"Cache-Control", "max-age=604800"}, {"X", ""}};
    std::vector<uint8_t> bytes = record.archive();
    const auto back = channel::CachedURLData::unarchive(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data, record.data);
    EXPECT_EQ(back->response.headerFields, record.response.headerFields);
    EXPECT_EQ(back->response.statusCode, 200);
    // A record that lost its last byte, or has no bytes at all, gives no result rather than a
    // partial one, so a damaged file can be treated as a miss.
    bytes.resize(bytes.size() - 1);
    EXPECT_FALSE(channel::CachedURLData::unarchive(bytes));
    EXPECT_FALSE(channel::CachedURLData::unarchive({}));
}

class ChannelCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
        app = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(app, nullptr);
        char folder[] = "/tmp/channel-cache-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        // The closing slash is needed because file names are appended directly to the root. Only
        // the parent folder exists at this point; the first stored answer needs this one to be
        // created.
        caches = std::string(folder) + "/Caches/";
        previousCaches = io::getCacheRoot();
        io::setCacheRoot(caches);
        // The test server's certificate comes from a test authority, which the URL loading must be
        // told to accept before the first fetch.
        Foundation::GetURLSettings().extraCAFile = GetTestCertificates().caFile;
        channel::setUrlCacheEnabled(1);
    }
    void TearDown() override
    {
        // The handler is unregistered before its cache root and settings are taken away.
        channel::setUrlCacheEnabled(0);
        Foundation::GetURLSettings() = {};
        io::setCacheRoot(previousCaches);
        std::error_code ignored;
        // The first parent_path only removes the closing slash, the second removes "Caches". So
        // "/tmp/channel-cache-ab/Caches/" leads to "/tmp/channel-cache-ab", and the whole
        // temporary folder goes.
        std::filesystem::remove_all(std::filesystem::path(caches).parent_path().parent_path(), ignored);
        UIKit::Application::Destroy();
    }
    // Runs the main loop until the load has finished or failed, for 20 seconds at the longest. The
    // recorder is declared before the connection, so the delegate outlives the connection that
    // reports to it.
    Recorder Fetch(const URLRequest& request)
    {
        Recorder recorder;
        auto connection = Foundation::URLConnection::Start(request, recorder, app->GetMainRunLoop());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!recorder.ended && std::chrono::steady_clock::now() < deadline)
            app->GetMainRunLoop().RunOnce(true);
        EXPECT_TRUE(recorder.ended);
        return recorder;
    }
    static bool Stored(const std::string& url)
    {
        return std::filesystem::exists(CachedURLProtocol::cachePathForRequest(URLRequest{.url = url}));
    }
    // Files are written whole (by rename), in the order the loads finished, after the client
    // has the answer.
    static bool StoredSoon(const std::string& url)
    {
        // This wait sleeps and does not run the main loop, so a write that depended on that loop
        // would never appear here.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Stored(url) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Stored(url);
    }
    // Once a long-lived answer fetched last is on disk, every earlier write is done.
    void Settle(HttpTestServer& server)
    {
        // The counter gives each mark an address of its own, for example "/front?settle1" and then
        // "/front?settle2". A repeated address would be served from its file and would prove
        // nothing about pending writes.
        const std::string mark = server.Url("/front?settle" + std::to_string(++m_Settles));
        Fetch(URLRequest{.url = mark});
        ASSERT_TRUE(StoredSoon(mark));
    }
    int m_Settles = 0;

    UIKit::Application* app = nullptr;
    std::string caches;
    std::string previousCaches;
};

TEST_F(ChannelCacheTest, LongLivedAnswersAreServedFromTheirFileAndOthersGoToTheNetwork)
{
    const TestCertificates& certificates = GetTestCertificates();
    HttpTestServer::Tls tls{certificates.serverCertFile, certificates.serverKeyFile};
    HttpTestServer server(&tls);
    auto page = [](const char* cacheControl, const char* text)
    {
        return [cacheControl, text](const HttpTestRequest&, HttpTestResponse& response)
        {
            response.headers = {{"Cache-Control", cacheControl}};
            response.SetText(text);
        };
    };
    server.Route("/front", page("public, max-age=604800", "front"));
    // One second under the limit: 604799 is not stored, while the 604800 of "/front" is.
    server.Route("/short", page("max-age=604799", "short"));
    server.Route("/plain", [](const HttpTestRequest&, HttpTestResponse& response) { response.SetText("plain"); });
    server.Route("/target", page("max-age=900000", "moved here"));
    server.Route("/moved",
                 [&server](const HttpTestRequest&, HttpTestResponse& response)
                 {
                     response.status = 302;
                     response.reason = "Found";
                     response.headers = {{"Location", server.Url("/target")}};
                 });

    const std::string front = server.Url("/front");
    EXPECT_EQ(Fetch(URLRequest{.url = front}).data, "front");
    ASSERT_TRUE(StoredSoon(front));
    Recorder again = Fetch(URLRequest{.url = front});
    // A cached answer makes the same calls as one from the network, so the client cannot tell them
    // apart; the request count below, still 1, shows that the server was not asked.
    EXPECT_EQ(again.calls, (std::vector<std::string>{"response", "finish"}));
    EXPECT_EQ(again.data, "front");
    EXPECT_EQ(again.response.statusCode, 200);
    EXPECT_EQ(server.RequestCount(), 1u);
    // The handler's own request is marked and so passed by it; the server sees no marker.
    EXPECT_FALSE(server.Requests()[0].HasHeader(CachedURLProtocol::kMarkerKey));

    Fetch(URLRequest{.url = server.Url("/short")});
    EXPECT_EQ(Fetch(URLRequest{.url = server.Url("/plain")}).data, "plain");
    Recorder moved = Fetch(URLRequest{.url = server.Url("/moved")});
    EXPECT_EQ(moved.data, "moved here");
    ASSERT_FALSE(moved.calls.empty());
    // The client is told of the redirect before it gets any response, and the body it ends up with
    // is that of the target.
    EXPECT_EQ(moved.calls.front(), "redirect " + server.Url("/target"));
    // Without this wait the checks below could pass merely because a wrong file had not been
    // written yet.
    Settle(server);
    EXPECT_FALSE(Stored(server.Url("/short")));
    EXPECT_FALSE(Stored(server.Url("/moved")));
    EXPECT_FALSE(Stored(server.Url("/plain")));

    // A file that holds no record is a miss: the load goes to the network and replaces it.
    const std::string target = server.Url("/target");
    // Overwriting the file makes the case independent of whether the redirected load has already
    // stored an answer for the target.
    ASSERT_TRUE(Foundation::WriteFileAtomically(CachedURLProtocol::cachePathForRequest(URLRequest{.url = target}),
                                                {'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd'}));
    const size_t beforeMiss = server.RequestCount();
    EXPECT_EQ(Fetch(URLRequest{.url = target}).data, "moved here");
    // The count is compared before Settle, which adds a request of its own.
    EXPECT_EQ(server.RequestCount(), beforeMiss + 1);
    Settle(server);
    const auto replaced = Foundation::ReadFileBytes(CachedURLProtocol::cachePathForRequest(URLRequest{.url = target}));
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(channel::CachedURLData::unarchive(*replaced));

    // A failed load reaches the client as it is, and nothing is stored.
    const std::string closed = "https://127.0.0.1:1/nothing";
    EXPECT_EQ(Fetch(URLRequest{.url = closed}).calls, std::vector<std::string>{"fail"});
    Settle(server);
    EXPECT_FALSE(Stored(closed));

    // A POST is not taken, and with the handler unregistered nothing is answered from files.
    const size_t before = server.RequestCount();
    Fetch(URLRequest{.url = front, .method = "POST"});
    channel::setUrlCacheEnabled(0);
    EXPECT_EQ(Fetch(URLRequest{.url = front}).data, "front");
    // Both loads reached the server although a valid file for this address is on disk: the POST
    // because of its method, the GET because the handler is off.
    EXPECT_EQ(server.RequestCount(), before + 2);
}

} // namespace
