#include "source/talmor/core/Request.h"

namespace bml
{

struct Request::Impl
{
    std::string url;
    NameValueList parameters;
    std::set<std::string> headers;
    std::string body;
    int timeout = 0;
};

std::set<std::string> JsonBody::getHeaders() const
{
    return {"Content-type: application/json"};
}

std::string JsonBody::getContent() const
{
    return m_Value.toString(0);
}

std::set<std::string> FormDataBody::getHeaders() const
{
    return {"Content-type: application/x-www-form-urlencoded"};
}

std::string FormDataBody::getContent() const
{
    return encodeNameValues(m_Pairs);
}

std::set<std::string> ProtoBufBody::getHeaders() const
{
    return {"Content-Type: application/protobuf"};
}

std::set<std::string> CompressGzip::getHeaders() const
{
    std::set<std::string> headers = m_Inner.getHeaders();
    headers.insert("Content-Encoding: gzip");
    return headers;
}

std::set<std::string> PlainBody::getHeaders() const
{
    return {"Content-type: text/plain"};
}

Request::Request(const std::string& url) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->url = url;
}

Request::Request(const Request& other) : m_Impl(std::make_unique<Impl>(*other.m_Impl)) {}

Request& Request::operator=(const Request& other)
{
    if (this != &other)
        *m_Impl = *other.m_Impl;
    return *this;
}

Request::~Request() = default;

void Request::setUrl(const std::string& url)
{
    m_Impl->url = url;
}

std::string Request::getUrl() const
{
    if (m_Impl->parameters.empty())
        return m_Impl->url;
    return m_Impl->url + "?" + encodeNameValues(m_Impl->parameters);
}

void Request::addParameter(const std::pair<std::string, std::string>& parameter)
{
    m_Impl->parameters.push_back(parameter);
}

void Request::addHeader(const std::string& line)
{
    m_Impl->headers.insert(line);
}

void Request::setBody(const Body& body)
{
    for (const std::string& line : body.getHeaders())
        m_Impl->headers.insert(line);
    m_Impl->body += body.getContent();
}

std::string Request::getBody() const
{
    return m_Impl->body;
}

const std::set<std::string>& Request::getHeaders() const
{
    return m_Impl->headers;
}

void Request::setTimeout(int milliseconds)
{
    m_Impl->timeout = milliseconds;
}

int Request::getTimeout() const
{
    return m_Impl->timeout;
}

void appendNameValue(NameValueList& list, const std::string& name, const std::string& value)
{
    list.emplace_back(name, value);
}

void setNameValue(NameValueList& list, const std::string& name, const std::string& value)
{
    bool found = false;
    for (auto& pair : list)
        if (pair.first == name)
        {
            pair.second = value;
            found = true;
        }
    if (!found)
        list.emplace_back(name, value);
}

namespace
{
// Unreserved bytes (letters, digits, "-_.~") as they are, every other byte as %XX.
std::string encodeComponent(const std::string& text, bool escapeDots)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                           byte == '-' || byte == '_' || (byte == '.' && !escapeDots) || byte == '~';
        if (plain)
            out += c;
        else
        {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}
} // namespace

std::string percentEncode(const std::string& text)
{
    // A text of one or two dots alone would be a dot segment in a path, which the
    // transport removes with the segment before it: its dots are escaped.
    return encodeComponent(text, text == "." || text == "..");
}

std::string encodeNameValues(const NameValueList& list)
{
    std::string out;
    for (const auto& [name, value] : list)
    {
        if (!out.empty())
            out += '&';
        out += encodeComponent(name, false) + "=" + encodeComponent(value, false);
    }
    return out;
}

util::JSON nameValuesToJson(const NameValueList& list)
{
    util::JSON json;
    for (const auto& [name, value] : list)
        json[name] = value;
    return json;
}

} // namespace bml
