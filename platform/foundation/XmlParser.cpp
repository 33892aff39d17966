#include "platform/foundation/XmlParser.h"

#include <expat.h>

#include <memory>

namespace Foundation
{
namespace
{

struct SaxState
{
    XML_Parser parser = nullptr;
    XmlParserDelegate* delegate = nullptr;
    std::string error;
    int errorLine = 0;
    bool failed = false;
};

void FailSax(SaxState& state, const std::string& message)
{
    if (state.failed)
        return;
    state.failed = true;
    state.error = message;
    state.errorLine = static_cast<int>(XML_GetCurrentLineNumber(state.parser));
    XML_StopParser(state.parser, XML_FALSE);
}

// Callbacks run inside expat's C frames: nothing may unwind through them.
template <class Body> void GuardedSax(void* data, Body&& body)
{
    auto& state = *static_cast<SaxState*>(data);
    if (state.failed || state.delegate == nullptr)
        return;
    try
    {
        body(*state.delegate);
    }
    catch (...)
    {
        FailSax(state, "Internal error");
    }
}

void OnSaxStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    GuardedSax(data,
               [&](XmlParserDelegate& delegate)
               {
                   std::map<std::string, std::string> map;
                   for (int i = 0; attributes[i] != nullptr; i += 2)
                       map.emplace(attributes[i], attributes[i + 1]);
                   delegate.DidStartElement(name, map);
               });
}

void OnSaxEnd(void* data, const XML_Char* name)
{
    GuardedSax(data, [&](XmlParserDelegate& delegate) { delegate.DidEndElement(name); });
}

void OnSaxText(void* data, const XML_Char* text, int length)
{
    GuardedSax(data,
               [&](XmlParserDelegate& delegate) { delegate.FoundCharacters(std::string(text, static_cast<size_t>(length))); });
}

void OnSaxDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    FailSax(*static_cast<SaxState*>(data), XmlParser::kDoctypeRefused);
}

void OnSaxEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                 const XML_Char*, const XML_Char*)
{
    FailSax(*static_cast<SaxState*>(data), XmlParser::kDoctypeRefused);
}

} // namespace

XmlParser::XmlParser(const std::string& bytes) : m_Bytes(bytes) {}

bool XmlParser::Parse()
{
    m_Error.clear();
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser)
    {
        m_Error = "Out of memory";
        return false;
    }
    SaxState state;
    state.parser = parser.get();
    state.delegate = m_Delegate;
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, &OnSaxStart, &OnSaxEnd);
    XML_SetCharacterDataHandler(state.parser, &OnSaxText);
    XML_SetStartDoctypeDeclHandler(state.parser, &OnSaxDoctype);
    XML_SetEntityDeclHandler(state.parser, &OnSaxEntity);
    XML_SetParamEntityParsing(state.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    const XML_Status status =
        XML_Parse(state.parser, m_Bytes.data(), static_cast<int>(m_Bytes.size()), XML_TRUE);
    if (!state.failed && status != XML_STATUS_OK)
    {
        state.failed = true;
        state.error = XML_ErrorString(XML_GetErrorCode(state.parser));
        state.errorLine = static_cast<int>(XML_GetCurrentLineNumber(state.parser));
    }
    if (state.failed)
    {
        m_Error = state.error;
        if (m_Delegate != nullptr)
            m_Delegate->ParseErrorOccurred(state.error, state.errorLine);
        return false;
    }
    return true;
}

} // namespace Foundation
