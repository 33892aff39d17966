#pragma once
// OAuth 1.0 request signing (RFC 5849) with HMAC-SHA1: percent-encoding, the signature
// base string, the signature and the Authorization header. Plain functions; any thread.

#include <string>
#include <utility>
#include <vector>

namespace SocialKit
{

using OAuthParameters = std::vector<std::pair<std::string, std::string>>;

struct OAuthCredentials
{
    std::string consumerKey;
    std::string consumerSecret;
    // Empty when the request carries no token (the request-token step).
    std::string token;
    std::string tokenSecret;
};

namespace OAuth1
{
// RFC 3986 unreserved characters kept; every other byte as "%XX" in upper-case hex.
std::string PercentEncode(const std::string& text);
// The base string URI: scheme and host in lower case, default ports dropped, no query.
std::string BaseStringUri(const std::string& url);
// "METHOD&uri&params": the parameters (the URL's query, the body's form fields and the
// oauth_ ones, without oauth_signature) encoded, sorted by name then value, and joined.
std::string SignatureBaseString(const std::string& method, const std::string& url, const OAuthParameters& parameters);
// Base64 of HMAC-SHA1 keyed with encode(consumer secret) & encode(token secret).
std::string Signature(const std::string& baseString, const std::string& consumerSecret, const std::string& tokenSecret);
// The oauth_ protocol parameters of one request (without the signature).
OAuthParameters ProtocolParameters(const OAuthCredentials& credentials, const std::string& nonce,
                                   const std::string& timestamp);
// The header value "OAuth oauth_consumer_key=\"...\", ..." with the signature. The
// request's own parameters (query and form body) enter the signature but not the header.
std::string AuthorizationHeader(const std::string& method, const std::string& url, const OAuthParameters& parameters,
                                const OAuthCredentials& credentials, const std::string& nonce,
                                const std::string& timestamp);
// The form parameters of a URL's query or an x-www-form-urlencoded body, decoded.
OAuthParameters ParseForm(const std::string& text);
std::string Base64(const std::string& bytes);
// A fresh random nonce (a UUID text) and the seconds since 1970 as text.
std::string NewNonce();
std::string Timestamp();
} // namespace OAuth1

} // namespace SocialKit
