// The cloud client against the stand-in over TLS: identity headers, status handling, one
// retry after a 401, and transport failures as bml::Exception with code -1, also without a
// server address.

#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/HttpDataWriter.h"
#include "source/talmor/core/ServiceRequest.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/Basalt/source/LogRecords.h"

#include "Basalt/source/io/IOException.h"

#include <functional>

namespace
{

util::JSON parseClientJson(const std::string& text)
{
    util::JSON json;
    json.parse(text);
    return json;
}

using CloudClient = CloudStandInTest;

// Turns a thrown bml::Exception into a value, so a test can check code and text after the call.
// When nothing is thrown the code is 0, which matches neither -1 nor a status the tests expect, so
// a missing failure shows up in the code check. Exceptions of other types pass through to the test
// framework.
bml::Exception failureOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const bml::Exception& e)
    {
        return e;
    }
    return bml::Exception("no failure", 0);
}

// No login is made by hand here: the first request has to fetch the token on its own, and the
// later ones reuse it.
TEST_F(CloudClient, SendsTokenAndSegmentHeadersAndReturnsTheAnswer)
{
    auto device = MakeDevice();
    bml::ServiceRequest request("svc", "1.0", "items/list");
    request.addParameter({"q", "a b"});
    request.addParameter("n~", "1&2/");
    request.setBody(bml::JsonBody(parseClientJson(R"({"n":1})")));
    const net::HttpResponse response = bml::HttpCloudClient().post(device.get(), request);
    ASSERT_EQ(response.code, 200);
    const util::JSON echo = parseClientJson(response.body);
    EXPECT_EQ(echo.getString("method"), "POST");
    EXPECT_EQ(echo.getString("path"), "/svc/1.0/items/list");
    // Parameters keep the order in which they were added. A space becomes %20, and the & and /
    // inside a value become %26 and %2F so that they can't be read as separators; the ~ needs no
    // escape and stays.
    EXPECT_EQ(echo.getString("query"), "q=a%20b&n~=1%262%2F");
    EXPECT_EQ(echo.getString("token"), service->IssuedTokens().at(0));
    EXPECT_EQ(echo.getString("segment"), "7");
    EXPECT_EQ(echo.getString("body"), R"({"n":1})");

    EXPECT_EQ(parseClientJson(bml::HttpCloudClient().get(device.get(), request).body).getString("method"), "GET");
    EXPECT_EQ(parseClientJson(bml::HttpCloudClient().del(device.get(), request).body).getString("method"),
              "DELETE");
    // Three requests, POST, GET and DELETE, were sent on a single login.
    EXPECT_EQ(service->IssuedTokens().size(), 1u);
}

// The cases sit on the edge of the accepted range: 299 still returns a response, 300 already
// throws.
TEST_F(CloudClient, StatusesOutsideTwoHundredsThrowWithCodeAndBody)
{
    auto device = MakeDevice();
    const std::pair<int, bool> cases[] = {{204, true}, {299, true}, {300, false}, {404, false}, {500, false}};
    for (const auto& [status, succeeds] : cases)
    {
        service->SetSwitch("/svc/1.0/forced", CloudEndpointSwitch{.status = status});
        bml::ServiceRequest request("svc", "1.0", "forced");
        if (succeeds)
        {
            EXPECT_EQ(bml::HttpCloudClient().get(device.get(), request).code, status);
            continue;
        }
        const bml::Exception e = failureOf([&] { bml::HttpCloudClient().get(device.get(), request); });
        EXPECT_EQ(e.getCode(), status);
        // The text of the exception is the body of the answer, so a caller can read what the
        // server said about the failure.
        EXPECT_STREQ(e.what(), "forced");
    }
}

// The first get logs in and sends once. After the tokens expire, the second get is sent, rejected,
// and sent again with a new token: three requests on the path and two tokens in all.
TEST_F(CloudClient, RejectedTokenLogsInAgainAndResendsOnce)
{
    auto device = MakeDevice();
    bml::ServiceRequest request("svc", "1.0", "data");
    bml::HttpCloudClient().get(device.get(), request);
    service->ExpireTokens();
    const net::HttpResponse response = bml::HttpCloudClient().get(device.get(), request);
    EXPECT_EQ(response.code, 200);
    // This must stop the test on a wrong count, since the next check reads the element at index 1.
    ASSERT_EQ(service->IssuedTokens().size(), 2u);
    EXPECT_EQ(parseClientJson(response.body).getString("token"), service->IssuedTokens()[1]);
    EXPECT_EQ(RequestsTo("/svc/1.0/data"), 3u);
}

// The forced 401 holds whatever token is sent, so the login after the first rejection can't help.
// The count of two requests shows that the retry doesn't repeat itself, and the two tokens are the
// first login and the one before the resend.
TEST_F(CloudClient, SecondRejectionIsThrownWithoutAThirdAttempt)
{
    auto device = MakeDevice();
    service->SetSwitch("/svc/1.0/locked", CloudEndpointSwitch{.status = 401});
    const bml::Exception e =
        failureOf([&] { bml::HttpCloudClient().get(device.get(), bml::ServiceRequest("svc", "1.0", "locked")); });
    EXPECT_EQ(e.getCode(), 401);
    EXPECT_EQ(RequestsTo("/svc/1.0/locked"), 2u);
    EXPECT_EQ(service->IssuedTokens().size(), 2u);
}

TEST_F(CloudClient, TransportFailuresBecomeCodeMinusOne)
{
    auto device = MakeDevice();
    // Getting the token first keeps the login out of the way, so the failures below belong to the
    // requests themselves.
    device->acquireAccessToken(0);

    service->SetSwitch("/svc/1.0/slow", CloudEndpointSwitch{.delayMilliseconds = 1500});
    bml::ServiceRequest slow("svc", "1.0", "slow");
    // The answer is held back for 1500 ms and the request waits for 300 ms, so the time-out comes
    // first by a wide margin.
    slow.setTimeout(300);
    bml::Exception e = failureOf([&] { bml::HttpCloudClient().get(device.get(), slow); });
    EXPECT_EQ(e.getCode(), -1);
    EXPECT_STREQ(e.what(), "HTTP Exception: HTTP request did timeout");

    bml::ServiceRequest malformed("svc", "1.0", "x");
    malformed.addHeader("NoColonHere");
    e = failureOf([&] { bml::HttpCloudClient().get(device.get(), malformed); });
    EXPECT_EQ(e.getCode(), -1);
    EXPECT_STREQ(e.what(), "HTTP Exception: Malformed header NoColonHere");

    // A line break inside a header would turn one header into two on the wire, so the whole
    // request has to be refused.
    bml::ServiceRequest injected("svc", "1.0", "x");
    injected.addHeader("X-A: 1\r\nX-B: 2");
    e = failureOf([&] { bml::HttpCloudClient().get(device.get(), injected); });
    EXPECT_EQ(e.getCode(), -1);
    // Both bad requests went to this path, so a count of 0 shows that each was refused before it
    // was sent.
    EXPECT_EQ(RequestsTo("/svc/1.0/x"), 0u);
}

TEST_F(CloudClient, ARequestWithoutItsOwnTimeOutIsSentWithTheProcessDefault)
{
    auto device = MakeDevice();
    device->acquireAccessToken(0);
    service->SetSwitch("/svc/1.0/slow", CloudEndpointSwitch{.delayMilliseconds = 1500});
    // The default holds for the whole process, so it is kept here and put back at the end;
    // otherwise later tests would run with 300 ms.
    const int saved = bml::Cloud::getDefaultTimeout();
    bml::Cloud::setDefaultTimeout(300);

    bml::ServiceRequest byDefault("svc", "1.0", "slow");
    const bml::Exception e = failureOf([&] { bml::HttpCloudClient().get(device.get(), byDefault); });
    EXPECT_STREQ(e.what(), "HTTP Exception: HTTP request did timeout");

    // A time-out on the request wins over the default: 6000 ms outlasts the delay of 1500 ms,
    // where the default of 300 ms would not.
    bml::ServiceRequest own("svc", "1.0", "slow");
    own.setTimeout(6000);
    EXPECT_EQ(bml::HttpCloudClient().get(device.get(), own).code, 200);

    // 0 cannot be stored again; the platform's own 60 seconds is what 0 meant.
    bml::Cloud::setDefaultTimeout(saved > 0 ? saved : 60000);
}

TEST_F(CloudClient, WithoutAServerAddressTheLoginAndTheRequestFailInTheTransfer)
{
    struct CountedDevice : bml::TalmorDeviceIdentity
    {
        using bml::TalmorDeviceIdentity::TalmorDeviceIdentity;
        void login() override
        {
            // Counted before the base login runs, because that call throws in this test and a line
            // after it would not be reached.
            ++logins;
            bml::TalmorDeviceIdentity::login();
        }
        int logins = 0;
    };
    lang::Ptr<CountedDevice> device(new CountedDevice("", kClientId, "1.2.3", kSecret, "en_GB", "", "", "build-9"));
    bml::ServiceRequest request("svc", "1.0", "x");
    // Each request first needs the token, whose login makes its credentials (the
    // installation id is stored) and fails as a transfer to an address without a server.
    int expectedLogins = 0;
    // A failed login leaves no token behind, so each of the three requests has to try again, and
    // the login count rises by one every time.
    for (const auto& send : std::vector<std::function<void()>>{
             [&] { bml::HttpCloudClient().get(device.get(), request); },
             [&] { bml::HttpCloudClient().post(device.get(), request, bml::IdentityBase::Level1Fallback); },
             [&] { bml::HttpCloudClient().del(device.get(), request); }})
    {
        const bml::Exception e = failureOf(send);
        EXPECT_EQ(e.getCode(), -1);
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // the prefix; the rest of the text depends on the platform.
        EXPECT_EQ(std::string(e.what()).rfind("HTTP Exception: ", 0), 0u) << e.what();
        EXPECT_EQ(device->logins, ++expectedLogins);
    }
    {
        util::RegistryAccessor accessor;
        EXPECT_TRUE(util::RegistryAccessor::data()["id"].hasString("accountUUID"));
    }
    EXPECT_TRUE(service->Server().Requests().empty());
}

TEST(HttpDataWriter, CountsWhatItPassesOnAndRefusesAfterAFailedWrite)
{
    struct Keeping : io::OutputStream
    {
        void write(const void* data, int count) override { bytes.append(static_cast<const char*>(data), count); }
        std::string bytes;
    };
    struct Refusing : io::OutputStream
    {
        void write(const void*, int) override { throw io::IOException(lang::Format("disk full")); }
    };
    // The plain pointer is kept to look at the collected bytes while the writer is still in scope.
    Keeping* keeping = new Keeping;
    bml::HttpDataWriter good{keeping};
    EXPECT_EQ(good.writeFunc("abc", 3), 3u);
    EXPECT_EQ(good.writeFunc("de", 2), 2u);
    EXPECT_EQ(good.bytesWritten, 5);
    EXPECT_EQ(keeping->bytes, "abcde");

    LogRecords log;
    bml::HttpDataWriter bad{new Refusing};
    // The exception of the stream doesn't leave writeFunc. It becomes a return value of 0, less
    // than the 3 bytes offered, plus one error record, and the byte count stays as it was.
    EXPECT_EQ(bad.writeFunc("abc", 3), 0u);
    EXPECT_EQ(bad.bytesWritten, 0);
    ASSERT_EQ(log.records.size(), 1u);
    const lang::log::Record& record = log.records[0];
    EXPECT_EQ(record.tag, "HttpDataWriter");
    EXPECT_STREQ(record.file, "core/HttpClient");
    EXPECT_STREQ(record.function, "writeFunc");
    EXPECT_EQ(record.level, lang::log::LEVEL_ERROR);
    EXPECT_EQ(record.message, "Write failed: disk full");
}

} // namespace
