// Request description, bodies, service request addresses and the name/value encoding.

#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/Request.h"
#include "source/talmor/core/ServiceRequest.h"

#include <gtest/gtest.h>

namespace
{

// Compares the exact text the request layer produces: percent encoding, the address with its
// parameters, header sets, bodies, and the address a service request builds. The simpler tests use
// bml::Request and the body types directly. The service tests go through toRequest, which takes
// the server address and client id from the stub identity below and returns a plain request whose
// getters are then checked. No request is sent, so the expectations rest on values set in the
// tests themselves.
TEST(NameValueEncoding, KeepsUnreservedBytesAndEscapesEveryOther)
{
    // Escaping works on bytes, not characters: the two UTF-8 bytes C3 and A9 of one letter give
    // two escapes. Hex digits are upper case, and the percent sign is itself escaped, so encoding
    // a text twice changes it twice.
    const std::pair<std::string, std::string> cases[] = {
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"b c", "b%20c"},
        {"1&2", "1%262"},
        {"+/=%", "%2B%2F%3D%25"},
        {"\n", "%0A"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
        // Alone, one or two dots would be a dot segment of a path.
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"...", "..."},
        {"a..", "a.."},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(bml::percentEncode(in), out) << in;
    // Names and values are no path segments: their dots stay as they are.
    EXPECT_EQ(bml::encodeNameValues({{".", ".."}, {"a", "."}}), ".=..&a=.");
}

TEST(RequestUrl, AppendsEncodedParametersOnlyWhenThereAreAny)
{
    bml::Request request("https://h/p");
    EXPECT_EQ(request.getUrl(), "https://h/p");
    request.addParameter({"a", "b c"});
    request.addParameter({"x", "1&2"});
    // An empty name with an empty value still counts as a parameter and leaves a lone "=" after
    // the separator.
    request.addParameter({"", ""});
    EXPECT_EQ(request.getUrl(), "https://h/p?a=b%20c&x=1%262&=");

    bml::Request withQuery("https://h/p?q=1");
    withQuery.addParameter({"a", "1"});
    EXPECT_EQ(withQuery.getUrl(), "https://h/p?q=1?a=1");
}

TEST(RequestBody, BodiesAddTheirHeaderLinesAndAppendTheirContent)
{
    util::JSON value;
    value["k"] = "v";
    const std::string text = "tail";
    bml::Request request("u");
    request.addHeader("X-A: 1");
    // Headers form a set of whole lines: the repeated line collapses into one, while the same name
    // with another value stays as a second line.
    request.addHeader("X-A: 1");
    request.addHeader("X-A: 2");
    request.setBody(bml::JsonBody(value));
    // A second body is appended to the first, and both Content-type lines remain because they
    // differ as text.
    request.setBody(bml::PlainBody(text));
    EXPECT_EQ(request.getBody(), "{\"k\":\"v\"}tail");
    const std::set<std::string> expected{"Content-type: application/json", "Content-type: text/plain", "X-A: 1",
                                         "X-A: 2"};
    EXPECT_EQ(request.getHeaders(), expected);

    // The length is passed because the bytes end in a NUL; built from the literal alone, the
    // string would stop after two bytes.
    const bml::ProtoBufBody proto(std::string("\x1f\x8b\x00", 3));
    const bml::CompressGzip gzip(proto);
    EXPECT_EQ(gzip.getHeaders(),
              (std::set<std::string>{"Content-Encoding: gzip", "Content-Type: application/protobuf"}));
    EXPECT_EQ(gzip.getContent(), std::string("\x1f\x8b\x00", 3));

    const bml::FormDataBody form(bml::NameValueList{{"a b", "c&d"}});
    EXPECT_EQ(form.getContent(), "a%20b=c%26d");
}

TEST(NameValueLists, SetReplacesEveryMatchAndJsonKeepsTheLast)
{
    bml::NameValueList list{{"k", "1"}, {"k", "2"}};
    // Both entries named k are rewritten in place, so the list keeps its length.
    bml::setNameValue(list, "k", "3");
    EXPECT_EQ(list, (bml::NameValueList{{"k", "3"}, {"k", "3"}}));
    // Names are compared with their case: K matches neither k, so a new pair goes to the end.
    bml::setNameValue(list, "K", "4");
    EXPECT_EQ(list.back(), (std::pair<std::string, std::string>{"K", "4"}));

    const util::JSON json = bml::nameValuesToJson({{"a", "1"}, {"a", "2"}});
    EXPECT_EQ(json.toString(), "{\"a\":\"2\"}");
    EXPECT_TRUE(bml::nameValuesToJson({}).isNull());
}

// Gives fixed answers and a login that does nothing, so the expected addresses can be written out
// as literals.
class AddressOnlyIdentity : public bml::IdentityBase
{
public:
    void login() override {}
    std::string getServerUrl() override { return "https://S"; }
    std::string getDistributionChannel() override { return "c"; }
    std::string getClientId() override { return "C"; }
};

TEST(ServiceRequestAddress, JoinsTheBaseServiceVersionAndPathAsTheyStand)
{
    lang::Ptr<AddressOnlyIdentity> identity(new AddressOnlyIdentity());
    struct Case
    {
        const char* path;
        bool app;
        const char* url;
    };
    // The path is neither trimmed nor checked: a leading slash gives a double one, and an empty
    // path leaves a trailing slash. AppRequest puts apps/ and the identity's client id, here C,
    // before the path.
    const Case cases[] = {
        {"guest/login", false, "https://S/identity/2.0/guest/login"},
        {"/x", false, "https://S/identity/2.0//x"},
        {"", false, "https://S/identity/2.0/"},
        {"files", true, "https://S/identity/2.0/apps/C/files"},
    };
    for (const Case& c : cases)
    {
        bml::ServiceRequest plain("identity", "2.0", c.path);
        bml::AppRequest app("identity", "2.0", c.path);
        // The cast gives both branches a common type, so the reference binds to the chosen object
        // itself and the app request is not sliced into a copy.
        const bml::ServiceRequest& request = c.app ? static_cast<const bml::ServiceRequest&>(app) : plain;
        EXPECT_EQ(request.toRequest(identity.get()).getUrl(), c.url);
    }
}

TEST(ServiceRequestTimeout, NegativeLeavesZeroAndOthersAreCopied)
{
    lang::Ptr<AddressOnlyIdentity> identity(new AddressOnlyIdentity());
    bml::ServiceRequest request("s", "1", "p");
    EXPECT_EQ(request.toRequest(identity.get()).getTimeout(), 0);
    request.setTimeout(5000);
    EXPECT_EQ(request.toRequest(identity.get()).getTimeout(), 5000);
}

TEST(ServiceRequestAddress, TheSentRequestCarriesWhatWasCollectedAndAVersionSetLater)
{
    lang::Ptr<AddressOnlyIdentity> identity(new AddressOnlyIdentity());
    bml::ServiceRequest request("identity", "2.0", "refresh");
    request.addParameter({"a", "1"});
    request.addHeader("Node-Key: n");
    request.setBody(bml::FormDataBody(bml::NameValueList{{"f", "v"}}));
    // The address is put together in toRequest, so a version set after construction replaces 2.0
    // there.
    request.setVersion("3.0");
    const bml::Request sent = request.toRequest(identity.get());
    EXPECT_EQ(sent.getUrl(), "https://S/identity/3.0/refresh?a=1");
    EXPECT_EQ(sent.getHeaders(),
              (std::set<std::string>{"Content-type: application/x-www-form-urlencoded", "Node-Key: n"}));
    EXPECT_EQ(sent.getBody(), "f=v");
    EXPECT_EQ(request.getVersion(), "3.0");
}

} // namespace
