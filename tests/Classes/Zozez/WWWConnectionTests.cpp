// The engine's web requests over the URL connection layer against the local stand-in:
// gets and posts, headers both ways, status errors, failures, TLS trust, credentials in
// the URL and cancelling.
#include "Classes/Zozez/WWWConnection.h"
#include "Runtime/Player/WWW.h"
#include "platform/foundation/URLSettings.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace
{
struct RequestDeleter
{
    void operator()(WWW* request) const { request->Release(); }
};
using RequestPtr = std::unique_ptr<WWW, RequestDeleter>;

class WWWConnectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
        m_App = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(m_App, nullptr);
        RegisterWWWConnection();
        Foundation::GetURLSettings() = {};
        WWWDelegateClassName = WWWConnectionNames::kDelegate;
    }
    void TearDown() override
    {
        WWWDelegateClassName = WWWConnectionNames::kDelegate;
        Foundation::GetURLSettings() = {};
        UIKit::Application::Destroy();
    }

    RequestPtr Get(const std::string& url, const StringHeaderMap& headers = {})
    {
        return RequestPtr(WWW::Create(url.c_str(), nullptr, 0, headers));
    }
    RequestPtr Post(const std::string& url, const std::string& body, const StringHeaderMap& headers = {})
    {
        return RequestPtr(WWW::Create(url.c_str(), body.data(), static_cast<int>(body.size()), headers));
    }
    void RunUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            m_App->GetMainRunLoop().RunOnce(true);
        ASSERT_TRUE(done());
    }
    void RunUntilDone(WWW& request)
    {
        RunUntil([&] { return request.IsDone(); });
    }
    static std::string Text(WWW& request)
    {
        const uint8_t* data = request.GetData();
        return data != nullptr ? std::string(reinterpret_cast<const char*>(data), request.GetSize()) : std::string();
    }
    static std::string Error(WWW& request)
    {
        const char* error = request.GetError();
        return error != nullptr ? error : "";
    }

    UIKit::Application* m_App = nullptr;
};

TEST_F(WWWConnectionTest, GetReadsBytesHeadersAndProgressAndCarriesTheVersionHeader)
{
    HttpTestServer server;
    server.Route("/data",
                 [](const HttpTestRequest&, HttpTestResponse& response)
                 {
                     response.headers = {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Answer", "42"}};
                     response.SetText(std::string(5000, 'a'));
                     response.pieceSize = 1000;
                     response.pauseMilliseconds = 2;
                 });
    RequestPtr request = Get(server.Url("/data"), {{"X-Zozez-Version", "caller"}, {"x-custom", "1"}});
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->GetProgress(), 0.0F);
    EXPECT_EQ(request->GetEstimatedTimeLeft(), 0.0);
    RunUntilDone(*request);

    EXPECT_EQ(Text(*request), std::string(5000, 'a'));
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_EQ(request->GetProgress(), 1.0F);
    EXPECT_EQ(request->GetUploadProgress(), 1.0F);
    EXPECT_EQ(request->GetExpectedLength(), 5000u);
    EXPECT_EQ(request->GetArchiveStream(), nullptr);
    const std::string headers = request->GetResponseHeaders();
    EXPECT_NE(headers.find("X-Answer: 42\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Content-Type: text/plain; charset=utf-8\n"), std::string::npos) << headers;
    EXPECT_EQ(request->GetUrl(), server.Url("/data"));

    ASSERT_EQ(server.RequestCount(), 1u);
    const HttpTestRequest sent = server.Requests()[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.Header("X-Zozez-Version"), "4.6.9f1");
    EXPECT_EQ(sent.Header("x-custom"), "1");
}

TEST_F(WWWConnectionTest, OnlyLowerCaseHttpSchemesGetTheVersionHeader)
{
    HttpTestServer server;
    std::string upper = server.Url("/");
    upper.replace(0, 4, "HTTP");
    RequestPtr request = Get(upper);
    RunUntilDone(*request);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_FALSE(server.Requests()[0].HasHeader("X-Zozez-Version"));
}

TEST_F(WWWConnectionTest, PostSendsTheBodyWithItsOwnLengthAndAnEmptyBodyIsAGet)
{
    HttpTestServer server;
    server.Route("/echo",
                 [](const HttpTestRequest& request, HttpTestResponse& response) { response.body = request.body; });
    RequestPtr post = Post(server.Url("/echo"), "a=1&b=2", {{"Content-Length", "99"}, {"Content-Type", "x/y"}});
    RequestPtr empty = RequestPtr(WWW::Create(server.Url("/echo").c_str(), "", 0, {}));
    RunUntilDone(*post);
    RunUntilDone(*empty);
    EXPECT_EQ(Text(*post), "a=1&b=2");
    ASSERT_EQ(server.RequestCount(), 2u);
    for (const HttpTestRequest& sent : server.Requests())
    {
        if (sent.method == "POST")
        {
            EXPECT_EQ(sent.Header("Content-Length"), "7");
            EXPECT_EQ(sent.Header("Content-Type"), "x/y");
        }
        else
        {
            EXPECT_EQ(sent.method, "GET");
            EXPECT_TRUE(sent.body.empty());
        }
    }
}

TEST_F(WWWConnectionTest, StatusErrorEndsTheRequestWithItsReasonAndKeepsTheHeaders)
{
    HttpTestServer server;
    server.Route("/gone",
                 [](const HttpTestRequest&, HttpTestResponse& response)
                 {
                     response.status = 404;
                     response.reason = "Not Found";
                     response.headers = {{"X-Why", "missing"}};
                     response.SetText("no such thing");
                 });
    RequestPtr request = Get(server.Url("/gone"));
    RunUntilDone(*request);
    EXPECT_EQ(Error(*request), "404: Not Found");
    EXPECT_EQ(request->GetProgress(), 1.0F);
    EXPECT_NE(request->GetResponseHeaders().find("X-Why: missing\n"), std::string::npos);
    EXPECT_EQ(request->GetSize(), 0u);
}

TEST_F(WWWConnectionTest, RefusedConnectionsAndBadHeaderTextFail)
{
    RequestPtr refused = Get("http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/");
    RunUntilDone(*refused);
    EXPECT_FALSE(Error(*refused).empty());

    HttpTestServer server;
    RequestPtr injected = Get(server.Url("/"), {{"X-A", "1\r\nX-B: 2"}});
    RunUntilDone(*injected);
    EXPECT_FALSE(Error(*injected).empty());
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WWWConnectionTest, TlsNeedsTheAuthorityOrAListedSelfSignedHost)
{
    const TestCertificates& certificates = GetTestCertificates();
    HttpTestServer::Tls signedTls{certificates.serverCertFile, certificates.serverKeyFile};
    HttpTestServer::Tls selfTls{certificates.selfSignedCertFile, certificates.selfSignedKeyFile};
    HttpTestServer signedServer(&signedTls);
    HttpTestServer selfServer(&selfTls);
    signedServer.Route("/", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText("signed"); });
    selfServer.Route("/", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText("self"); });
    Foundation::GetURLSettings().extraCAFile = certificates.caFile;
    Foundation::GetURLSettings().selfSignedHosts = {"127.0.0.1"};

    RequestPtr trusted = Get(signedServer.Url("/"));
    RequestPtr untrusted = Get(selfServer.Url("/"));
    RunUntilDone(*trusted);
    RunUntilDone(*untrusted);
    EXPECT_EQ(Text(*trusted), "signed");
    EXPECT_EQ(signedServer.Requests().at(0).Header("X-Zozez-Version"), "4.6.9f1");
    EXPECT_FALSE(Error(*untrusted).empty());
    EXPECT_EQ(selfServer.RequestCount(), 0u);

    WWWDelegateClassName = WWWConnectionNames::kSelfSignedDelegate;
    RequestPtr listed = Get(selfServer.Url("/"));
    RunUntilDone(*listed);
    EXPECT_EQ(Text(*listed), "self");
    EXPECT_EQ(listed->GetError(), nullptr);
}

TEST_F(WWWConnectionTest, CredentialsLeaveTheUrlButAnswerTheChallenge)
{
    HttpTestServer server;
    server.Route("/private",
                 [](const HttpTestRequest& request, HttpTestResponse& response)
                 {
                     if (request.Header("Authorization") != "Basic dXNlcjpwYXNz")
                     {
                         response.status = 401;
                         response.reason = "Unauthorized";
                         response.headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
                         return;
                     }
                     response.SetText("secret " + request.target);
                 });
    const std::string base = server.Url("");
    const std::string withUser = "http://user:pass@" + base.substr(7) + "/private?q=1#part";
    RequestPtr request = Get(withUser);
    EXPECT_EQ(request->GetUrl(), base + "/private?q=1#part");
    RunUntilDone(*request);
    EXPECT_EQ(Text(*request), "secret /private?q=1");

    RequestPtr noPassword = Get("http://user@" + base.substr(7) + "/private");
    RunUntilDone(*noPassword);
    EXPECT_EQ(Error(*noPassword), "401: Unauthorized");
}

TEST_F(WWWConnectionTest, CancelStopsTheTransferAndLeavesTheRequestUnfinished)
{
    HttpTestServer server;
    server.Route("/slow",
                 [](const HttpTestRequest&, HttpTestResponse& response)
                 {
                     response.body.assign(200 * 1024, 'z');
                     response.pieceSize = 1024;
                     response.pauseMilliseconds = 5;
                 });
    RequestPtr request = Get(server.Url("/slow"));
    RunUntil([&] { return request->GetSize() > 0; });
    request->Cancel();
    // The chunk in flight may still arrive; nothing after it does, and no end is reported.
    for (int i = 0; i < 20; ++i)
        m_App->GetMainRunLoop().RunOnce(true);
    const size_t received = request->GetSize();
    for (int i = 0; i < 20; ++i)
        m_App->GetMainRunLoop().RunOnce(true);
    EXPECT_EQ(request->GetSize(), received);
    EXPECT_LT(received, 200u * 1024u);
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->GetError(), nullptr);

    // Cancelling a finished request changes nothing.
    RequestPtr finished = Get(server.Url("/slow"));
    RunUntilDone(*finished);
    finished->Cancel();
    EXPECT_EQ(finished->GetError(), nullptr);
    EXPECT_EQ(finished->GetSize(), 200u * 1024u);
}

} // namespace
