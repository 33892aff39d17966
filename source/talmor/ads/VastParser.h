#pragma once
// Reads one VAST document into a flat multimap from element name to text: impressions,
// errors, the wrapper's ad tag URI, the linear creative's click-through, click tracking,
// tracking events (under their event name, unless it is one of these names: such an event
// is dropped) and its supported media files (with their "type" and "delivery" first).
// Texts are trimmed of Unicode white space and line breaks; empty ones are dropped.
// Character data in CDATA sections counts like any other text. A malformed document gives
// what was read before the damage. One thread per parser.

#include "platform/foundation/XmlParser.h"

#include <map>
#include <string>

namespace bml
{
namespace ads
{

class VastParser : private Foundation::XmlParserDelegate
{
public:
    using Result = std::multimap<std::string, std::string>;

    explicit VastParser(const std::string& document);
    Result parse();

    static bool isVideoTypeSupported(const std::string& mimeType);

private:
    void DidStartElement(const std::string& name, const Foundation::XmlAttributes& attributes) override;
    void FoundCharacters(const std::string& text) override;
    void DidEndElement(const std::string& name) override;
    void ParseErrorOccurred(const std::string& message, int line) override;

    Foundation::XmlParser m_Parser;
    std::string m_Key;
    bool m_HasKey = false;
    std::string m_Value;
    bool m_StoringChars = false;
    bool m_IsCreative = false;
    bool m_IsLinearCreative = false;
    bool m_IsWrapper = false;
    Result m_Result;
};

} // namespace ads

// The parser under its platform class name.
using QLNVastParser = ads::VastParser;
} // namespace bml
