#pragma once
// bml::Request: the description of one HTTP request (url, query parameters, header lines,
// body, time-out), the body family that fills it, and the name/value helpers. Plain values,
// built and used on one thread.

#include "Basalt/source/util/JSON.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bml
{

using NameValueList = std::vector<std::pair<std::string, std::string>>;

class Body
{
public:
    virtual ~Body() = default;
    virtual std::set<std::string> getHeaders() const = 0;
    virtual std::string getContent() const = 0;
};

class JsonBody : public Body
{
public:
    explicit JsonBody(const util::JSON& value) : m_Value(value) {}
    std::set<std::string> getHeaders() const override;
    std::string getContent() const override;

private:
    util::JSON m_Value;
};

class FormDataBody : public Body
{
public:
    explicit FormDataBody(const NameValueList& pairs) : m_Pairs(pairs) {}
    std::set<std::string> getHeaders() const override;
    std::string getContent() const override;

private:
    NameValueList m_Pairs;
};

class ProtoBufBody : public Body
{
public:
    explicit ProtoBufBody(const std::string& bytes) : m_Bytes(bytes) {}
    std::set<std::string> getHeaders() const override;
    std::string getContent() const override { return m_Bytes; }

private:
    std::string m_Bytes;
};

// The inner content must already be gzip data; the inner body must outlive this one.
class CompressGzip : public Body
{
public:
    explicit CompressGzip(const Body& inner) : m_Inner(inner) {}
    std::set<std::string> getHeaders() const override;
    std::string getContent() const override { return m_Inner.getContent(); }

private:
    const Body& m_Inner;
};

// Refers to the caller's text, which must live until Request::setBody returns.
class PlainBody : public Body
{
public:
    explicit PlainBody(const std::string& text) : m_Text(text) {}
    std::set<std::string> getHeaders() const override;
    std::string getContent() const override { return m_Text; }

private:
    const std::string& m_Text;
};

class Request
{
public:
    explicit Request(const std::string& url);
    Request(const Request& other);
    Request& operator=(const Request& other);
    virtual ~Request();

    void setUrl(const std::string& url);
    // The url, then "?" and the encoded parameters when there are any.
    std::string getUrl() const;
    void addParameter(const std::pair<std::string, std::string>& parameter);
    void addHeader(const std::string& line);
    // Adds the body's header lines and appends its content.
    void setBody(const Body& body);
    std::string getBody() const;
    const std::set<std::string>& getHeaders() const;
    void setTimeout(int milliseconds);
    int getTimeout() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

void appendNameValue(NameValueList& list, const std::string& name, const std::string& value);
// Sets every pair of that name; appends when there is none.
void setNameValue(NameValueList& list, const std::string& name, const std::string& value);
// name=value pairs joined by "&", each side percent-encoded (RFC 3986 unreserved kept).
std::string encodeNameValues(const NameValueList& list);
// One string member per pair (later ones win); an empty list gives null.
util::JSON nameValuesToJson(const NameValueList& list);
// Percent-encoding of one path segment, as in encodeNameValues except that a text of one or
// two dots alone has its dots escaped, so it stays a segment of its own.
std::string percentEncode(const std::string& text);

} // namespace bml
