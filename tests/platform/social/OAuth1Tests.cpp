// OAuth 1.0 signing against the published examples, and the header the signer writes.

#include "platform/social/OAuth1.h"

#include <gtest/gtest.h>

using namespace SocialKit;

// Feeds fixed keys, nonces and timestamps into the signer, so that each result can be compared
// with a known text. The steps build on each other: request and parameters give a base string, the
// base string and two secrets give a signature, and the signature goes into the header. The last
// test checks the small helpers underneath, from percent encoding to form parsing.
TEST(OAuth1, BaseStringMatchesTheRfc5849Example)
{
    // RFC 5849 section 3.4.1.1: query, form body and protocol parameters, with repeated
    // names, empty values and escapes inside values.
    const OAuthParameters parameters = {
        {"c2", ""},
        {"a3", "2 q"},
        {"oauth_consumer_key", "9djdj82h48djs9d2"},
        {"oauth_token", "kkg2d1bg8f75shh5"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131201"},
        {"oauth_nonce", "7d8f3e4a"},
        {"oauth_signature", "ignored"},
    };
    // The value of b5 is decoded to "=%3D", encoded to "%3D%253D", and encoded again with the
    // whole parameter string, which gives "%253D%25253D". Sorting uses the encoded names, so
    // "c%40" comes before "c2", and the two a3 entries are ordered by value. The method is
    // upper-cased, the host lower-cased, port 80 dropped and oauth_signature left out.
    EXPECT_EQ(OAuth1::SignatureBaseString("post", "HTTP://Example.com:80/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b",
                                          parameters),
              "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%"
              "2540%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_"
              "method%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
}

TEST(OAuth1, SignatureMatchesThePublishedHmacSha1Example)
{
    // The photos example of OAuth Core 1.0 (appendix A.5).
    const OAuthCredentials credentials{"dpx95u4j0o4d8s18", "kd24iq12o263ja94", "nnpp935s01sl7vtp", "pfsferu6ol9j7j98"};
    // Nonce and timestamp are passed in, because a fresh nonce would change the signature on each
    // run.
    OAuthParameters parameters = OAuth1::ProtocolParameters(credentials, "kltj2428dn5320fy", "1191242096");
    const std::string url = "http://photos.example.net/photos?file=vacation.jpg&size=original";
    const std::string base = OAuth1::SignatureBaseString("GET", url, parameters);
    EXPECT_EQ(OAuth1::Signature(base, credentials.consumerSecret, credentials.tokenSecret), "tR6+Na56gBbPLb/Fzz0kKFVu/NP=");

    // Signs again from the raw inputs, with no form parameters. In the header the signature is
    // percent-encoded, so "+", "/" and "=" become %2B, %2F and %3D, and the query parameters are
    // signed but not listed.
    const std::string header = OAuth1::AuthorizationHeader("GET", url, {}, credentials, "kltj2428dn5320fy", "1191242096");
    EXPECT_EQ(header, "OAuth oauth_consumer_key=\"dpx95u4j0o4d8s18\", oauth_nonce=\"kltj2428dn5320fy\", "
                      "oauth_signature=\"tR3%2BTy81lMeYAr%2FFid0kMTYa%2FWM%3D\", oauth_signature_method=\"HMAC-SHA1\", "
                      "oauth_timestamp=\"1191242096\", oauth_token=\"nnpp935s01sl7vtp\", oauth_version=\"1.0\"");
}

TEST(OAuth1, EncodingAndUriNormalisation)
{
    // A space becomes %20 and not "+", "*" is escaped, and text beyond ASCII is escaped byte by
    // byte.
    EXPECT_EQ(OAuth1::PercentEncode("a b+c~-._*/\xC3\xA9"), "a%20b%2Bc~-._%2A%2F%C3%A9");
    // Scheme and host are lower-cased, and the default port, query and fragment are dropped.
    EXPECT_EQ(OAuth1::BaseStringUri("https://API.Example.com:443/1.1/x.json?y=1#f"), "https://api.example.com/1.1/x.json");
    // A port that is not the default stays, and an empty path becomes "/".
    EXPECT_EQ(OAuth1::BaseStringUri("https://127.0.0.1:8443"), "https://127.0.0.1:8443/");
    EXPECT_EQ(OAuth1::Base64("f"), "Zg==");
    EXPECT_EQ(OAuth1::Base64("fo"), "Zm8=");
    EXPECT_EQ(OAuth1::Base64("foo"), "Zm9v");
    // The empty piece between the two "&" is skipped, "+" stands for a space, and a name without
    // "=" is still an entry, so three remain.
    const OAuthParameters form = OAuth1::ParseForm("x_auth_mode=reverse_auth&&a=%41+b&bare");
    ASSERT_EQ(form.size(), 3u);
    EXPECT_EQ(form[1].second, "A b");
    EXPECT_EQ(form[2].first, "bare");
    EXPECT_NE(OAuth1::NewNonce(), OAuth1::NewNonce());
}
