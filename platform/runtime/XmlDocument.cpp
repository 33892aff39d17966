#include "platform/runtime/XmlDocument.h"

#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace System::Xml
{
namespace
{
constexpr const char* kDoctypeRefused = "DTD is prohibited in this XML document.";

template <class N> N* MakeNode(XmlNodeType type, String* name)
{
    N* node = Managed::New<N>();
    node->m_NodeType = type;
    node->m_Name = name;
    if (type == XmlNodeType::Element || type == XmlNodeType::Document)
        node->m_Children = NodeList::New();
    return node;
}

// What the expat callbacks share. The nodes are reachable from the document being built,
// which the parsing frame holds, so the native stack of open elements needs no roots.
struct ParseState
{
    XML_Parser parser = nullptr;
    XmlDocument* building = nullptr;
    std::vector<XmlNode*> open;
    std::string text;
    std::string error;
    bool failed = false;
};

void Fail(ParseState& state, const char* message)
{
    if (!state.failed)
    {
        state.failed = true;
        state.error = message;
        XML_StopParser(state.parser, XML_FALSE);
    }
}

void AppendChild(XmlNode* parent, XmlNode* child)
{
    child->m_Parent = parent;
    parent->m_Children->Add(child);
}

void FlushText(ParseState& state)
{
    if (state.text.empty())
        return;
    const bool white = state.text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!white && !state.open.empty())
    {
        XmlText* node = MakeNode<XmlText>(XmlNodeType::Text, Managed::NewString("#text"));
        node->m_Value = Managed::NewString(state.text.data(), state.text.size());
        AppendChild(state.open.back(), node);
    }
    state.text.clear();
}

// Callbacks run inside expat's C frames: nothing may unwind through them.
template <class Body> void Guarded(void* data, Body&& body)
{
    auto& state = *static_cast<ParseState*>(data);
    if (state.failed)
        return;
    try
    {
        body(state);
    }
    catch (...)
    {
        Fail(state, "Out of memory while reading the document.");
    }
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Guarded(data,
            [&](ParseState& state)
            {
                FlushText(state);
                XmlElement* element = MakeNode<XmlElement>(XmlNodeType::Element, Managed::NewString(name));
                XmlAttributeCollection* collection = Managed::New<XmlAttributeCollection>();
                collection->m_Attributes = AttributeList::New();
                element->m_Attributes = collection;
                for (int i = 0; attributes[i] != nullptr; i += 2)
                {
                    XmlAttribute* attribute =
                        MakeNode<XmlAttribute>(XmlNodeType::Attribute, Managed::NewString(attributes[i]));
                    attribute->m_Value = Managed::NewString(attributes[i + 1]);
                    attribute->m_Parent = element;
                    collection->m_Attributes->Add(attribute);
                }
                AppendChild(state.open.empty() ? state.building : state.open.back(), element);
                state.open.push_back(element);
            });
}

void OnEnd(void* data, const XML_Char*)
{
    Guarded(data,
            [&](ParseState& state)
            {
                FlushText(state);
                state.open.pop_back();
            });
}

void OnText(void* data, const XML_Char* text, int length)
{
    Guarded(data, [&](ParseState& state) { state.text.append(text, static_cast<size_t>(length)); });
}

void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    Fail(*static_cast<ParseState*>(data), kDoctypeRefused);
}

void OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                         const XML_Char*, const XML_Char*)
{
    Fail(*static_cast<ParseState*>(data), kDoctypeRefused);
}

// Depth first with a stack of its own: a user-edited file may nest deeper than the C++
// stack allows. The nodes stay reachable from the tree while they are on it.
void CollectText(XmlNode* root, std::u16string& out)
{
    std::vector<XmlNode*> pending{root};
    while (!pending.empty())
    {
        XmlNode* node = pending.back();
        pending.pop_back();
        if (node->m_NodeType == XmlNodeType::Text || node->m_NodeType == XmlNodeType::Attribute)
        {
            if (node->m_Value != nullptr)
                out.append(node->m_Value->Chars(), static_cast<size_t>(node->m_Value->Length()));
            continue;
        }
        if (node->m_Children == nullptr)
            continue;
        for (int32_t i = node->m_Children->get_Count() - 1; i >= 0; --i)
            pending.push_back(node->m_Children->get_Item(i));
    }
}
} // namespace

int32_t XmlNodeList::get_Count()
{
    return m_Nodes != nullptr ? m_Nodes->get_Count() : 0;
}

XmlNode* XmlNodeList::Item(int32_t index)
{
    return index >= 0 && index < get_Count() ? m_Nodes->get_Item(index) : nullptr;
}

int32_t XmlAttributeCollection::get_Count()
{
    return m_Attributes->get_Count();
}

XmlAttribute* XmlAttributeCollection::get_ItemOf(String* name)
{
    for (XmlAttribute* attribute : *m_Attributes)
        if (Managed::StringEquals(attribute->m_Name, name))
            return attribute;
    return nullptr;
}

XmlAttribute* XmlAttributeCollection::get_ItemOf(int32_t index)
{
    return index >= 0 && index < get_Count() ? m_Attributes->get_Item(index) : nullptr;
}

String* XmlNode::get_LocalName()
{
    if (m_Name == nullptr)
        return nullptr;
    int32_t colon = -1;
    for (int32_t i = 0; i < m_Name->Length(); ++i)
        if (m_Name->Chars()[i] == ':')
            colon = i;
    return colon < 0 ? m_Name : Managed::NewStringUtf16(m_Name->Chars() + colon + 1, m_Name->Length() - colon - 1);
}

String* XmlNode::get_InnerText()
{
    std::u16string text;
    CollectText(this, text);
    return Managed::NewStringUtf16(text.data(), static_cast<int32_t>(text.size()));
}

XmlNodeList* XmlNode::get_ChildNodes()
{
    XmlNodeList* list = Managed::New<XmlNodeList>();
    list->m_Nodes = m_Children;
    return list;
}

XmlNode* XmlNode::get_FirstChild()
{
    return m_Children != nullptr && m_Children->get_Count() > 0 ? m_Children->get_Item(0) : nullptr;
}

bool XmlNode::get_HasChildNodes()
{
    return m_Children != nullptr && m_Children->get_Count() > 0;
}

String* XmlElement::GetAttribute(String* name)
{
    XmlAttribute* attribute = m_Attributes->get_ItemOf(name);
    return attribute != nullptr ? attribute->m_Value : Managed::EmptyString();
}

bool XmlElement::HasAttribute(String* name)
{
    return m_Attributes->get_ItemOf(name) != nullptr;
}

XmlDocument* XmlDocument::New()
{
    return MakeNode<XmlDocument>(XmlNodeType::Document, Managed::NewString("#document"));
}

XmlElement* XmlDocument::get_DocumentElement()
{
    for (XmlNode* child : *m_Children)
        if (child->m_NodeType == XmlNodeType::Element)
            return static_cast<XmlElement*>(child);
    return nullptr;
}

void XmlDocument::Load(IO::Stream* input)
{
    if (input == nullptr)
        Managed::RaiseArgumentNull("inStream");
    IO::MemoryStream* bytes = IO::MemoryStream::New();
    ByteArray* chunk = ByteArray::New(65536);
    for (;;)
    {
        const int32_t got = input->Read(chunk, 0, chunk->Length());
        if (got <= 0)
            break;
        bytes->WriteBytes(chunk->Data(), static_cast<size_t>(got));
    }
    LoadBytes(bytes->GetBuffer()->Data(), static_cast<size_t>(bytes->m_Length), nullptr);
}

void XmlDocument::LoadXml(String* xml)
{
    if (xml == nullptr)
        Managed::RaiseArgumentNull("xml");
    const std::string bytes = Managed::ToUtf8(xml);
    LoadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "UTF-8");
}

void XmlDocument::LoadBytes(const uint8_t* bytes, size_t count, const char* forcedEncoding)
{
    ParseState state;
    state.building = XmlDocument::New();
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(forcedEncoding),
                                                                         &XML_ParserFree);
    if (parser == nullptr)
        Managed::RaiseStandard(Managed::StandardException::OutOfMemory);
    state.parser = parser.get();
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, &OnStart, &OnEnd);
    XML_SetCharacterDataHandler(state.parser, &OnText);
    XML_SetStartDoctypeDeclHandler(state.parser, &OnDoctype);
    XML_SetEntityDeclHandler(state.parser, &OnEntityDeclaration);
    XML_SetParamEntityParsing(state.parser, XML_PARAM_ENTITY_PARSING_NEVER);

    // expat takes int lengths: feed large inputs in pieces.
    constexpr size_t kPiece = 1u << 30;
    XML_Status status = XML_STATUS_OK;
    size_t offset = 0;
    do
    {
        const size_t piece = std::min(kPiece, count - offset);
        const bool last = offset + piece == count;
        status = XML_Parse(state.parser, reinterpret_cast<const char*>(bytes) + offset, static_cast<int>(piece),
                           last ? XML_TRUE : XML_FALSE);
        offset += piece;
    } while (status == XML_STATUS_OK && offset < count);

    if (status != XML_STATUS_OK || state.failed)
    {
        const long line = static_cast<long>(XML_GetCurrentLineNumber(state.parser));
        const long position = static_cast<long>(XML_GetCurrentColumnNumber(state.parser)) + 1;
        std::string message = state.failed ? state.error : XML_ErrorString(XML_GetErrorCode(state.parser));
        message += " Line " + std::to_string(line) + ", position " + std::to_string(position) + ".";
        auto* exception = static_cast<XmlException*>(Managed::NewObject(Managed::ClassOf<XmlException>()));
        if (exception == nullptr)
            Managed::RaiseStandard(Managed::StandardException::OutOfMemory);
        exception->m_Message = Managed::NewString(message.c_str());
        exception->m_LineNumber = static_cast<int32_t>(line);
        exception->m_LinePosition = static_cast<int32_t>(position);
        Managed::Raise(exception);
    }
    // Only a complete parse replaces the content.
    m_Children = state.building->m_Children;
    for (XmlNode* child : *m_Children)
        child->m_Parent = this;
}
} // namespace System::Xml
