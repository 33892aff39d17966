/*
 * Runs a byte buffer through expat and passes elements and text to a delegate as they are met.
 * Parse puts a State on its stack, which the expat callbacks get as user data and Abort reaches
 * through m_State. Failures met during the run are recorded in that State, and Parse copies them
 * to the parser's members once expat has returned. A document type or entity declaration ends the
 * parse.
 */
#include "platform/foundation/XmlParser.h"

#include <expat.h>

#include <algorithm>
#include <memory>

namespace Foundation
{

// Lives for one Parse call; a kind other than None means the parse has already failed.
struct XmlParser::State
{
    XML_Parser parser = nullptr;
    XmlParserDelegate* delegate = nullptr;
    ErrorKind kind = ErrorKind::None;
    std::string error;
    long line = 0;
    long position = 0;
};

namespace
{

void FailSax(XmlParser::State& state, XmlParser::ErrorKind kind, const std::string& message)
{
    // The first failure wins, so a later one cannot replace its message or position.
    if (state.kind != XmlParser::ErrorKind::None)
        return;
    state.kind = kind;
    state.error = message;
    state.line = static_cast<long>(XML_GetCurrentLineNumber(state.parser));
    // expat counts columns from 0 and lines from 1; adding 1 makes both start at 1.
    state.position = static_cast<long>(XML_GetCurrentColumnNumber(state.parser)) + 1;
    // XML_FALSE makes the stop final: the running XML_Parse returns an error, which ends the loop
    // in Parse.
    XML_StopParser(state.parser, XML_FALSE);
}

// Callbacks run inside expat's C frames: nothing may unwind through them.
template <class Body> void GuardedSax(void* data, Body&& body)
{
    auto& state = *static_cast<XmlParser::State*>(data);
    // expat may still deliver a callback after being stopped, such as the end of an empty element;
    // the delegate must not hear it.
    if (state.kind != XmlParser::ErrorKind::None || state.delegate == nullptr)
        return;
    try
    {
        body(*state.delegate);
    }
    catch (...)
    {
        FailSax(state, XmlParser::ErrorKind::Aborted, "Internal error");
    }
}

void OnSaxStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    GuardedSax(data,
               [&](XmlParserDelegate& delegate)
               {
                   XmlAttributes list;
                   // Names and values alternate, ended by a null: {"id", "7", null} gives one
                   // pair.
                   for (int i = 0; attributes[i] != nullptr; i += 2)
                       list.emplace_back(attributes[i], attributes[i + 1]);
                   delegate.DidStartElement(name, list);
               });
}

void OnSaxEnd(void* data, const XML_Char* name)
{
    GuardedSax(data, [&](XmlParserDelegate& delegate) { delegate.DidEndElement(name); });
}

void OnSaxText(void* data, const XML_Char* text, int length)
{
    // The text has no terminating NUL, so the length is needed. One run of text may arrive in
    // several calls.
    GuardedSax(data, [&](XmlParserDelegate& delegate)
               { delegate.FoundCharacters(std::string(text, static_cast<size_t>(length))); });
}

void OnSaxDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    // Stopping at the start of the declaration keeps entities from being defined and later
    // expanded.
    FailSax(*static_cast<XmlParser::State*>(data), XmlParser::ErrorKind::Refused, XmlParser::kDoctypeRefused);
}

void OnSaxEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                 const XML_Char*, const XML_Char*)
{
    FailSax(*static_cast<XmlParser::State*>(data), XmlParser::ErrorKind::Refused, XmlParser::kDoctypeRefused);
}

} // namespace

const std::string* FindXmlAttribute(const XmlAttributes& attributes, const std::string& name)
{
    // The result points into the list and lasts only as long as it does; null means absent, unlike
    // a pointer to "".
    for (const auto& attribute : attributes)
        if (attribute.first == name)
            return &attribute.second;
    return nullptr;
}

XmlParser::XmlParser(const std::string& bytes)
    : m_Owned(bytes), m_Bytes(reinterpret_cast<const uint8_t*>(m_Owned.data())), m_Count(m_Owned.size())
{
}

// The bytes are not copied here and must outlive Parse. A null encoding leaves the choice to the
// document.
XmlParser::XmlParser(const uint8_t* bytes, size_t count, const char* forcedEncoding)
    : m_Bytes(bytes), m_Count(count), m_ForcedEncoding(forcedEncoding)
{
}

void XmlParser::Abort(const std::string& message)
{
    // Works only from within a delegate callback during the parse; at other times m_State is null
    // and nothing happens.
    if (m_State != nullptr)
        FailSax(*m_State, ErrorKind::Aborted, message);
}

bool XmlParser::Parse()
{
    m_ErrorKind = ErrorKind::None;
    m_Error.clear();
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(m_ForcedEncoding),
                                                                         &XML_ParserFree);
    if (!parser)
    {
        m_ErrorKind = ErrorKind::Aborted;
        m_Error = "Out of memory";
        return false;
    }
    State state;
    state.parser = parser.get();
    state.delegate = m_Delegate;
    m_State = &state;
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, &OnSaxStart, &OnSaxEnd);
    XML_SetCharacterDataHandler(state.parser, &OnSaxText);
    XML_SetStartDoctypeDeclHandler(state.parser, &OnSaxDoctype);
    XML_SetEntityDeclHandler(state.parser, &OnSaxEntity);
    XML_SetParamEntityParsing(state.parser, XML_PARAM_ENTITY_PARSING_NEVER);

    // expat takes int lengths: feed large inputs in pieces.
    constexpr size_t kPiece = 1u << 30;
    XML_Status status = XML_STATUS_OK;
    size_t offset = 0;
    // The body runs once even for empty input, so expat gets its final call and reports the
    // missing root element. With 2.5 GiB the pieces are 1, 1 and 0.5 GiB, and only the third is
    // marked last.
    do
    {
        const size_t piece = std::min(kPiece, m_Count - offset);
        const bool last = offset + piece == m_Count;
        status = XML_Parse(state.parser, reinterpret_cast<const char*>(m_Bytes) + offset, static_cast<int>(piece),
                           last ? XML_TRUE : XML_FALSE);
        offset += piece;
    } while (status == XML_STATUS_OK && offset < m_Count);
    // Cleared before the delegate hears of the error, as the State dies with this call.
    m_State = nullptr;

    // Only expat's own errors are filled in here; a refusal or abort also gives a bad status but
    // keeps its own message.
    if (state.kind == ErrorKind::None && status != XML_STATUS_OK)
    {
        state.kind = ErrorKind::Malformed;
        state.error = XML_ErrorString(XML_GetErrorCode(state.parser));
        state.line = static_cast<long>(XML_GetCurrentLineNumber(state.parser));
        state.position = static_cast<long>(XML_GetCurrentColumnNumber(state.parser)) + 1;
    }
    if (state.kind == ErrorKind::None)
        return true;
    m_ErrorKind = state.kind;
    m_Error = state.error;
    m_ErrorLine = state.line;
    m_ErrorPosition = state.position;
    if (m_Delegate != nullptr)
        m_Delegate->ParseErrorOccurred(m_Error, static_cast<int>(m_ErrorLine));
    return false;
}

} // namespace Foundation
