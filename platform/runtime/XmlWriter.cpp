/*
 * Builds an XML document as encoded bytes in memory and hands them to the stream only in Flush,
 * which Close also runs. The write calls check the writer's state first, then pass their text
 * through Append, the one place where UTF-16 text becomes bytes. m_Open and m_Content work as a
 * stack with one entry per open element. A start tag stays unfinished until content or its end
 * arrives, which lets attributes follow it and lets an empty element end in " />".
 */
#include "platform/runtime/XmlWriter.h"

#include "platform/runtime/Encoding.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace System::Xml
{
namespace
{
constexpr uint8_t kHasElements = 1;
constexpr uint8_t kHasText = 2;

bool IsNameStart(char16_t c)
{
    // Judges one UTF-16 unit at a time. Each unit from U+00C0 up counts as a letter, so both
    // halves of a surrogate pair pass.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0xC0;
}

bool IsNameChar(char16_t c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
}

void CheckName(String* name)
{
    // The first character has the stricter rule: "a-1" passes, "-a" does not. Null and empty names
    // are refused too.
    bool valid = name != nullptr && name->Length() > 0 && IsNameStart(name->Chars()[0]);
    for (int32_t i = 1; valid && i < name->Length(); ++i)
        valid = IsNameChar(name->Chars()[i]);
    if (!valid)
    {
        const std::string message = "Invalid name character in '" + Managed::ToUtf8(name) + "'.";
        Managed::RaiseStandard(Managed::StandardException::Argument, message.c_str());
    }
}

// XML 1.0 characters: tab, line feed, carriage return, U+0020-U+D7FF, U+E000-U+FFFD and
// surrogate pairs.
void CheckCharacters(const String* text)
{
    const int32_t length = Managed::GetStringLength(text);
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = text->Chars()[i];
        bool valid = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
        // A high surrogate counts only together with the low one after it, and the extra step
        // skips that second half. A lone half lies outside the ranges above and stays invalid.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text->Chars()[i + 1] >= 0xDC00 &&
            text->Chars()[i + 1] <= 0xDFFF)
        {
            valid = true;
            ++i;
        }
        if (!valid)
        {
            char message[96];
            std::snprintf(message, sizeof(message), "'\\u%04X', hexadecimal value 0x%02X, is an invalid character.",
                          static_cast<unsigned>(c), static_cast<unsigned>(c));
            Managed::RaiseStandard(Managed::StandardException::Argument, message);
        }
    }
}

// Copies unchanged stretches in one piece and puts references between them. For "a<b" it appends
// "a", then "&lt;", then the tail "b". Stretches break only at ASCII characters, so a surrogate
// pair reaches the encoder whole.
void Escape(XmlWriter* writer, const String* text, bool attribute)
{
    // The whole text is checked before its first character is appended, so a refused value leaves
    // no part of itself in the buffer.
    CheckCharacters(text);
    const int32_t length = Managed::GetStringLength(text);
    int32_t run = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = text->Chars()[i];
        const char* replacement = nullptr;
        switch (c)
        {
            case '&': replacement = "&amp;"; break;
            case '<': replacement = "&lt;"; break;
            case '>': replacement = "&gt;"; break;
            case '"': replacement = attribute ? "&quot;" : nullptr; break;
            case '\n': replacement = attribute ? "&#xA;" : nullptr; break;
            // Escaped in text as well as in attributes, because an XML parser turns a literal
            // carriage return into a line feed.
            case '\r': replacement = "&#xD;"; break;
            case '\t': replacement = attribute ? "&#x9;" : nullptr; break;
            default: break;
        }
        if (replacement == nullptr)
            continue;
        writer->Append(text->Chars() + run, static_cast<size_t>(i - run));
        writer->AppendAscii(replacement);
        run = i + 1;
    }
    writer->Append(text->Chars() + run, static_cast<size_t>(length - run));
}

void AppendString(XmlWriter* writer, const String* text)
{
    writer->Append(text->Chars(), static_cast<size_t>(text->Length()));
}

void NewLineAndIndent(XmlWriter* writer, int32_t depth)
{
    // With indenting off, not even the line break is written. At depth 2 with the default texts
    // the output is "\n" and four spaces.
    XmlWriterSettings* settings = writer->m_Settings;
    if (!settings->m_Indent)
        return;
    AppendString(writer, settings->m_NewLineChars);
    for (int32_t i = 0; i < depth; ++i)
        AppendString(writer, settings->m_IndentChars);
}

// Has to run before anything is written inside the element. While m_InStartTag is set, the buffer
// still ends within the tag.
void CloseStartTag(XmlWriter* writer)
{
    if (writer->m_InStartTag)
    {
        writer->AppendAscii(">");
        writer->m_InStartTag = false;
    }
}

void CheckOpen(XmlWriter* writer)
{
    if (writer->m_Closed)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "The Writer is closed.");
}
} // namespace

XmlWriterSettings* XmlWriterSettings::New()
{
    // m_Indent and m_OmitXmlDeclaration are not assigned, so they keep the false that a new object
    // starts with.
    XmlWriterSettings* settings = Managed::New<XmlWriterSettings>();
    settings->m_IndentChars = Managed::NewString("  ");
    settings->m_NewLineChars = Managed::NewString("\n");
    settings->m_Encoding = Text::Encoding::get_UTF8();
    return settings;
}

void XmlWriterSettings::set_IndentChars(String* value)
{
    // Refusing null here lets the writer use the text without checking it each time.
    if (value == nullptr)
        Managed::RaiseArgumentNull("value");
    m_IndentChars = value;
}

void XmlWriterSettings::set_NewLineChars(String* value)
{
    if (value == nullptr)
        Managed::RaiseArgumentNull("value");
    m_NewLineChars = value;
}

void XmlWriterSettings::set_Encoding(Text::Encoding* value)
{
    if (value == nullptr)
        Managed::RaiseArgumentNull("value");
    m_Encoding = value;
}

XmlWriter* XmlWriter::Create(IO::Stream* output, XmlWriterSettings* settings)
{
    if (output == nullptr)
        Managed::RaiseArgumentNull("output");
    // The writer works on its own copy, so changing the caller's settings later does not alter a
    // document already begun.
    XmlWriterSettings* copy = XmlWriterSettings::New();
    if (settings != nullptr)
    {
        copy->m_Indent = settings->m_Indent;
        copy->m_IndentChars = settings->m_IndentChars;
        copy->m_NewLineChars = settings->m_NewLineChars;
        copy->m_Encoding = settings->m_Encoding;
        copy->m_OmitXmlDeclaration = settings->m_OmitXmlDeclaration;
    }
    XmlWriter* writer = Managed::New<XmlWriter>();
    writer->m_Stream = output;
    writer->m_Settings = copy;
    writer->m_Open = StringList::New();
    writer->m_Content = ByteArray::New(16);
    writer->m_Pending = ByteArray::New(1024);
    // The byte-order mark goes first when the encoding's writers emit one.
    const Text::Encoding* encoding = copy->m_Encoding;
    const size_t preamble = encoding->PreambleLength();
    std::memcpy(writer->m_Pending->Data(), encoding->PreambleBytes(), preamble);
    // The mark counts as pending output, so it reaches the stream with the first Flush even if no
    // element was written.
    writer->m_PendingLength = static_cast<int32_t>(preamble);
    return writer;
}

void XmlWriter::Append(const char16_t* text, size_t length)
{
    if (length == 0)
        return;
    // Encode through a managed string of the text only when it is not plain ASCII in UTF-8;
    // plain ASCII goes straight into the pending bytes (the game's saves are written so).
    std::string bytes;
    bool ascii = false;
    if (m_Settings->m_Encoding->m_CodePage == Text::Encoding::kUtf8CodePage)
    {
        ascii = true;
        for (size_t i = 0; i < length && ascii; ++i)
            ascii = text[i] < 0x80;
        if (!ascii)
            bytes = Managed::ToUtf8(Managed::NewStringUtf16(text, static_cast<int32_t>(length)));
    }
    else
    {
        bytes = m_Settings->m_Encoding->EncodeToBytes(Managed::NewStringUtf16(text, static_cast<int32_t>(length)));
    }
    const size_t size = ascii ? length : bytes.size();
    // Counted in encoded bytes, not characters: "é" is one unit but takes two bytes in UTF-8.
    const int32_t needed = m_PendingLength + static_cast<int32_t>(size);
    if (needed > m_Pending->Length())
    {
        // Doubling keeps the number of copies low over many small appends, while the maximum
        // covers one large text. From 1024 bytes, a need of 1100 gives 2048 and a need of 3000
        // gives 3000.
        ByteArray* grown = ByteArray::New(std::max(needed, m_Pending->Length() * 2));
        std::memcpy(grown->Data(), m_Pending->Data(), static_cast<size_t>(m_PendingLength));
        m_Pending = grown;
    }
    uint8_t* out = reinterpret_cast<uint8_t*>(m_Pending->Data()) + m_PendingLength;
    if (ascii)
        for (size_t i = 0; i < length; ++i)
            out[i] = static_cast<uint8_t>(text[i]);
    else
        std::memcpy(out, bytes.data(), bytes.size());
    m_PendingLength = needed;
}

void XmlWriter::AppendAscii(const char* text)
{
    char16_t units[64];
    size_t length = 0;
    // Takes at most 64 characters and drops the rest, so longer text must go through Append.
    for (; text[length] != 0 && length < 64; ++length)
        units[length] = static_cast<char16_t>(text[length]);
    Append(units, length);
}

void XmlWriter::WriteStartDocument()
{
    CheckOpen(this);
    if (m_Started)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation,
                               "WriteStartDocument must be the first call of a document.");
    // Set even when the declaration is omitted. WriteStartElement sets it as well, so a
    // declaration can neither be repeated nor follow the root.
    m_Started = true;
    if (m_Settings->m_OmitXmlDeclaration)
        return;
    AppendAscii("<?xml version=\"1.0\" encoding=\"");
    AppendString(this, m_Settings->m_Encoding->get_WebName());
    AppendAscii("\"?>");
}

void XmlWriter::WriteStartElement(String* name)
{
    CheckOpen(this);
    // The name and root checks come before any output, so a refused call leaves the document as it
    // was.
    CheckName(name);
    const int32_t depth = m_Open->get_Count();
    if (depth == 0 && m_RootClosed)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation,
                               "Writing a second root element would make the document invalid.");
    // The parent's ">" must be in place before the line break and the new tag.
    CloseStartTag(this);
    // A line break before each element, except first in the document and inside an
    // element that holds text (mixed content keeps its layout). Before the root, m_Started
    // tells whether WriteStartDocument ran.
    const bool parentHasText = depth > 0 && (m_Content->Data()[depth - 1] & kHasText) != 0;
    // A child goes on its own line unless its parent already holds text: in "<a>hi<b /></a>" a
    // break would change that text. The root gets one only after a written declaration.
    if (depth > 0 ? !parentHasText : (m_Started && !m_Settings->m_OmitXmlDeclaration))
        NewLineAndIndent(this, depth);
    if (depth > 0)
        m_Content->Data()[depth - 1] |= kHasElements;
    m_Started = true;
    AppendAscii("<");
    AppendString(this, name);
    m_InStartTag = true;
    // Room for one flag byte per level: the 17th nested element finds 16 bytes and doubles them to
    // 32.
    if (depth + 1 > m_Content->Length())
    {
        ByteArray* grown = ByteArray::New(m_Content->Length() * 2);
        std::memcpy(grown->Data(), m_Content->Data(), static_cast<size_t>(m_Content->Length()));
        m_Content = grown;
    }
    // An earlier sibling may have used this slot. Its leftover text flag would suppress the line
    // breaks in the new element.
    m_Content->Data()[depth] = 0;
    m_Open->Add(name);
}

void XmlWriter::WriteAttributeString(String* name, String* value)
{
    CheckOpen(this);
    // Writing an attribute leaves m_InStartTag set, so further ones can follow until a child, text
    // or the end closes the tag.
    if (!m_InStartTag)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation,
                               "Attributes are written only directly after a start tag.");
    CheckName(name);
    AppendAscii(" ");
    AppendString(this, name);
    AppendAscii("=\"");
    Escape(this, value, true);
    AppendAscii("\"");
}

void XmlWriter::WriteString(String* text)
{
    CheckOpen(this);
    const int32_t depth = m_Open->get_Count();
    if (depth == 0)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "Text is written inside an element.");
    // Empty text returns before the start tag is closed, so the element can still take attributes
    // or end as "<a />".
    if (Managed::GetStringLength(text) == 0)
        return;
    CloseStartTag(this);
    m_Content->Data()[depth - 1] |= kHasText;
    Escape(this, text, false);
}

void XmlWriter::WriteEndElement()
{
    CheckOpen(this);
    const int32_t depth = m_Open->get_Count();
    if (depth == 0)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "There was no XML start tag open.");
    // Name and flags are read before the entry is removed, since the end tag below needs both.
    String* name = m_Open->get_Item(depth - 1);
    const uint8_t content = m_Content->Data()[depth - 1];
    m_Open->RemoveAt(depth - 1);
    // Still being in the start tag means that neither a child nor text was written, as both close
    // it first.
    if (m_InStartTag)
    {
        AppendAscii(" />");
        m_InStartTag = false;
    }
    else
    {
        // The end tag goes on its own line at the element's own depth, but directly after the
        // content if the element holds text.
        if ((content & kHasText) == 0)
            NewLineAndIndent(this, depth - 1);
        AppendAscii("</");
        AppendString(this, name);
        AppendAscii(">");
    }
    // From here on WriteStartElement refuses another element at the top level.
    if (depth == 1)
        m_RootClosed = true;
}

void XmlWriter::WriteEndDocument()
{
    CheckOpen(this);
    while (m_Open->get_Count() > 0)
        WriteEndElement();
}

void XmlWriter::Flush()
{
    CheckOpen(this);
    if (m_PendingLength > 0)
    {
        m_Stream->Write(m_Pending, 0, m_PendingLength);
        // Cleared only after Write returns, so the bytes stay pending if it raises. The array is
        // kept for later output.
        m_PendingLength = 0;
    }
    m_Stream->Flush();
}

void XmlWriter::Close()
{
    if (m_Closed)
        return;
    WriteEndDocument();
    Flush();
    // Set last, because WriteEndDocument and Flush both refuse to run on a closed writer.
    m_Closed = true;
}
} // namespace System::Xml
