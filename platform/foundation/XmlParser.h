#pragma once
// An event-driven XML reader over expat, in the manner of the system's XML parser
// delegate: element starts with their attributes (in document order), character data
// (CDATA sections included, reported as plain text), element ends and one error report.
// Document type declarations and entity declarations are refused, so no entity is ever
// expanded or fetched. Namespaces are not processed: names arrive as written. Shared by the
// SDK's readers and the class library's XML documents. One thread per parser.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Foundation
{

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

// The value of the first attribute of that name, or null.
const std::string* FindXmlAttribute(const XmlAttributes& attributes, const std::string& name);

class XmlParser;

class XmlParserDelegate
{
public:
    virtual ~XmlParserDelegate() = default;
    virtual void DidStartElement(const std::string& name, const XmlAttributes& attributes) = 0;
    virtual void FoundCharacters(const std::string& text) = 0;
    virtual void DidEndElement(const std::string& name) = 0;
    // Called once when the document is malformed, refused or aborted; parsing stops after it.
    virtual void ParseErrorOccurred(const std::string& message, int line) { (void)message, (void)line; }
};

class XmlParser
{
public:
    enum class ErrorKind
    {
        None,
        Malformed,
        Refused, // a document type or entity declaration
        Aborted, // by the delegate, or a delegate call threw
    };

    // Copies the bytes.
    explicit XmlParser(const std::string& bytes);
    // Reads the caller's bytes, which must outlive Parse. forcedEncoding: null for the
    // document's own declaration.
    XmlParser(const uint8_t* bytes, size_t count, const char* forcedEncoding = nullptr);
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // The delegate is not owned and must outlive Parse.
    void SetDelegate(XmlParserDelegate* delegate) { m_Delegate = delegate; }
    // False when the document was malformed, refused or aborted.
    bool Parse();
    // From a delegate call: stops parsing with the message.
    void Abort(const std::string& message);

    ErrorKind GetErrorKind() const { return m_ErrorKind; }
    const std::string& ErrorMessage() const { return m_Error; }
    // 1-based line and position of the error.
    long ErrorLine() const { return m_ErrorLine; }
    long ErrorPosition() const { return m_ErrorPosition; }

    static constexpr const char* kDoctypeRefused = "Document type declarations are not accepted.";

    struct State;

private:
    std::string m_Owned;
    const uint8_t* m_Bytes;
    size_t m_Count;
    const char* m_ForcedEncoding = nullptr;
    XmlParserDelegate* m_Delegate = nullptr;
    State* m_State = nullptr;
    ErrorKind m_ErrorKind = ErrorKind::None;
    std::string m_Error;
    long m_ErrorLine = 0;
    long m_ErrorPosition = 0;
};

} // namespace Foundation
