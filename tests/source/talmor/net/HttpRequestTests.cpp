// The SDK's synchronous HTTPS request: header rules, certificate and host checks against
// the test authority, the verbs and their bodies, cookie lines, whole-request time-out,
// callbacks that abort, and the status texts.

#include "platform/foundation/SyncRequest.h"
#include "source/talmor/net/HttpRequest.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace
{

// Sends real requests from the synchronous request class to HTTPS servers on the loopback address,
// and checks both what the server received and what the caller got back. The fixture names the
// test authority as trusted before a test and withdraws it afterwards, because that setting
// belongs to the process and not to one request. A test starts a server, adds routes that record
// the request or shape the answer, and then calls a verb, which blocks until the answer is in or
// throws. Cookies also outlive the request that received them, so cookie checks must allow for
// what other requests stored.
class TrustTestAuthority : public testing::Test
{
protected:
    void SetUp() override { Foundation::SetSyncTrustedAuthorities(GetTestCertificates().caFile); }
    void TearDown() override { Foundation::SetSyncTrustedAuthorities(""); }

    // The server's constructor takes a pointer to this value, so callers keep the result in a
    // named local declared before the server.
    static HttpTestServer::Tls SignedTls()
    {
        return {GetTestCertificates().serverCertFile, GetTestCertificates().serverKeyFile};
    }

    // Only HttpRequestException becomes text; any other exception leaves the helper and fails the
    // test. "no failure" marks a call that returned, so a test that does not care about the exact
    // wording compares against it with EXPECT_NE.
    std::string Failure(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const net::HttpRequestException& e)
        {
            return e.what();
        }
        return "no failure";
    }
};

TEST_F(TrustTestAuthority, HeaderNamesGoOutLowerCasedWithTheValueAfterTheFirstColon)
{
    const HttpTestServer::Tls tls = SignedTls();
    HttpTestServer server(&tls);
    // The route fills this by reference before its answer goes out, so it is complete once the
    // blocking get returns.
    std::vector<std::pair<std::string, std::string>> seen;
    server.Route("/headers", [&](const HttpTestRequest& q, HttpTestResponse& r) {
        // Capitalised spellings are let through on purpose: a name sent as it was given would land
        // in the list and break the comparison instead of going unnoticed.
        for (const auto& [name, value] : q.headers)
            if (name.starts_with("x-") || name.starts_with("X-") || name == "content-type" || name == "Content-type")
                seen.emplace_back(name, value);
        r.SetText("seen");
    });
    net::HttpRequest request;
    request.setHeader("Content-type: application/json");
    // Only the first colon splits the line, and no space has to follow it: the name is x-thing and
    // the value a:b.
    request.setHeader("X-Thing:a:b");
    request.setHeader("CONTENT-TYPE: text/plain"); // replaces the first
    // Refused lines store nothing.
    for (const std::string line : {"no colon here", "X-A: b\r\nX-Injected: 1", "X-A: b\nc"})
    {
        try
        {
            request.setHeader(line);
            ADD_FAILURE() << line;
        }
        catch (const net::HttpRequestException& e)
        {
            // The message repeats the refused line unchanged, line breaks included.
            EXPECT_EQ(std::string(e.what()), "Malformed header " + line);
        }
    }
    // A line with nothing after the colon is still sent, empty (an identity header of an
    // identity without a segment, say).
    request.setHeader("X-Empty:");
    // The space after the colon is not part of the value, so this arrives as empty as X-Empty
    // does.
    request.setHeader("X-Blank: ");
    request.get(server.Url("/headers"));
    // Sorting by name, then value, keeps the order of the headers on the wire out of the
    // comparison.
    std::sort(seen.begin(), seen.end());
    // Comparing the whole list also proves that content-type went out once and that nothing of the
    // refused X-A lines was sent.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"content-type", "text/plain"}, {"x-blank", ""}, {"x-empty", ""}, {"x-thing", "a:b"}}));
}

TEST(HttpStatusText, StandardCodesAndOthers)
{
    // 306 lies between codes that have a text, yet gets the fallback, so the lookup has to go by
    // exact code and not by range.
    const std::pair<int, const char*> cases[] = {
        {200, "200 OK"},
        {302, "302 Found"},
        {404, "404 Not Found"},
        {416, "416 Requested Range Not Satisfiable"},
        {505, "505 HTTP Version Not Supported"},
        {306, "Unidentified HttpStatusCode"},
        {999, "Unidentified HttpStatusCode"},
        {0, "Unidentified HttpStatusCode"},
    };
    for (const auto& [code, text] : cases)
    {
        // Both functions return C strings, so the characters are compared and not the pointers.
        EXPECT_STREQ(net::httpStatusText(code), text) << code;
        EXPECT_STREQ(net::HttpResponse::statusText(code), text) << code;
    }
}

TEST_F(TrustTestAuthority, SendsMethodHeadersAndBodyAndReadsTheAnswer)
{
    const HttpTestServer::Tls tls = SignedTls();
    HttpTestServer server(&tls);
    server.Route("/echo", [](const HttpTestRequest& q, HttpTestResponse& r) {
        r.status = 404;
        r.reason = "Not Found";
        // Folds the method and the token as the server saw them into one answer header, so a
        // single look at the response checks both directions.
        r.headers.emplace_back("X-Seen", q.method + " " + q.Header("x-token"));
        r.headers.emplace_back("Set-Cookie", "session=abc; Path=/; Secure");
        r.SetText(std::string(q.body.begin(), q.body.end()));
    });
    net::HttpRequest request;
    request.setHeader("X-Token: t1");
    const net::HttpResponse response = request.post(server.Url("/echo"), "payload");
    EXPECT_EQ(response.code, 404); // an error status is no failure
    EXPECT_EQ(response.body, "payload");
    EXPECT_EQ(response.url, server.Url("/echo"));
    // Headers are kept as whole "Name: value" lines in the server's spelling.
    EXPECT_NE(std::find(response.headers.begin(), response.headers.end(), "X-Seen: POST t1"), response.headers.end());
    ASSERT_EQ(response.cookies.size(), 1u);
    // Seven fields parted by tabs, as in a Netscape cookie file. The fifth, the expiry, is empty
    // here because the cookie names none; the last two are its name and value.
    EXPECT_EQ(response.cookies[0], "127.0.0.1\tTRUE\t/\tTRUE\t\tsession\tabc");

    // The store keeps every cookie; a response lists only those of its own path.
    server.Route("/shop/login", [](const HttpTestRequest&, HttpTestResponse& r) {
        r.headers.emplace_back("Set-Cookie", "cart=1; Path=/shop; Secure");
        r.SetText("in");
    });
    server.Route("/shopping", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText("other"); });
    // A new request object still lists the session cookie, whose path / covers every address; with
    // the cart cookie set by this very answer that makes two.
    EXPECT_EQ(net::HttpRequest().get(server.Url("/shop/login")).cookies.size(), 2u);
    const std::vector<std::string> elsewhere = net::HttpRequest().get(server.Url("/shopping")).cookies;
    ASSERT_EQ(elsewhere.size(), 1u) << "a path that only starts with the cookie's is not below it";
    EXPECT_EQ(elsewhere[0], response.cookies[0]);
}

// Each verb goes out under its own method; only POST and PUT carry the body they were given.
TEST_F(TrustTestAuthority, EachVerbSendsItsOwnMethodAndOnlyPostAndPutABody)
{
    const HttpTestServer::Tls tls = SignedTls();
    HttpTestServer server(&tls);
    server.Route("/verb", [](const HttpTestRequest& q, HttpTestResponse& r) {
        // The brackets make an empty body visible as []. A missing Content-Length and one of 0
        // both read as "unsized", so a DELETE may go out either way.
        r.SetText(q.method + " [" + std::string(q.body.begin(), q.body.end()) + "] " +
                  (q.HasHeader("content-length") && q.Header("content-length") != "0" ? "sized" : "unsized"));
    });
    const std::string url = server.Url("/verb");
    const std::pair<std::function<net::HttpResponse()>, const char*> cases[] = {
        {[&] { return net::HttpRequest().get(url); }, "GET [] unsized"},
        {[&] { return net::HttpRequest().post(url, "payload"); }, "POST [payload] sized"},
        {[&] { return net::HttpRequest().put(url, "payload"); }, "PUT [payload] sized"},
        {[&] { return net::HttpRequest().del(url); }, "DELETE [] unsized"},
    };
    for (const auto& [call, expected] : cases)
        EXPECT_EQ(call().body, expected);
}

// A cookie with an expiry date lists it as whole seconds since 1970 in its fifth field.
TEST_F(TrustTestAuthority, ACookieWithAnExpiryListsItInSeconds)
{
    const HttpTestServer::Tls tls = SignedTls();
    HttpTestServer server(&tls);
    server.Route("/expiring", [](const HttpTestRequest&, HttpTestResponse& r) {
        // 1970 to 2070 is 36525 days, 25 of them leap days; times 86400 that gives 3155760000,
        // more than a signed 32-bit count can hold. The narrow path keeps the cookie out of the
        // exact counts other tests make.
        r.headers.emplace_back("Set-Cookie", "keep=1; Path=/expiring; Secure; Expires=Wed, 01 Jan 2070 00:00:00 GMT");
        r.SetText("set");
    });
    // The store is the process's: only this path's cookie is this test's.
    const std::vector<std::string> cookies = net::HttpRequest().get(server.Url("/expiring")).cookies;
    EXPECT_NE(std::find(cookies.begin(), cookies.end(), "127.0.0.1\tTRUE\t/expiring\tTRUE\t3155760000\tkeep\t1"),
              cookies.end())
        << testing::PrintToString(cookies);
}

TEST_F(TrustTestAuthority, UntrustedCertificateWrongHostAndPlainHttpFail)
{
    const TestCertificates& certificates = GetTestCertificates();
    const HttpTestServer::Tls selfSigned{certificates.selfSignedCertFile, certificates.selfSignedKeyFile};
    const HttpTestServer::Tls otherHost{certificates.otherHostCertFile, certificates.otherHostKeyFile};
    const HttpTestServer::Tls signedTls = SignedTls();
    HttpTestServer selfServer(&selfSigned);
    HttpTestServer otherServer(&otherHost);
    HttpTestServer plainServer;
    HttpTestServer goodServer(&signedTls);
    for (HttpTestServer* server : {&selfServer, &otherServer, &plainServer, &goodServer})
        server->Route("/", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText("reached"); });

    // Only the fact of a failure is checked, since the three cases fail for different reasons.
    for (HttpTestServer* server : {&selfServer, &otherServer, &plainServer})
        EXPECT_NE(Failure([&] { net::HttpRequest().get(server->Url("/")); }), "no failure") << server->Url("/");
    // The counter-check: the same route answers under a signed certificate for the right host, so
    // the failures above do not come from the route.
    EXPECT_EQ(net::HttpRequest().get(goodServer.Url("/")).body, "reached");

    // Without the test authority the system's store decides, and it does not know it.
    Foundation::SetSyncTrustedAuthorities("");
    // This server answered a moment ago, so the trust setting must take effect on the next request
    // and not be fixed by the first.
    EXPECT_NE(Failure([&] { net::HttpRequest().get(goodServer.Url("/")); }), "no failure");
    // The refusals come before any request is handed over. The good server is left out because it
    // did answer once.
    EXPECT_EQ(selfServer.RequestCount() + otherServer.RequestCount() + plainServer.RequestCount(), 0u);
}

TEST_F(TrustTestAuthority, WholeRequestTimeOutEndsASlowAnswer)
{
    const HttpTestServer::Tls tls = SignedTls();
    HttpTestServer server(&tls);
    // Keeps sending, so only a whole-request limit (not an idle one) ends it.
    server.Route("/slow", [](const HttpTestRequest&, HttpTestResponse& r) {
        // 40 pieces of one byte with 50 ms between them take about two seconds, far beyond the
        // limit of 400 ms, while no single pause comes near it.
        r.SetText(std::string(40, 'x'));
        r.pieceSize = 1;
        r.pauseMilliseconds = 50;
    });
    net::HttpRequest request;
    request.setTimeout(400);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Failure([&] { request.get(server.Url("/slow")); }), net::httpmessages::kTimeout);
    // The transfer's own clock counts whole milliseconds from a moment after `start`.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(395));
}

// Target of both delegates, which are bound to its address, so it has to outlive the request's
// call. The limit starts at 0, so a sink that should accept data needs it raised first.
struct ChunkSink
{
    std::string received;
    unsigned long limit = 0;
    int progressCalls = 0;
    bool keepGoing = true;
    // Reporting fewer bytes than were handed over ends the transfer. With a limit of 0 a first
    // chunk of 5 bytes is answered with 4. The refused chunk has been appended all the same.
    unsigned long Write(const char* data, unsigned long length)
    {
        received.append(data, length);
        return received.size() > limit ? length - 1 : length;
    }
    // The chunk is added before the comparison because the running count already includes it: two
    // chunks of 5 bytes report 5, 5, 5, 5 and then 10, 10, 5, 5. Byte counts this small are exact
    // in a double, so plain comparison holds. Returning false ends the transfer.
    bool Progress(double received, double again, double chunk, double chunkAgain)
    {
        ++progressCalls;
        // The bytes so far twice, then the chunk's length twice.
        total += chunk;
        if (received != total || again != total || chunkAgain != chunk)
            ++wrongReports;
        return keepGoing;
    }
    double total = 0;
    int wrongReports = 0;
};

TEST_F(TrustTestAuthority, WriteAndProgressCallbacksTakeTheBodyAndCanAbort)
{
    const HttpTestServer::Tls tls = SignedTls();
    HttpTestServer server(&tls);
    server.Route("/data", [](const HttpTestRequest&, HttpTestResponse& r) {
        r.SetText("0123456789");
        r.pieceSize = 5;
        r.pauseMilliseconds = 20;
    });

    ChunkSink whole;
    whole.limit = 100;
    net::HttpRequest streaming;
    streaming.setWriteFunction(net::WriteFunction(&whole, &ChunkSink::Write));
    streaming.setProgressFunction(net::ProgressFunction(&whole, &ChunkSink::Progress));
    const net::HttpResponse response = streaming.get(server.Url("/data"));
    EXPECT_EQ(whole.received, "0123456789");
    // Once a write function takes the bytes, the response keeps no copy of them.
    EXPECT_EQ(response.body, "");
    // How the bytes are split into chunks is up to the transfer, so the number of calls has only a
    // lower bound.
    EXPECT_GE(whole.progressCalls, 1);
    EXPECT_EQ(whole.wrongReports, 0);
    EXPECT_EQ(whole.total, 10.0);

    // A delegate bound to no object is empty, so the body stays in the answer.
    net::HttpRequest unbound;
    unbound.setWriteFunction(net::WriteFunction(static_cast<ChunkSink*>(nullptr), &ChunkSink::Write));
    EXPECT_EQ(unbound.get(server.Url("/data")).body, "0123456789");

    ChunkSink shortWrite;
    shortWrite.limit = 0;
    net::HttpRequest aborted;
    aborted.setWriteFunction(net::WriteFunction(&shortWrite, &ChunkSink::Write));
    EXPECT_EQ(Failure([&] { aborted.get(server.Url("/data")); }), net::httpmessages::kAborted);

    ChunkSink stopper;
    stopper.limit = 100;
    stopper.keepGoing = false;
    net::HttpRequest stopped;
    // No write function is set here, so the abort can only come from Progress returning false; it
    // carries the same text as a short write.
    stopped.setProgressFunction(net::ProgressFunction(&stopper, &ChunkSink::Progress));
    EXPECT_EQ(Failure([&] { stopped.get(server.Url("/data")); }), net::httpmessages::kAborted);
}

TEST_F(TrustTestAuthority, AnEmptyOkWithoutHeadersFailsAndOtherEmptyAnswersDoNot)
{
    const HttpTestServer::Tls tls = SignedTls();
    HttpTestServer server(&tls);
    server.Route("/bare", [](const HttpTestRequest&, HttpTestResponse& r) {
        // With both switches off the answer has no header at all, which sets it apart from
        // /headed: both are 200 with an empty body, but only this one is taken as a failure.
        r.contentLength = false;
        r.connectionClose = false;
    });
    server.Route("/none", [](const HttpTestRequest&, HttpTestResponse& r) { r.status = 204; });
    server.Route("/headed", [](const HttpTestRequest&, HttpTestResponse&) {});
    EXPECT_EQ(Failure([&] { net::HttpRequest().get(server.Url("/bare")); }), net::httpmessages::kEmptyOk);
    const net::HttpResponse noContent = net::HttpRequest().get(server.Url("/none"));
    EXPECT_EQ(noContent.code, 204);
    EXPECT_FALSE(noContent.headers.empty());
    const net::HttpResponse headed = net::HttpRequest().get(server.Url("/headed"));
    EXPECT_EQ(headed.code, 200);
    EXPECT_EQ(headed.body, "");
}

// A request that cannot be made at all (an address holding a line break) fails before any
// connection, with its own text.
TEST_F(TrustTestAuthority, ARequestThatCannotBeMadeFailsWithoutAConnection)
{
    const HttpTestServer::Tls tls = SignedTls();
    HttpTestServer server(&tls);
    EXPECT_EQ(Failure([&] { net::HttpRequest().get(server.Url("/a\r\nX-Injected: 1")); }),
              net::httpmessages::kNoConnection);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TrustTestAuthority, RefusedConnectionFails)
{
    net::HttpRequest request;
    // Nothing listens on this port, so the connection itself is refused before TLS begins.
    const std::string url = "https://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/";
    EXPECT_NE(Failure([&] { request.get(url); }), "no failure");
}

} // namespace
