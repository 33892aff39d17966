#pragma once
// System.Xml.XmlWriter: an indented writer of our own over a stream. Settings pick the
// indent text, the line break, the encoding (UTF-8 or UTF-16, with the byte-order mark when
// the encoding's writers emit one) and whether the declaration is written. Attribute and
// text values are escaped; line breaks and tabs in attributes become character references
// so they read back unchanged. Characters XML 1.0 cannot hold raise ArgumentException.
// One thread at a time per writer.

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/List.h"

namespace System::Xml
{
struct XmlWriterSettings : Object
{
    ZZ_CLASS(XmlWriterSettings, Object);

public:
    ZZ_PRIVATE_FIELD(bool, m_Indent);
    ZZ_PRIVATE_FIELD(String*, m_IndentChars);
    ZZ_PRIVATE_FIELD(String*, m_NewLineChars);
    ZZ_PRIVATE_FIELD(Text::Encoding*, m_Encoding);
    ZZ_PRIVATE_FIELD(bool, m_OmitXmlDeclaration);

    // No indentation, two-space indent text, "\n" line breaks, UTF-8 with byte-order mark.
    static XmlWriterSettings* New();
    bool get_Indent() { return m_Indent; }
    ZZ_METHOD(get_Indent);
    void set_Indent(bool value) { m_Indent = value; }
    ZZ_METHOD(set_Indent);
    String* get_IndentChars() { return m_IndentChars; }
    ZZ_METHOD(get_IndentChars);
    void set_IndentChars(String* value);
    ZZ_METHOD(set_IndentChars);
    String* get_NewLineChars() { return m_NewLineChars; }
    ZZ_METHOD(get_NewLineChars);
    void set_NewLineChars(String* value);
    ZZ_METHOD(set_NewLineChars);
    Text::Encoding* get_Encoding() { return m_Encoding; }
    ZZ_METHOD(get_Encoding);
    void set_Encoding(Text::Encoding* value);
    ZZ_METHOD(set_Encoding);
    bool get_OmitXmlDeclaration() { return m_OmitXmlDeclaration; }
    ZZ_METHOD(get_OmitXmlDeclaration);
    void set_OmitXmlDeclaration(bool value) { m_OmitXmlDeclaration = value; }
    ZZ_METHOD(set_OmitXmlDeclaration);
};

using StringList = Collections::Generic::List<String*>;

struct XmlWriter : Object
{
    ZZ_CLASS(XmlWriter, Object);

public:
    ZZ_PRIVATE_FIELD(IO::Stream*, m_Stream);
    ZZ_PRIVATE_FIELD(XmlWriterSettings*, m_Settings);
    // Names of the open elements, outermost first.
    ZZ_PRIVATE_FIELD(StringList*, m_Open);
    // Per open element: 1 when it has child elements, 2 when it holds text.
    ZZ_PRIVATE_FIELD(ByteArray*, m_Content);
    ZZ_PRIVATE_FIELD(bool, m_InStartTag);
    ZZ_PRIVATE_FIELD(bool, m_Started);
    ZZ_PRIVATE_FIELD(bool, m_RootClosed);
    ZZ_PRIVATE_FIELD(bool, m_Closed);
    ZZ_PRIVATE_FIELD(ByteArray*, m_Pending);
    ZZ_PRIVATE_FIELD(int32_t, m_PendingLength);

    // A writer onto the stream; null settings are the defaults. The settings are copied.
    static XmlWriter* Create(IO::Stream* output, XmlWriterSettings* settings);
    ZZ_METHOD(Create);
    // The declaration (unless omitted) with the encoding's name; once, before the root.
    void WriteStartDocument();
    ZZ_METHOD(WriteStartDocument);
    // InvalidOperationException for a second root or after the document ended;
    // ArgumentException for a name that is not an XML name.
    void WriteStartElement(String* name);
    ZZ_METHOD(WriteStartElement);
    // Only directly after WriteStartElement (InvalidOperationException otherwise). A null
    // value is the empty text.
    void WriteAttributeString(String* name, String* value);
    ZZ_METHOD(WriteAttributeString);
    void WriteString(String* text);
    ZZ_METHOD(WriteString);
    // Closes the innermost element: "<a />" when it has no content.
    void WriteEndElement();
    ZZ_METHOD(WriteEndElement);
    // Closes every open element.
    void WriteEndDocument();
    ZZ_METHOD(WriteEndDocument);
    // Writes what is buffered to the stream.
    void Flush();
    ZZ_METHOD(Flush);
    // Ends the document, flushes; the stream stays open. Closing twice does nothing.
    void Close();
    ZZ_METHOD(Close);

    void Append(const char16_t* text, size_t length);
    void AppendAscii(const char* text);
};
} // namespace System::Xml
