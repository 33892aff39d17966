#include "platform/social/OAuth1.h"

#include "platform/crypto/Crypto.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace SocialKit
{
namespace OAuth1
{

std::string PercentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text)
    {
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

namespace
{
int OAuthHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string OAuthFormDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '+')
            out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() && OAuthHexDigit(text[i + 1]) >= 0 && OAuthHexDigit(text[i + 2]) >= 0)
        {
            out += static_cast<char>(OAuthHexDigit(text[i + 1]) * 16 + OAuthHexDigit(text[i + 2]));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

std::string OAuthLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
} // namespace

OAuthParameters ParseForm(const std::string& text)
{
    OAuthParameters out;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty())
        {
            const size_t equals = piece.find('=');
            if (equals == std::string::npos)
                out.emplace_back(OAuthFormDecode(piece), std::string());
            else
                out.emplace_back(OAuthFormDecode(piece.substr(0, equals)), OAuthFormDecode(piece.substr(equals + 1)));
        }
        start = end + 1;
    }
    return out;
}

std::string BaseStringUri(const std::string& url)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return url;
    const std::string scheme = OAuthLower(url.substr(0, schemeEnd));
    const size_t hostStart = schemeEnd + 3;
    size_t pathStart = url.find_first_of("/?#", hostStart);
    if (pathStart == std::string::npos)
        pathStart = url.size();
    std::string authority = OAuthLower(url.substr(hostStart, pathStart - hostStart));
    if ((scheme == "http" && authority.size() > 3 && authority.ends_with(":80")) ||
        (scheme == "https" && authority.size() > 4 && authority.ends_with(":443")))
        authority.erase(authority.rfind(':'));
    std::string path = url.substr(pathStart);
    const size_t cut = path.find_first_of("?#");
    if (cut != std::string::npos)
        path.erase(cut);
    if (path.empty())
        path = "/";
    return scheme + "://" + authority + path;
}

std::string SignatureBaseString(const std::string& method, const std::string& url, const OAuthParameters& parameters)
{
    OAuthParameters all;
    const size_t query = url.find('?');
    if (query != std::string::npos)
    {
        const size_t fragment = url.find('#', query);
        for (auto& p : ParseForm(url.substr(query + 1, fragment == std::string::npos ? std::string::npos
                                                                                     : fragment - query - 1)))
            all.push_back(std::move(p));
    }
    for (const auto& p : parameters)
        if (p.first != "oauth_signature")
            all.push_back(p);
    std::vector<std::pair<std::string, std::string>> encoded;
    for (const auto& [name, value] : all)
        encoded.emplace_back(PercentEncode(name), PercentEncode(value));
    std::sort(encoded.begin(), encoded.end());
    std::string normalized;
    for (const auto& [name, value] : encoded)
    {
        if (!normalized.empty())
            normalized += '&';
        normalized += name + "=" + value;
    }
    std::string upper = method;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper + "&" + PercentEncode(BaseStringUri(url)) + "&" + PercentEncode(normalized);
}

std::string Base64(const std::string& bytes)
{
    static const char kTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3)
    {
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                           static_cast<uint8_t>(bytes[i + 2]);
        out += kTable[(v >> 18) & 63];
        out += kTable[(v >> 12) & 63];
        out += kTable[(v >> 6) & 63];
        out += kTable[v & 63];
    }
    if (i < bytes.size())
    {
        uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
        out += kTable[(v >> 18) & 63];
        out += kTable[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kTable[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Signature(const std::string& baseString, const std::string& consumerSecret, const std::string& tokenSecret)
{
    const std::string key = PercentEncode(consumerSecret) + "&" + PercentEncode(tokenSecret);
    uint8_t digest[Crypto::kSha1Size];
    Crypto::HmacSha1(reinterpret_cast<const uint8_t*>(key.data()), key.size(),
                     reinterpret_cast<const uint8_t*>(baseString.data()), baseString.size(), digest);
    return Base64(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
}

OAuthParameters ProtocolParameters(const OAuthCredentials& credentials, const std::string& nonce,
                                   const std::string& timestamp)
{
    OAuthParameters out{{"oauth_consumer_key", credentials.consumerKey},
                        {"oauth_nonce", nonce},
                        {"oauth_signature_method", "HMAC-SHA1"},
                        {"oauth_timestamp", timestamp}};
    if (!credentials.token.empty())
        out.emplace_back("oauth_token", credentials.token);
    out.emplace_back("oauth_version", "1.0");
    return out;
}

std::string AuthorizationHeader(const std::string& method, const std::string& url, const OAuthParameters& parameters,
                                const OAuthCredentials& credentials, const std::string& nonce,
                                const std::string& timestamp)
{
    OAuthParameters protocol = ProtocolParameters(credentials, nonce, timestamp);
    OAuthParameters signed_ = parameters;
    signed_.insert(signed_.end(), protocol.begin(), protocol.end());
    const std::string signature =
        Signature(SignatureBaseString(method, url, signed_), credentials.consumerSecret, credentials.tokenSecret);
    protocol.emplace_back("oauth_signature", signature);
    std::sort(protocol.begin(), protocol.end());
    std::string header = "OAuth ";
    for (size_t i = 0; i < protocol.size(); ++i)
    {
        if (i > 0)
            header += ", ";
        header += PercentEncode(protocol[i].first) + "=\"" + PercentEncode(protocol[i].second) + "\"";
    }
    return header;
}

std::string NewNonce()
{
    uint8_t bytes[16] = {};
    Crypto::RandomBytes(bytes, sizeof bytes);
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string Timestamp()
{
    return std::to_string(static_cast<long long>(std::time(nullptr)));
}

} // namespace OAuth1
} // namespace SocialKit
