/*
 * Builds a tree of managed nodes from XML bytes and answers queries on it. Load and LoadXml both
 * end in LoadBytes, which runs the parser with a TreeBuilder as its delegate over a fresh
 * document. The builder keeps a stack of open elements and a text buffer, and attaches each node
 * to the element on top. When the parse succeeds, the new children are moved into the target
 * document; when it fails, an exception with the line and position is raised and the old content
 * stays.
 */
#include "platform/runtime/XmlDocument.h"

#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"

#include "platform/foundation/XmlParser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace System::Xml
{
namespace
{
// Stands in for the parser's own message when it refuses the document.
constexpr const char* kDoctypeRefused = "DTD is prohibited in this XML document.";

// Only elements and the document get a child list. For text and attributes m_Children stays null,
// which is why the readers below test it.
template <class N> N* MakeNode(XmlNodeType type, String* name)
{
    N* node = Managed::New<N>();
    node->m_NodeType = type;
    node->m_Name = name;
    if (type == XmlNodeType::Element || type == XmlNodeType::Document)
        node->m_Children = NodeList::New();
    return node;
}

// Builds the tree from the shared XML reader's calls. The nodes are reachable from the
// document being built, which the parsing frame holds, so the native stack of open elements
// needs no roots.
class TreeBuilder : public Foundation::XmlParserDelegate
{
public:
    TreeBuilder(Foundation::XmlParser& parser, XmlDocument* building) : m_Parser(parser), m_Building(building) {}

    void DidStartElement(const std::string& name, const Foundation::XmlAttributes& attributes) override
    {
        Guarded(
            [&]
            {
                // Text gathered so far belongs before this element. For <a>x<b/>y</a> this puts x
                // under a ahead of b, and y is added when a ends.
                FlushText();
                XmlElement* element = MakeNode<XmlElement>(XmlNodeType::Element, Managed::NewString(name.c_str()));
                XmlAttributeCollection* collection = Managed::New<XmlAttributeCollection>();
                collection->m_Attributes = AttributeList::New();
                element->m_Attributes = collection;
                // An attribute knows its element as parent but is kept out of the element's
                // children, so walks over the children and InnerText don't meet it.
                for (const auto& [attributeName, value] : attributes)
                {
                    XmlAttribute* attribute =
                        MakeNode<XmlAttribute>(XmlNodeType::Attribute, Managed::NewString(attributeName.c_str()));
                    attribute->m_Value = Managed::NewString(value.c_str());
                    attribute->m_Parent = element;
                    collection->m_Attributes->Add(attribute);
                }
                // The first element has no open parent and goes under the document itself. It is
                // appended before being pushed, so whatever is on the stack is already reachable
                // from the tree.
                AppendChild(m_Open.empty() ? m_Building : m_Open.back(), element);
                m_Open.push_back(element);
            });
    }

    void DidEndElement(const std::string&) override
    {
        Guarded(
            [&]
            {
                // Must come before the pop, or the closing element's last text would go to its
                // parent.
                FlushText();
                m_Open.pop_back();
            });
    }

    void FoundCharacters(const std::string& text) override
    {
        // Only collected here, so text that arrives in several pieces still becomes one node.
        Guarded([&] { m_Text += text; });
    }

private:
    // Runs a callback's body and turns an exception into an abort of the parse, so none travels up
    // through the parser that made the call.
    template <class Body> void Guarded(Body&& body)
    {
        try
        {
            body();
        }
        catch (...)
        {
            m_Parser.Abort("Out of memory while reading the document.");
        }
    }

    static void AppendChild(XmlNode* parent, XmlNode* child)
    {
        // Both links are set together, so a child's parent is the node whose list holds it.
        child->m_Parent = parent;
        parent->m_Children->Add(child);
    }

    void FlushText()
    {
        if (m_Text.empty())
            return;
        // Text of white space alone, such as indentation, makes no node, nor does text outside the
        // root element. Other text is kept whole, with its outer spaces: " hi " stays " hi ".
        const bool white = m_Text.find_first_not_of(" \t\r\n") == std::string::npos;
        if (!white && !m_Open.empty())
        {
            XmlText* node = MakeNode<XmlText>(XmlNodeType::Text, Managed::NewString("#text"));
            node->m_Value = Managed::NewString(m_Text.data(), m_Text.size());
            AppendChild(m_Open.back(), node);
        }
        m_Text.clear();
    }

    Foundation::XmlParser& m_Parser;
    // Held here as a plain pointer; the frame of LoadBytes keeps the document alive.
    XmlDocument* m_Building;
    // Open elements from the root down; the last one receives new nodes.
    std::vector<XmlNode*> m_Open;
    std::string m_Text;
};

// Depth first with a stack of its own: a user-edited file may nest deeper than the C++
// stack allows. The nodes stay reachable from the tree while they are on it.
void CollectText(XmlNode* root, std::u16string& out)
{
    std::vector<XmlNode*> pending{root};
    while (!pending.empty())
    {
        XmlNode* node = pending.back();
        pending.pop_back();
        // Attributes are not in child lists, so one is met here only as the root, when InnerText
        // is asked of the attribute itself.
        if (node->m_NodeType == XmlNodeType::Text || node->m_NodeType == XmlNodeType::Attribute)
        {
            if (node->m_Value != nullptr)
                out.append(node->m_Value->Chars(), static_cast<size_t>(node->m_Value->Length()));
            continue;
        }
        if (node->m_Children == nullptr)
            continue;
        // Pushed last to first, because the stack returns them reversed: children x, b, y are
        // pushed as y, b, x and visited in document order.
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
    // An index out of range gives null instead of raising.
    return index >= 0 && index < get_Count() ? m_Nodes->get_Item(index) : nullptr;
}

int32_t XmlAttributeCollection::get_Count()
{
    return m_Attributes->get_Count();
}

XmlAttribute* XmlAttributeCollection::get_ItemOf(String* name)
{
    // Compares the full name, prefix included, and returns the first match.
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
    // Ends at the last colon, or -1 without one. "a:b" has it at 1, so one unit from index 2 is
    // copied; a name without a colon is returned as the same string object.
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
    // Shares the node's list instead of copying it. After a new load the document has another
    // list, and a view taken before still shows the old nodes.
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
    // A missing attribute reads as the empty string, like one with an empty value; HasAttribute
    // tells them apart.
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
        // Read may return less than the chunk, so only 0 ends the loop. Reading starts at the
        // stream's current position, and the stream is left open.
        const int32_t got = input->Read(chunk, 0, chunk->Length());
        if (got <= 0)
            break;
        bytes->WriteBytes(chunk->Data(), static_cast<size_t>(got));
    }
    // The buffer is usually longer than the data, so the stream's length is passed as the count.
    // No encoding is forced here.
    LoadBytes(bytes->GetBuffer()->Data(), static_cast<size_t>(bytes->m_Length), nullptr);
}

void XmlDocument::LoadXml(String* xml)
{
    if (xml == nullptr)
        Managed::RaiseArgumentNull("xml");
    const std::string bytes = Managed::ToUtf8(xml);
    // The bytes were just converted to UTF-8, so that encoding is forced whatever the declaration
    // in the text names.
    LoadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "UTF-8");
}

void XmlDocument::LoadBytes(const uint8_t* bytes, size_t count, const char* forcedEncoding)
{
    // Parsed into a separate document, so a failure halfway leaves this one as it was.
    XmlDocument* building = XmlDocument::New();
    Foundation::XmlParser parser(bytes, count, forcedEncoding);
    TreeBuilder builder(parser, building);
    parser.SetDelegate(&builder);
    if (!parser.Parse())
    {
        if (parser.GetErrorKind() == Foundation::XmlParser::ErrorKind::Aborted &&
            parser.ErrorMessage() == "Out of memory")
            Managed::RaiseStandard(Managed::StandardException::OutOfMemory);
        const long line = parser.ErrorLine();
        const long position = parser.ErrorPosition();
        std::string message = parser.GetErrorKind() == Foundation::XmlParser::ErrorKind::Refused
                                  ? std::string(kDoctypeRefused)
                                  : parser.ErrorMessage();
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
    m_Children = building->m_Children;
    // The top nodes still name the temporary document as their parent and are pointed at this one;
    // deeper nodes have elements as parents and need no change.
    for (XmlNode* child : *m_Children)
        child->m_Parent = this;
}
} // namespace System::Xml
