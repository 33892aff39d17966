#pragma once
// System.Xml's tree: XmlDocument parses a whole document (libexpat) into elements,
// attributes and text. The encoding comes from the byte-order mark or the declaration
// (UTF-8 without either). Documents with a document type declaration are refused and
// only the predefined entities and character references are expanded, so a user-edited
// file cannot pull in other content. Comments, processing instructions and text of white
// space only between elements are not kept. Malformed documents raise XmlException with
// the line and position; the document is left unchanged then. One thread at a time.

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/List.h"

namespace System::Xml
{
enum class XmlNodeType : int32_t
{
    None = 0,
    Element = 1,
    Attribute = 2,
    Text = 3,
    Document = 9,
};
ZZ_ENUM(XmlNodeType);

struct XmlNode;
struct XmlAttribute;
struct XmlElement;
using NodeList = Collections::Generic::List<XmlNode*>;
using AttributeList = Collections::Generic::List<XmlAttribute*>;

// The children of a node, live.
struct XmlNodeList : Object
{
    ZZ_CLASS(XmlNodeList, Object);

public:
    ZZ_PRIVATE_FIELD(NodeList*, m_Nodes);
    int32_t get_Count();
    ZZ_METHOD(get_Count);
    // Null outside [0, Count).
    XmlNode* Item(int32_t index);
    ZZ_METHOD(Item);
};

struct XmlAttributeCollection : Object
{
    ZZ_CLASS(XmlAttributeCollection, Object);

public:
    ZZ_PRIVATE_FIELD(AttributeList*, m_Attributes);
    int32_t get_Count();
    ZZ_METHOD(get_Count);
    // The attribute of that name, or null.
    XmlAttribute* get_ItemOf(String* name);
    ZZ_METHOD_SIG(get_ItemOf, XmlAttribute*(String*));
    // Null outside [0, Count).
    XmlAttribute* get_ItemOf(int32_t index);
    ZZ_METHOD_SIG(get_ItemOf, XmlAttribute*(int32_t));
};

struct XmlNode : Object
{
    ZZ_CLASS_EX(XmlNode, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    ZZ_PRIVATE_FIELD(XmlNodeType, m_NodeType);
    ZZ_PRIVATE_FIELD(String*, m_Name);
    ZZ_PRIVATE_FIELD(String*, m_Value);
    ZZ_PRIVATE_FIELD(XmlNode*, m_Parent);
    ZZ_PRIVATE_FIELD(NodeList*, m_Children);
    ZZ_PRIVATE_FIELD(XmlAttributeCollection*, m_Attributes);

    XmlNodeType get_NodeType() { return m_NodeType; }
    ZZ_METHOD(get_NodeType);
    // The element or attribute name; "#text" and "#document" for those nodes.
    String* get_Name() { return m_Name; }
    ZZ_METHOD(get_Name);
    String* get_LocalName();
    ZZ_METHOD(get_LocalName);
    // An attribute's or a text node's value; null for elements and documents.
    String* get_Value() { return m_Value; }
    ZZ_METHOD(get_Value);
    // The text of the node and its descendants, joined.
    String* get_InnerText();
    ZZ_METHOD(get_InnerText);
    XmlNode* get_ParentNode() { return m_Parent; }
    ZZ_METHOD(get_ParentNode);
    XmlNodeList* get_ChildNodes();
    ZZ_METHOD(get_ChildNodes);
    XmlNode* get_FirstChild();
    ZZ_METHOD(get_FirstChild);
    bool get_HasChildNodes();
    ZZ_METHOD(get_HasChildNodes);
    // An element's attributes; null for other nodes.
    XmlAttributeCollection* get_Attributes() { return m_Attributes; }
    ZZ_METHOD(get_Attributes);
};

struct XmlAttribute : XmlNode
{
    ZZ_CLASS(XmlAttribute, XmlNode);
};

struct XmlText : XmlNode
{
    ZZ_CLASS(XmlText, XmlNode);
};

struct XmlElement : XmlNode
{
    ZZ_CLASS(XmlElement, XmlNode);

public:
    // The attribute's value; "" when the element has none of that name.
    String* GetAttribute(String* name);
    ZZ_METHOD(GetAttribute);
    bool HasAttribute(String* name);
    ZZ_METHOD(HasAttribute);
};

struct XmlDocument : XmlNode
{
    ZZ_CLASS(XmlDocument, XmlNode);

public:
    static XmlDocument* New();
    // The root element; null before a load.
    XmlElement* get_DocumentElement();
    ZZ_METHOD(get_DocumentElement);
    // The stream's bytes from its position to its end.
    void Load(IO::Stream* input);
    ZZ_METHOD(Load);
    // A document held as text (any encoding in its declaration is ignored).
    void LoadXml(String* xml);
    ZZ_METHOD(LoadXml);

    // Parses bytes; forcedEncoding, when not null, overrides the document's ("UTF-8").
    void LoadBytes(const uint8_t* bytes, size_t count, const char* forcedEncoding);
};
} // namespace System::Xml
