/*
 * Runs RapidJSON's event reader over a text and passes what it finds to an Events object, with
 * byte offsets into that text. Adapter stands between the two: it works out each offset from the
 * stream position and refuses strings that hold a lone surrogate. A callback that returns false
 * stops the parse. ReadEvents then reports the refusal left in events, or else has Describe put
 * the reader's error code into words. LineAndColumn turns an offset into a position for people.
 */
#include "platform/jsonkit/JsonEvents.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace JsonKit
{
namespace
{
using Stream = rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream>;

// The iterative parser keeps nesting on its own heap stack, so deeply nested text does not use up
// the call stack. Numbers arrive as the characters written, so no precision is lost here. The
// bracket offsets in Adapter also depend on the iterative flag.
constexpr unsigned kFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The offset of the opening quote of the string whose closing quote is at end.
size_t StringStart(std::string_view text, size_t end)
{
    // The reader reports a string after consuming it, and escapes make the decoded length differ
    // from the source, so the start is found by scanning back. The loop condition tests i before
    // decrementing, which lets it visit index 0 without wrapping.
    for (size_t i = end; i-- > 0;)
    {
        if (text[i] != '"')
            continue;
        // A quote after an odd number of backslashes is escaped and belongs to the string. In
        // "a\"b" the closing quote is at 5; the quote at 3 has one backslash before it and is
        // passed over, and the one at 0 has none, so 0 is returned.
        size_t slashes = 0;
        while (slashes < i && text[i - 1 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return i;
    }
    return 0;
}

// UTF-8 of a UTF-16 surrogate (ED A0..BF xx): what a lone \uDC00..\uDFFF escape decodes to.
bool HasSurrogate(const char* text, size_t length)
{
    for (size_t i = 0; i + 1 < length; ++i)
        if (static_cast<unsigned char>(text[i]) == 0xED && static_cast<unsigned char>(text[i + 1]) >= 0xA0)
            return true;
    return false;
}

// The reader's handler, which must be given the very stream being parsed, as offsets come from its
// Tell. The text views passed on point into the reader's buffer and last only for the call.
class Adapter
{
public:
    Adapter(std::string_view text, Stream& stream, Events& events) : m_Text(text), m_Stream(stream), m_Events(events) {}

    // The literal has been consumed, so its length is taken off: in [null] Tell is 5 and the
    // offset is 1.
    bool Null() { return m_Events.Null(m_Stream.Tell() - 4); }
    bool Bool(bool value) { return m_Events.Bool(value, m_Stream.Tell() - (value ? 4 : 5)); }
    // Only raw numbers arrive (kParseNumbersAsStringsFlag); these are never called.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        // Raw number text has the same length as its source, so subtracting it gives the first
        // character.
        return m_Events.Number(std::string_view(text, length), m_Stream.Tell() - length);
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        // Tell is just past the closing quote, so one less is the quote itself.
        const size_t start = StringStart(m_Text, m_Stream.Tell() - 1);
        if (HasSurrogate(text, length))
            return Refuse("low surrogate without its high surrogate", start);
        return m_Events.String(std::string_view(text, length), start);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        const size_t start = StringStart(m_Text, m_Stream.Tell() - 1);
        if (HasSurrogate(text, length))
            return Refuse("low surrogate without its high surrogate", start);
        return m_Events.Key(std::string_view(text, length), start);
    }
    // The iterative reader calls the four bracket events before consuming the bracket, so Tell is
    // already its offset and needs no correction.
    bool StartObject() { return m_Events.StartObject(m_Stream.Tell()); }
    bool EndObject(rapidjson::SizeType) { return m_Events.EndObject(m_Stream.Tell()); }
    bool StartArray() { return m_Events.StartArray(m_Stream.Tell()); }
    bool EndArray(rapidjson::SizeType) { return m_Events.EndArray(m_Stream.Tell()); }

private:
    // Returning false makes the reader stop with kParseErrorTermination, and the non-empty refusal
    // tells ReadEvents to use this wording. An Events method can refuse in the same way.
    bool Refuse(const char* what, size_t offset)
    {
        m_Events.refusal = what;
        m_Events.refusalOffset = offset;
        return false;
    }

    std::string_view m_Text;
    Stream& m_Stream;
    Events& m_Events;
};

// The last character before offset that is not white space, or '\0'.
char Before(std::string_view text, size_t offset)
{
    // Decrements before reading, so the character at offset itself is not examined.
    while (offset > 0)
        if (!IsSpace(text[--offset]))
            return text[offset];
    return '\0';
}

// The reader's fault in our words; the text at the offset tells apart what one code covers.
const char* Describe(rapidjson::ParseErrorCode code, std::string_view text, size_t offset)
{
    // Past the end this is '\0', which the text could also contain, hence the separate atEnd.
    const char at = offset < text.size() ? text[offset] : '\0';
    const bool atEnd = offset >= text.size();
    // "01": the reader stops after the 0 and finds a digit where a separator belongs.
    if (IsDigit(at) && offset > 0 && text[offset - 1] == '0' &&
        (offset < 2 || !(IsDigit(text[offset - 2]) || text[offset - 2] == '.' || text[offset - 2] == 'e' ||
                         text[offset - 2] == 'E' || text[offset - 2] == '+')))
        return "leading zero in a number";
    // Leading zeros are handled before the switch because their code depends on the place: 01 is
    // reported as text after the root, [01] as a missing comma.
    switch (code)
    {
    case rapidjson::kParseErrorDocumentEmpty:
        return "unexpected end of text";
    case rapidjson::kParseErrorDocumentRootNotSingular:
        return "unexpected text after the value";
    case rapidjson::kParseErrorValueInvalid:
        // In [1, ] the reader stops at the bracket, offset 4; Before skips the space and finds the
        // comma.
        if (at == ']' && Before(text, offset) == ',')
            return "trailing comma";
        return atEnd ? "unexpected end of text" : "unexpected character";
    case rapidjson::kParseErrorObjectMissName:
        if (at == '}' && Before(text, offset) == ',')
            return "trailing comma";
        return atEnd ? "unexpected end of text" : "expected a key in double quotes";
    case rapidjson::kParseErrorObjectMissColon:
        return "expected ':'";
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
        return "expected ',' or '}'";
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
        return "expected ',' or ']'";
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
        return "expected four hex digits after \\u";
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
        return "high surrogate without its low surrogate";
    case rapidjson::kParseErrorStringEscapeInvalid:
        // The reader reports a bare control character under the same code.
        if (static_cast<unsigned char>(at) < 0x20)
            return "control character in a string (escape it)";
        return "unknown escape in a string";
    case rapidjson::kParseErrorStringMissQuotationMark:
        return "unterminated string";
    case rapidjson::kParseErrorStringInvalidEncoding:
        return "invalid UTF-8 in a string";
    case rapidjson::kParseErrorNumberTooBig:
        return "number out of range";
    case rapidjson::kParseErrorNumberMissFraction:
        return "expected a digit after '.'";
    case rapidjson::kParseErrorNumberMissExponent:
        return "expected a digit in the exponent";
    default:
        return "unexpected character";
    }
}
} // namespace

bool ReadEvents(std::string_view text, Events& events, EventFailure& failure)
{
    // Clears what an earlier parse with the same events may have left, which would otherwise be
    // taken for the reason of a new stop.
    events.refusal.clear();
    rapidjson::MemoryStream memory(text.data(), text.size());
    Stream stream(memory); // skips a leading byte-order mark
    Adapter adapter(text, stream, events);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, adapter);
    // On success failure is left untouched.
    if (!result.IsError())
        return true;
    if (result.Code() == rapidjson::kParseErrorTermination && !events.refusal.empty())
    {
        failure.offset = events.refusalOffset;
        failure.what = events.refusal;
        return false;
    }
    failure.offset = result.Offset();
    // Describe needs the reader's own offset, so it runs before the step back below. For [tru] the
    // reader stops at 4, Describe looks at the bracket there, and the offset then moves back to 1.
    failure.what = Describe(result.Code(), text, failure.offset);
    // A misspelt literal ("tru") is reported where the word starts.
    if (result.Code() == rapidjson::kParseErrorValueInvalid)
        while (failure.offset > 0 && failure.offset <= text.size() && text[failure.offset - 1] >= 'a' &&
               text[failure.offset - 1] <= 'z')
            --failure.offset;
    return false;
}

void LineAndColumn(std::string_view text, size_t offset, int& line, int& column)
{
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n')
        {
            ++line;
            lineStart = i + 1;
        }
    column = static_cast<int>(offset - lineStart) + 1;
}

} // namespace JsonKit
