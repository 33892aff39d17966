#include "source/talmor/ads/VastParser.h"

#include "Basalt/source/lang/Log.h"

#include <cstdint>

namespace bml
{
namespace ads
{
namespace
{

// The length of the white space or line break (Unicode's space separators, line and
// paragraph separators, tab to carriage return and next line) that starts at, or ends
// just before, the given offset of the UTF-8 text; 0 when there is none.
size_t spaceAt(const std::string& text, size_t at, bool backwards)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t length = 1; length <= 3; ++length)
    {
        if (backwards ? at < length : at + length > text.size())
            break;
        const size_t first = backwards ? at - length : at;
        uint32_t c = 0;
        if (length == 1)
            c = byte(first);
        else if (length == 2 && (byte(first) & 0xE0) == 0xC0 && (byte(first + 1) & 0xC0) == 0x80)
            c = (byte(first) & 0x1Fu) << 6 | (byte(first + 1) & 0x3Fu);
        else if (length == 3 && (byte(first) & 0xF0) == 0xE0 && (byte(first + 1) & 0xC0) == 0x80 &&
                 (byte(first + 2) & 0xC0) == 0x80)
            c = (byte(first) & 0x0Fu) << 12 | (byte(first + 1) & 0x3Fu) << 6 | (byte(first + 2) & 0x3Fu);
        else
            continue;
        const bool space = c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
                           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
                           c == 0x3000;
        // A one-byte look at a multi-byte sequence is no character of its own.
        if (length == 1 && c >= 0x80)
            continue;
        return space ? length : 0;
    }
    return 0;
}

std::string trimmed(const std::string& text)
{
    size_t first = 0;
    while (const size_t length = spaceAt(text, first, false))
        first += length;
    size_t last = text.size();
    while (last > first)
    {
        const size_t length = spaceAt(text, last, true);
        if (length == 0)
            break;
        last -= length;
    }
    return text.substr(first, last - first);
}

// The names the parser records elements under: a tracking event may not take one, or a
// document could forge a media file, a wrapper's next address or a click-through with it.
bool isRecordedName(const std::string& name)
{
    for (const char* recorded : {"Impression", "Error", "VASTAdTagURI", "ClickThrough", "ClickTracking", "MediaFile",
                                 "type", "delivery"})
        if (name == recorded)
            return true;
    return false;
}

} // namespace

VastParser::VastParser(const std::string& document) : m_Parser(document)
{
    m_Value.reserve(128);
    m_Parser.SetDelegate(this);
}

VastParser::Result VastParser::parse()
{
    m_Parser.Parse();
    return m_Result;
}

bool VastParser::isVideoTypeSupported(const std::string& mimeType)
{
    return mimeType == "video/mp4" || mimeType == "video/m4v" || mimeType == "video/quicktime";
}

void VastParser::DidStartElement(const std::string& name, const Foundation::XmlAttributes& attributes)
{
    if (!m_IsWrapper && name == "Wrapper")
        m_IsWrapper = true;
    bool hasKey = false;
    std::string key;
    if (name == "Impression" || name == "Error" || (name == "VASTAdTagURI" && m_IsWrapper))
    {
        hasKey = true;
        key = name;
    }
    else if (name == "Creative")
        m_IsCreative = true;
    if (m_IsCreative && name == "Linear")
        m_IsLinearCreative = true;
    if (m_IsLinearCreative)
    {
        if (name == "ClickThrough" || name == "ClickTracking")
        {
            hasKey = true;
            key = name;
        }
        else if (name == "MediaFile" && !m_IsWrapper)
        {
            const std::string* type = Foundation::FindXmlAttribute(attributes, "type");
            if (type != nullptr && isVideoTypeSupported(*type))
            {
                m_Result.emplace("type", *type);
                // A file without a delivery attribute records an empty delivery.
                const std::string* delivery = Foundation::FindXmlAttribute(attributes, "delivery");
                m_Result.emplace("delivery", delivery != nullptr ? *delivery : std::string());
                hasKey = true;
                key = "MediaFile";
            }
        }
        else if (name == "Tracking")
        {
            const std::string* event = Foundation::FindXmlAttribute(attributes, "event");
            if (event != nullptr && !isRecordedName(*event))
            {
                hasKey = true;
                key = *event;
            }
        }
    }
    if (hasKey)
    {
        m_Key = key;
        m_HasKey = true;
        m_StoringChars = true;
    }
}

void VastParser::FoundCharacters(const std::string& text)
{
    if (m_StoringChars)
        m_Value += text;
}

void VastParser::DidEndElement(const std::string& name)
{
    if (m_HasKey && !m_Key.empty())
    {
        const std::string value = trimmed(m_Value);
        if (!value.empty())
            m_Result.emplace(m_Key, value);
    }
    m_Key.clear();
    m_HasKey = false;
    m_Value.clear();
    m_StoringChars = false;
    if (m_IsCreative && name == "Linear")
        m_IsLinearCreative = false;
    else if (name == "Creative")
        m_IsCreative = false;
}

void VastParser::ParseErrorOccurred(const std::string& message, int line)
{
    lang::log::log("Ads/VastParser", "source/talmor/ads/VastParser", __func__, line, lang::log::LEVEL_WARNING,
                   "Parse error: %s", message.c_str());
}

} // namespace ads
} // namespace bml
