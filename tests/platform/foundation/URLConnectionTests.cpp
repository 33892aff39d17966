// URL connections against the local stand-in: delegate calls on the run loop, status and
// headers, TLS trust, credentials, bad header text and cancelling.
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLSettings.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using Foundation::URLConnection;
using Foundation::URLRequest;
using Foundation::URLResponse;

// Writes the delegate calls down in the order they arrive, so that a test can compare the whole
// sequence at once. Failing and finishing both set ended, which is what RunUntilEnded watches.
// Connections get the recorder by reference, so it has to outlive their calls.
struct Recorder : Foundation::URLConnectionDelegate
{
    std::vector<std::string> calls;
    URLResponse response;
    std::string data;
    std::string failure;
    bool ended = false;
    std::thread::id thread;

    void ConnectionDidReceiveResponse(URLConnection&, const URLResponse& r) override
    {
        // Noted at the response only; the test of the run loop thread compares it with its own
        // thread.
        thread = std::this_thread::get_id();
        calls.push_back("response");
        response = r;
    }
    void ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t size) override
    {
        // Data calls in a row make one entry, because the number of pieces depends on the network.
        // Four pieces of "hello world" still give response, data, finish, while the bytes are all
        // appended.
        if (calls.empty() || calls.back() != "data")
            calls.push_back("data");
        data.append(reinterpret_cast<const char*>(bytes), size);
    }
    void ConnectionDidFail(URLConnection&, const std::string& description) override
    {
        calls.push_back("fail");
        failure = description;
        ended = true;
    }
    void ConnectionDidFinishLoading(URLConnection&) override
    {
        calls.push_back("finish");
        ended = true;
    }
};

// Gives each test a headless application, whose main run loop carries the delegate calls, and URL
// settings at their defaults. Tests either use Fetch for a whole exchange or Start and drive the
// loop themselves.
class URLConnectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
        m_App = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(m_App, nullptr);
        // The settings are shared state reached through a reference. An extra authority set by one
        // test would otherwise be trusted in the next and hide a failure there.
        Foundation::GetURLSettings() = {};
    }
    void TearDown() override
    {
        Foundation::GetURLSettings() = {};
        UIKit::Application::Destroy();
    }

    std::unique_ptr<URLConnection> Start(const URLRequest& request, Recorder& recorder)
    {
        return URLConnection::Start(request, recorder, m_App->GetMainRunLoop());
    }
    // Turns the loop on the calling thread until the recorder has heard an end. The 20 second
    // limit is looked at between turns. A failed assertion here leaves only this helper, and the
    // calling test goes on.
    void RunUntilEnded(Recorder& recorder)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!recorder.ended && std::chrono::steady_clock::now() < deadline)
            m_App->GetMainRunLoop().RunOnce(true);
        ASSERT_TRUE(recorder.ended);
    }
    // The connection is held in a local until the exchange has ended. It is declared after the
    // recorder and so destroyed before it, which keeps the delegate alive for as long as the
    // connection exists.
    Recorder Fetch(const URLRequest& request)
    {
        Recorder recorder;
        auto connection = Start(request, recorder);
        RunUntilEnded(recorder);
        return recorder;
    }

    // A plain pointer, not an owner: the application is ended by Application::Destroy in TearDown.
    UIKit::Application* m_App = nullptr;
};

TEST_F(URLConnectionTest, GetDeliversResponseThenDataThenFinishOnTheRunLoopThread)
{
    HttpTestServer server;
    server.Route("/hello",
                 [](const HttpTestRequest&, HttpTestResponse& response)
                 {
                     // The two cookie fields differ in case on purpose. They must come back as one
                     // field under the first spelling, with the values joined in order as "a, b".
                     response.headers = {{"X-One", "1"}, {"Set-Cookie", "a"}, {"set-cookie", "b"}};
                     response.SetText("hello world");
                     // The 11 bytes go out as 3, 3, 3 and 2 with pauses between, so the body need
                     // not arrive in one read.
                     response.pieceSize = 3;
                     response.pauseMilliseconds = 5;
                 });
    URLRequest request{.url = server.Url("/hello?x=1"), .headers = {{"X-Sent", "yes"}}};
    Recorder recorder = Fetch(request);

    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(recorder.thread, std::this_thread::get_id());
    EXPECT_EQ(recorder.data, "hello world");
    EXPECT_TRUE(recorder.response.isHTTP);
    EXPECT_EQ(recorder.response.statusCode, 200);
    EXPECT_EQ(recorder.response.expectedContentLength, 11);
    const Foundation::HeaderFields expected = {{"X-One", "1"}, {"Set-Cookie", "a, b"}};
    Foundation::HeaderFields got;
    // Only the fields under test are compared, since the server may add others of its own. Their
    // order counts too.
    for (const auto& field : recorder.response.headerFields)
        if (field.first == "X-One" || field.first == "Set-Cookie")
            got.push_back(field);
    EXPECT_EQ(got, expected);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/hello?x=1");
    EXPECT_EQ(server.Requests()[0].Header("X-Sent"), "yes");
}

TEST_F(URLConnectionTest, PostSendsTheBodyAndReportsUploadProgress)
{
    HttpTestServer server;
    // The answer repeats what the server received, so "200000 POST" proves both the full body and
    // the method.
    server.Route("/post", [](const HttpTestRequest& request, HttpTestResponse& response)
                 { response.SetText(std::to_string(request.body.size()) + " " + request.method); });
    // Each progress call overwrites the last, so the checks see the final report: everything
    // written, out of the full size.
    struct UploadRecorder : Recorder
    {
        int64_t written = 0, expected = 0;
        void ConnectionDidSendBodyData(URLConnection&, int64_t w, int64_t e) override
        {
            written = w;
            expected = e;
        }
    } recorder;
    URLRequest request{.url = server.Url("/post"), .method = "POST", .body = std::vector<uint8_t>(200000, 'x')};
    auto connection = Start(request, recorder);
    RunUntilEnded(recorder);
    EXPECT_EQ(recorder.data, "200000 POST");
    EXPECT_EQ(recorder.written, 200000);
    EXPECT_EQ(recorder.expected, 200000);
    // HTTP clients may announce a large body with an Expect header and hold it back until the
    // server agrees. The upload here has to go without that extra step.
    EXPECT_FALSE(server.Requests()[0].HasHeader("Expect"));
}

TEST_F(URLConnectionTest, StatusErrorsAreResponsesAndRefusedConnectionsFail)
{
    HttpTestServer server;
    // No route is set, so the server answers 404 with a body. An HTTP error is still a complete
    // exchange: it ends in finish, and the caller has to look at the status.
    Recorder missing = Fetch(URLRequest{.url = server.Url("/missing")});
    EXPECT_EQ(missing.calls, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(missing.response.statusCode, 404);
    EXPECT_STREQ(Foundation::HTTPStatusReason(404), "Not Found");

    Recorder refused = Fetch(URLRequest{.url = "http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/"});
    // Without any answer there is no response call, and fail is the only entry.
    EXPECT_EQ(refused.calls, (std::vector<std::string>{"fail"}));
    // The missing first letter lets the check match both "Connect" and "connect".
    EXPECT_NE(refused.failure.find("onnect"), std::string::npos) << refused.failure;
}

TEST_F(URLConnectionTest, HeaderTextWithLineBreaksOrNulFailsWithoutSending)
{
    HttpTestServer server;
    // Line breaks and NUL are tried in names and in values. The NUL case passes the length 3, as a
    // string made from the bare literal would end after "1". The literal is split because "\02"
    // would be read as a single octal escape.
    const std::vector<std::pair<std::string, std::string>> bad = {{"X-A", "1\r\nX-Injected: 2"},
                                                                  {"X-A\n", "1"},
                                                                  {"X-A", std::string("1\0"
                                                                                      "2",
                                                                                      3)},
                                                                  {"X-A\r", "1"}};
    for (const auto& header : bad)
    {
        Recorder recorder = Fetch(URLRequest{.url = server.Url("/"), .headers = {header}});
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"fail"}));
    }
    // The count covers all four cases: the header text is refused before any request reaches the
    // server, not after a round trip.
    EXPECT_EQ(server.RequestCount(), 0u);
}

// One server's certificate comes from the test authority, the other's is self-signed. The steps go
// from no trust, through the extra authority, to a host listed in a single request, and then back
// to strict.
TEST_F(URLConnectionTest, TlsTrustsTheExtraAuthorityAndListedSelfSignedHostsOnly)
{
    const TestCertificates& certificates = GetTestCertificates();
    HttpTestServer::Tls signedTls{certificates.serverCertFile, certificates.serverKeyFile};
    HttpTestServer::Tls selfTls{certificates.selfSignedCertFile, certificates.selfSignedKeyFile};
    HttpTestServer signedServer(&signedTls);
    HttpTestServer selfServer(&selfTls);
    signedServer.Route("/", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText("signed"); });
    selfServer.Route("/", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText("self"); });

    // Without the authority the system's store knows neither server.
    EXPECT_EQ(Fetch(URLRequest{.url = signedServer.Url("/")}).calls, (std::vector<std::string>{"fail"}));

    // Holds for the rest of this test, so the self-signed server is refused below even with the
    // extra authority set. TearDown puts the settings back.
    Foundation::GetURLSettings().extraCAFile = certificates.caFile;
    EXPECT_EQ(Fetch(URLRequest{.url = signedServer.Url("/")}).data, "signed");
    Recorder self = Fetch(URLRequest{.url = selfServer.Url("/")});
    EXPECT_EQ(self.calls, (std::vector<std::string>{"fail"}));
    EXPECT_NE(self.failure.find("certificate"), std::string::npos) << self.failure;

    // The exception belongs to this request and names a host without a port. The next request
    // lists another host and has to fail like one with no list.
    EXPECT_EQ(Fetch(URLRequest{.url = selfServer.Url("/"), .untrustedHostsAccepted = {"127.0.0.1"}}).data, "self");
    EXPECT_EQ(Fetch(URLRequest{.url = selfServer.Url("/"), .untrustedHostsAccepted = {"example.org"}}).calls,
              (std::vector<std::string>{"fail"}));
    // A lenient connection leaves nothing behind that a strict one could reuse.
    EXPECT_EQ(Fetch(URLRequest{.url = selfServer.Url("/")}).calls, (std::vector<std::string>{"fail"}));
}

// Follows credentials through a challenge, a missing password and a redirect to a second server,
// reading the requests each server recorded to see where the Authorization header went.
TEST_F(URLConnectionTest, CredentialsAnswerTheChallengeOfTheirHostOnly)
{
    HttpTestServer other;
    other.Route("/landing", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText("landed"); });
    HttpTestServer server;
    server.Route("/private",
                 [](const HttpTestRequest& request, HttpTestResponse& response)
                 {
                     // Just one exact header value opens this page. A missing or different one
                     // gets a 401 with a Basic challenge, which is what invites the client to try
                     // again with credentials.
                     if (request.Header("Authorization") != "Basic dXNlcjpwYXNz")
                     {
                         response.status = 401;
                         response.reason = "Unauthorized";
                         response.headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
                         return;
                     }
                     response.SetText("secret");
                 });
    const std::string landing = other.Url("/landing");
    server.Route("/away",
                 [landing](const HttpTestRequest& request, HttpTestResponse& response)
                 {
                     // Any credentials will do here. The first, bare request is challenged and the
                     // repeated one is sent on to the other server, so the client holds accepted
                     // credentials at the moment it follows the redirect.
                     if (request.Header("Authorization").empty())
                     {
                         response.status = 401;
                         response.reason = "Unauthorized";
                         response.headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
                         return;
                     }
                     response.status = 302;
                     response.reason = "Found";
                     response.headers = {{"Location", landing}};
                 });

    Recorder answered = Fetch(URLRequest{.url = server.Url("/private"), .user = "user", .password = "pass"});
    EXPECT_EQ(answered.data, "secret");
    EXPECT_EQ(answered.response.statusCode, 200);
    // Two requests for one fetch: a bare one, then the one answering the challenge. The recorder
    // sees only the final 200. The count is asserted because the next check indexes the list.
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_FALSE(server.Requests()[0].HasHeader("Authorization"));

    Recorder noPassword = Fetch(URLRequest{.url = server.Url("/private"), .user = "user"});
    // A user name alone does not answer the challenge, so the 401 itself reaches the delegate as
    // the response, not as a failure.
    EXPECT_EQ(noPassword.response.statusCode, 401);

    Recorder moved = Fetch(URLRequest{.url = server.Url("/away"), .user = "user", .password = "pass"});
    EXPECT_EQ(moved.data, "landed");
    ASSERT_EQ(other.RequestCount(), 1u);
    // The redirect was followed, but the credentials stayed with the server they were given for.
    EXPECT_FALSE(other.Requests()[0].HasHeader("Authorization"));
}

TEST_F(URLConnectionTest, CancelledConnectionHearsNothingMore)
{
    HttpTestServer server;
    server.Route("/slow",
                 [](const HttpTestRequest&, HttpTestResponse& response)
                 {
                     // 64 KiB in pieces of 1024 bytes make 64 pieces. With 5 ms pauses they take
                     // roughly 0.3 seconds, so the answer is still under way when the first data
                     // arrives and the test cancels.
                     response.body.assign(64 * 1024, 'z');
                     response.pieceSize = 1024;
                     response.pauseMilliseconds = 5;
                 });
    Recorder recorder;
    auto connection = Start(URLRequest{.url = server.Url("/slow")}, recorder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for the first data instead of the end, since cancelling is only of interest in
    // mid-transfer.
    while (recorder.data.empty() && std::chrono::steady_clock::now() < deadline)
        m_App->GetMainRunLoop().RunOnce(true);
    ASSERT_FALSE(recorder.data.empty());
    connection->Cancel();
    // Taken right after Cancel, before the loop turns again, so bytes already on their way count
    // as a fault if they are still delivered.
    const size_t received = recorder.data.size();
    for (int i = 0; i < 20; ++i)
        m_App->GetMainRunLoop().RunOnce(true);
    EXPECT_EQ(recorder.data.size(), received);
    // Cancelling is not reported as an end: neither finish nor fail may come.
    EXPECT_FALSE(recorder.ended);
    EXPECT_FALSE(connection->IsRunning());
}

} // namespace
