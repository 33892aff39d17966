#pragma once
// An event-driven XML reader over expat, in the manner of the system's XML parser
// delegate: element starts with their attributes, character data (CDATA sections
// included, reported as plain text), element ends and one error report. Document type
// declarations and entity declarations are refused, so no entity is ever expanded or
// fetched. Namespaces are not processed: names arrive as written. One thread per parser.

#include <map>
#include <string>

namespace Foundation
{

class XmlParserDelegate
{
public:
    virtual ~XmlParserDelegate() = default;
    virtual void DidStartElement(const std::string& name, const std::map<std::string, std::string>& attributes) = 0;
    virtual void FoundCharacters(const std::string& text) = 0;
    virtual void DidEndElement(const std::string& name) = 0;
    // Called once when the document is malformed or refused; parsing stops after it.
    virtual void ParseErrorOccurred(const std::string& message, int line) = 0;
};

class XmlParser
{
public:
    // The bytes are copied; the delegate is not owned and must outlive Parse.
    explicit XmlParser(const std::string& bytes);

    void SetDelegate(XmlParserDelegate* delegate) { m_Delegate = delegate; }
    // False when the document was malformed or refused, or a delegate call threw (the
    // error is then reported as "Internal error").
    bool Parse();
    const std::string& ErrorMessage() const { return m_Error; }

    static constexpr const char* kDoctypeRefused = "Document type declarations are not accepted.";

private:
    std::string m_Bytes;
    XmlParserDelegate* m_Delegate = nullptr;
    std::string m_Error;
};

} // namespace Foundation
