#include "source/talmor/ads/VastParser.h"

#include "Basalt/source/lang/Log.h"

namespace bml
{
namespace ads
{
namespace
{

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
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
