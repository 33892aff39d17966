#pragma once
// System.Xml.Serialization: the XML serializer bound to a record type, driven by the
// type's metadata. Public instance fields are mapped in declaration order (bases first):
// a field marked XmlAttribute becomes an attribute; a List<T> field an element holding one
// item element per entry; any other field an element. Names come from the XmlRoot,
// XmlAttribute, XmlArray, XmlArrayItem and XmlElement attributes, else from the class and
// field names. Values: integers in decimal, booleans "true"/"false" (read also "1"/"0"),
// floats and doubles in the XML Schema forms with round-trip digits, enumerations by member
// name (or number), texts as they are; a null text or object writes nothing. Reading starts
// from a new object made by its parameterless constructor; what the document lacks keeps
// the constructor's value. One thread at a time per serializer.
//
// Names are declared next to the fields, e.g.
//   ZZ_FIELD(int32_t, x);  ZZ_XML_ATTRIBUTE("x");
//   ZZ_FIELD(UnitList*, Units);  ZZ_XML_ARRAY("UnitList");  ZZ_XML_ARRAY_ITEM("Unit");
// and on the class with ZZ_XML_ROOT("Dataset").

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/XmlWriter.h"
#include "platform/runtime/Strings.h"

#include <cstddef>

namespace System::Xml::Serialization
{
struct XmlRootAttribute : Attribute
{
    ZZ_CLASS(XmlRootAttribute, Attribute);

public:
    ZZ_PRIVATE_FIELD(String*, m_Name);
    String* get_ElementName() { return m_Name; }
    ZZ_METHOD(get_ElementName);
};

struct XmlArrayAttribute : Attribute
{
    ZZ_CLASS(XmlArrayAttribute, Attribute);

public:
    ZZ_PRIVATE_FIELD(String*, m_Name);
    String* get_ElementName() { return m_Name; }
    ZZ_METHOD(get_ElementName);
};

struct XmlArrayItemAttribute : Attribute
{
    ZZ_CLASS(XmlArrayItemAttribute, Attribute);

public:
    ZZ_PRIVATE_FIELD(String*, m_Name);
    String* get_ElementName() { return m_Name; }
    ZZ_METHOD(get_ElementName);
};

struct XmlAttributeAttribute : Attribute
{
    ZZ_CLASS(XmlAttributeAttribute, Attribute);

public:
    ZZ_PRIVATE_FIELD(String*, m_Name);
    String* get_AttributeName() { return m_Name; }
    ZZ_METHOD(get_AttributeName);
};

struct XmlElementAttribute : Attribute
{
    ZZ_CLASS(XmlElementAttribute, Attribute);

public:
    ZZ_PRIVATE_FIELD(String*, m_Name);
    String* get_ElementName() { return m_Name; }
    ZZ_METHOD(get_ElementName);
};

struct XmlIgnoreAttribute : Attribute
{
    ZZ_CLASS(XmlIgnoreAttribute, Attribute);
};

struct XmlSerializer : Object
{
    ZZ_CLASS(XmlSerializer, Object);

public:
    ZZ_PRIVATE_FIELD(Type*, m_Type);

    // ArgumentNullException for null; InvalidOperationException for a type the serializer
    // cannot map (no class, abstract, or a field of an unsupported kind).
    static XmlSerializer* New(Type* type);
    // The document with declaration, UTF-8 with byte-order mark, indented by two spaces
    // with "\n" line breaks.
    void Serialize(IO::Stream* stream, Object* value);
    ZZ_METHOD_SIG(Serialize, void(IO::Stream*, Object*));
    // Through a writer the caller set up; the writer is flushed, not closed.
    void Serialize(XmlWriter* writer, Object* value);
    ZZ_METHOD_SIG(Serialize, void(XmlWriter*, Object*));
    // A new object from the stream's document. InvalidOperationException for a document
    // that is malformed, has another root element or holds a value that does not parse
    // (the cause as the inner exception).
    Object* Deserialize(IO::Stream* stream);
    ZZ_METHOD(Deserialize);
};

// A string literal as a template argument, for the name attributes.
template <size_t N> struct XmlName
{
    char text[N];
    constexpr XmlName(const char (&value)[N])
    {
        for (size_t i = 0; i < N; ++i)
            text[i] = value[i];
    }
};

template <class A, XmlName Name> void SetXmlName(A* attribute)
{
    attribute->m_Name = Managed::NewString(Name.text);
}
} // namespace System::Xml::Serialization

#define ZZ_DETAIL_XML_NAME(Attribute_, name_)                                                                          \
    ZZ_ATTRIBUTE_INIT(::System::Xml::Serialization::Attribute_,                                                        \
                      (&::System::Xml::Serialization::SetXmlName<::System::Xml::Serialization::Attribute_, name_>))
#define ZZ_XML_ATTRIBUTE(name_) ZZ_DETAIL_XML_NAME(XmlAttributeAttribute, name_)
#define ZZ_XML_ELEMENT(name_) ZZ_DETAIL_XML_NAME(XmlElementAttribute, name_)
#define ZZ_XML_ARRAY(name_) ZZ_DETAIL_XML_NAME(XmlArrayAttribute, name_)
#define ZZ_XML_ARRAY_ITEM(name_) ZZ_DETAIL_XML_NAME(XmlArrayItemAttribute, name_)
#define ZZ_XML_IGNORE() ZZ_ATTRIBUTE(::System::Xml::Serialization::XmlIgnoreAttribute)
#define ZZ_XML_ROOT(name_)                                                                                             \
    ZZ_CLASS_ATTRIBUTE_INIT(                                                                                           \
        ::System::Xml::Serialization::XmlRootAttribute,                                                                \
        (&::System::Xml::Serialization::SetXmlName<::System::Xml::Serialization::XmlRootAttribute, name_>))
