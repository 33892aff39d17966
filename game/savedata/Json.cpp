/*
 * Reads JSON text into objects by recursive descent and writes object graphs back as JSON text.
 * Decode copies the text into a ReadState, and ParseValue peeks at one token to choose the reader
 * that consumes it; objects and arrays call ParseValue again for their contents. Encode drives
 * SerializeValue in the same recursive way over a WriteState. A null result can be a JSON null, so
 * the reading side carries a success flag, and the writing side returns a bool. Decode also leaves
 * its text and error position in static fields for GetLastErrorSnippet.
 */
#include "game/savedata/Json.h"

#include "platform/runtime/Arrays.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// Both sets rely on the literal's terminating zero, which is what stops the loop in JsonIsOneOf.
constexpr char16_t kWhiteSpace[] = u" \t\n\r";
constexpr char16_t kNumberChars[] = u"0123456789+-.eE";

bool JsonIsOneOf(char16_t c, const char16_t* set)
{
    for (; *set != 0; ++set)
        if (*set == c)
            return true;
    return false;
}

std::u16string JsonChars(const System::String* text)
{
    if (text == nullptr)
        return std::u16string();
    return std::u16string(text->Chars(), text->Chars() + text->Length());
}
} // namespace

// One read over the text: the shared position, nesting depth and success flag.
struct Json::ReadState
{
    std::u16string text;
    // Stays between 0 and text.size(), so size() - position cannot wrap. After a failure it marks
    // where reading stopped, and Decode reports it.
    size_t position = 0;
    // Counts the objects and arrays now open. A failed read does not lower it again, since the
    // whole state is then given up.
    int32_t depth = 0;
    bool success = true;
};

namespace
{
System::Object* JsonFail(Json::ReadState& s)
{
    s.success = false;
    return nullptr;
}

bool JsonMatches(const Json::ReadState& s, const char16_t* word, size_t length)
{
    return s.text.size() - s.position >= length && s.text.compare(s.position, length, word) == 0;
}

// The four characters after "\u" as one UTF-16 code unit; blanks around them are allowed.
bool JsonReadCodeUnit(Json::ReadState& s, char16_t& unit)
{
    if (s.text.size() - s.position < 4)
        return false;
    int64_t value = 0;
    if (Managed::ParseInt64(s.text.substr(s.position, 4), System::NumberStyles::HexNumber, 0, 0xFFFF, value) !=
        Managed::NumberParse::Ok)
        return false;
    unit = static_cast<char16_t>(value);
    // Moves only after a successful parse, so a bad escape is reported at the first of its four
    // characters. The digits 0041 give 0x41, the letter A.
    s.position += 4;
    return true;
}
} // namespace

System::Object* Json::ParseValue(ReadState& s)
{
    // The string, number, object and array readers start again from the token's first character,
    // so the token is only peeked at here; the three words are complete once scanned.
    switch (PeekToken(s))
    {
    case JsonToken::String:
        return ReadString(s);
    case JsonToken::Number:
        return ReadNumber(s);
    case JsonToken::ObjectStart:
        return ReadObject(s);
    case JsonToken::ArrayStart:
        return ReadArray(s);
    case JsonToken::True:
        ScanToken(s);
        return Managed::BoxValue(true);
    case JsonToken::False:
        ScanToken(s);
        return Managed::BoxValue(false);
    case JsonToken::Null:
        ScanToken(s);
        // Success is still true here, which is what tells a JSON null from the null that JsonFail
        // returns.
        return nullptr;
    default:
        return JsonFail(s);
    }
}

void Json::SkipWhiteSpace(ReadState& s)
{
    while (s.position < s.text.size() && JsonIsOneOf(s.text[s.position], kWhiteSpace))
        ++s.position;
}

JsonToken Json::ScanToken(ReadState& s)
{
    SkipWhiteSpace(s);
    if (s.position == s.text.size())
        return JsonToken::None;
    // Taking one character consumes a punctuation token whole, but only the start of a string or
    // number. The readers of those two are reached through PeekToken, which puts the position
    // back.
    switch (s.text[s.position++])
    {
    case u'{':
        return JsonToken::ObjectStart;
    case u'}':
        return JsonToken::ObjectEnd;
    case u'[':
        return JsonToken::ArrayStart;
    case u']':
        return JsonToken::ArrayEnd;
    case u':':
        return JsonToken::Colon;
    case u',':
        return JsonToken::Comma;
    case u'"':
        return JsonToken::String;
    case u'-':
    case u'0':
    case u'1':
    case u'2':
    case u'3':
    case u'4':
    case u'5':
    case u'6':
    case u'7':
    case u'8':
    case u'9':
        return JsonToken::Number;
    default:
        break;
    }
    // Steps back so that the words are matched from their first letter; with no match, the
    // position stays on the offending character.
    --s.position;
    if (JsonMatches(s, u"false", 5))
    {
        s.position += 5;
        return JsonToken::False;
    }
    if (JsonMatches(s, u"true", 4))
    {
        s.position += 4;
        return JsonToken::True;
    }
    if (JsonMatches(s, u"null", 4))
    {
        s.position += 4;
        return JsonToken::Null;
    }
    return JsonToken::None;
}

JsonToken Json::PeekToken(ReadState& s)
{
    const size_t saved = s.position;
    const JsonToken token = ScanToken(s);
    s.position = saved;
    return token;
}

System::Object* Json::ReadObject(ReadState& s)
{
    // Checked before anything is allocated, so nesting deeper than kMaxDepth fails instead of
    // recursing further. Arrays share the same counter.
    if (++s.depth > Json::kMaxDepth)
        return JsonFail(s);
    JsonTable* table = JsonTable::New();
    ScanToken(s);
    for (;;)
    {
        const JsonToken token = PeekToken(s);
        if (token == JsonToken::None)
            return JsonFail(s);
        // Commas are skipped wherever a name could start and are neither required nor counted:
        // {"a":1,,"b":2,} reads as two members.
        if (token == JsonToken::Comma)
        {
            ScanToken(s);
            continue;
        }
        if (token == JsonToken::ObjectEnd)
        {
            ScanToken(s);
            --s.depth;
            return table;
        }
        System::String* name = ReadString(s);
        if (!s.success)
            return nullptr;
        if (ScanToken(s) != JsonToken::Colon)
            return JsonFail(s);
        System::Object* value = ParseValue(s);
        // Tests the flag and not the pointer, because a null value is a valid member and still
        // goes into the table.
        if (!s.success)
            return nullptr;
        table->set_Item(name, value);
    }
}

System::Object* Json::ReadArray(ReadState& s)
{
    if (++s.depth > Json::kMaxDepth)
        return JsonFail(s);
    JsonList* list = JsonList::New();
    ScanToken(s);
    for (;;)
    {
        const JsonToken token = PeekToken(s);
        // The end of the text also gives None, so an array that is never closed fails here instead
        // of looping.
        if (token == JsonToken::None)
            return JsonFail(s);
        if (token == JsonToken::Comma)
        {
            ScanToken(s);
            continue;
        }
        if (token == JsonToken::ArrayEnd)
        {
            ScanToken(s);
            --s.depth;
            return list;
        }
        System::Object* value = ParseValue(s);
        if (!s.success)
            return nullptr;
        list->Add(value);
    }
}

System::String* Json::ReadString(ReadState& s)
{
    SkipWhiteSpace(s);
    if (s.position == s.text.size())
        return static_cast<System::String*>(JsonFail(s));
    ++s.position; // the opening quote, whatever it is
    std::u16string out;
    for (;;)
    {
        // The end is tested before each character is taken, here and again after a backslash, so
        // an unclosed string fails with the position at the end of the text.
        if (s.position == s.text.size())
            return static_cast<System::String*>(JsonFail(s));
        const char16_t c = s.text[s.position++];
        if (c == u'"')
            break;
        if (c != u'\\')
        {
            out += c;
            continue;
        }
        if (s.position == s.text.size())
            return static_cast<System::String*>(JsonFail(s));
        switch (s.text[s.position++])
        {
        case u'"':
            out += u'"';
            break;
        case u'\\':
            out += u'\\';
            break;
        case u'/':
            out += u'/';
            break;
        case u'b':
            out += u'\b';
            break;
        case u'f':
            out += u'\f';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'u':
        {
            char16_t unit = 0;
            if (!JsonReadCodeUnit(s, unit))
                return static_cast<System::String*>(JsonFail(s));
            out += unit;
            break;
        }
        default:
            break;
        }
    }
    return Managed::NewStringUtf16(out.data(), static_cast<int32_t>(out.size()));
}

// The index of the last character of the run of number characters at the position.
size_t Json::FindNumberEnd(const ReadState& s)
{
    size_t end = s.position;
    // Takes the longest run without checking its order: "1-2" is a single run, and the parse in
    // ReadNumber rejects it.
    while (end < s.text.size() && JsonIsOneOf(s.text[end], kNumberChars))
        ++end;
    return end - 1;
}

System::Object* Json::ReadNumber(ReadState& s)
{
    SkipWhiteSpace(s);
    // Turns the inclusive index into the one past the run: for "12.5," at position 0,
    // FindNumberEnd gives 3 and end is 4.
    const size_t end = FindNumberEnd(s) + 1;
    double value = 0.0;
    const Managed::NumberParse parsed =
        Managed::ParseDouble(s.text.substr(s.position, end - s.position), System::NumberStyles::Float, value);
    // Moves before the result is checked, so a malformed number is reported just after its run.
    s.position = end;
    if (parsed != Managed::NumberParse::Ok)
        return JsonFail(s);
    // Whole numbers are boxed as doubles too, so callers must unbox 5 as a double, not as an int.
    return Managed::BoxValue(value);
}

// The writer's steps over one growing text.
struct Json::WriteState
{
    std::u16string out;
};

namespace
{
bool JsonIsList(Managed::Class* klass)
{
    // Compares the generic definition instead of the class itself, so one test matches lists of
    // every element type.
    return klass->m_GenericDefinition != nullptr &&
           klass->m_GenericDefinition == Managed::GetGenericDefinition("System.Collections.Generic", "List`1");
}

bool JsonIsContainer(Managed::Class* klass)
{
    return Managed::IsSubclassOf(klass, Managed::ClassOf<JsonTable>()) || JsonIsList(klass);
}

bool JsonToDouble(Managed::Class* klass, System::Object* value, double& number)
{
    using Managed::ElementType;
    // Has to come before Unbox, which needs an instance of a value type; references are turned
    // away here.
    if (klass->m_Kind != Managed::ClassKind::ValueType)
        return false;
    const void* data = Managed::Unbox(value, klass);
    switch (klass->m_ByValType.m_Code)
    {
    case ElementType::I1:
        number = *static_cast<const int8_t*>(data);
        return true;
    case ElementType::U1:
        number = *static_cast<const uint8_t*>(data);
        return true;
    case ElementType::I2:
        number = *static_cast<const int16_t*>(data);
        return true;
    case ElementType::U2:
        number = *static_cast<const uint16_t*>(data);
        return true;
    case ElementType::I4:
        number = *static_cast<const int32_t*>(data);
        return true;
    case ElementType::U4:
        number = *static_cast<const uint32_t*>(data);
        return true;
    case ElementType::I8:
        // A double holds every whole number only up to 2^53 (9007199254740992); larger 64-bit
        // values may be rounded.
        number = static_cast<double>(*static_cast<const int64_t*>(data));
        return true;
    case ElementType::U8:
        number = static_cast<double>(*static_cast<const uint64_t*>(data));
        return true;
    case ElementType::R4:
        number = *static_cast<const float*>(data);
        return true;
    case ElementType::R8:
        number = *static_cast<const double*>(data);
        return true;
    default:
        return false;
    }
}
} // namespace

bool Json::SerializeValue(WriteState& s, System::Object* value, int32_t depth)
{
    using namespace Managed;
    if (value == nullptr)
    {
        s.out += u"null";
        return true;
    }
    // This also ends the recursion for a list or table that contains itself. The text written so
    // far stays in the state, and Encode discards it.
    if (depth > Json::kMaxDepth)
        return false;
    Class* klass = GetObjectClass(value);
    if (klass->IsArray())
        return WriteArray(s, static_cast<System::Array*>(value), GetArrayLength(static_cast<System::Array*>(value)),
                          klass->m_ElementClass, depth);
    if (klass == ClassOf<System::String>())
    {
        WriteString(s, static_cast<System::String*>(value));
        return true;
    }
    if (klass == ClassOf<char16_t>())
    {
        const char16_t c = UnboxValue<char16_t>(value);
        WriteString(s, NewStringUtf16(&c, 1));
        return true;
    }
    if (klass == ClassOf<System::Decimal>())
    {
        // Quoted, so the digits escape the rounding in WriteNumber; when decoded again, the value
        // is a string and not a number.
        WriteString(s, UnboxValue<System::Decimal>(value).ToString());
        return true;
    }
    if (klass == ClassOf<JsonStringMap>())
    {
        WriteStringMap(s, static_cast<JsonStringMap*>(value));
        return true;
    }
    if (JsonIsContainer(klass))
        return WriteContainer(s, value, depth);
    if (klass == ClassOf<bool>())
    {
        s.out += UnboxValue<bool>(value) ? u"true" : u"false";
        return true;
    }
    double number = 0.0;
    // Reached by values that no branch above took. A single one that is not numeric makes the
    // whole Encode return null.
    if (!JsonToDouble(klass, value, number))
        return false;
    WriteNumber(s, number);
    return true;
}

// A hash table as an object, a list as an array; false for anything else.
bool Json::WriteContainer(WriteState& s, System::Object* value, int32_t depth)
{
    Managed::Class* klass = Managed::GetObjectClass(value);
    if (Managed::IsSubclassOf(klass, Managed::ClassOf<JsonTable>()))
        return WriteObject(s, static_cast<JsonTable*>(value), depth);
    if (!JsonIsList(klass))
        return false;
    // Every List<T> has the same layout: the item array, then the count.
    auto* list = static_cast<System::Collections::Generic::List<System::Object*>*>(value);
    // Passes the count because the item array can have spare room after the last element, and the
    // real type argument because the cast above hides whether items are references or inline
    // values.
    return WriteArray(s, list->m_Items, list->m_Size, klass->m_GenericArguments[0], depth);
}

// Arrays and lists: references as they are, values boxed one by one.
bool Json::WriteArray(WriteState& s, System::Array* items, int32_t count, Managed::Class* elementClass, int32_t depth)
{
    s.out += u'[';
    // The distance between elements: a list of int32 keeps 4-byte values inline, while a list of
    // strings keeps pointers.
    const size_t elementSize = elementClass->IsValueType() ? elementClass->m_ValueSize : sizeof(void*);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            s.out += u',';
        System::Object* element =
            elementClass->IsValueType()
                ? Managed::Box(elementClass, Managed::GetArrayElementAddress(items, i, elementSize))
                : Managed::GetArrayReference(items, i);
        if (!SerializeValue(s, element, depth + 1))
            return false;
    }
    s.out += u']';
    return true;
}

bool Json::WriteObject(WriteState& s, JsonTable* table, int32_t depth)
{
    s.out += u'{';
    bool first = true;
    bool written = true;
    table->ForEach(
        [&](System::String* key, System::Object* value)
        {
            // The callback cannot stop ForEach, so after a failure the remaining calls do nothing;
            // otherwise a later success would overwrite the false.
            if (!written)
                return;
            if (!first)
                s.out += u',';
            first = false;
            WriteString(s, key);
            s.out += u':';
            written = SerializeValue(s, value, depth + 1);
        });
    s.out += u'}';
    return written;
}

// Needs no depth and cannot fail, since keys and values are all strings. A null value is written
// as "" because JsonChars turns null into empty text.
void Json::WriteStringMap(WriteState& s, JsonStringMap* map)
{
    s.out += u'{';
    bool first = true;
    map->ForEach(
        [&](System::String* key, System::String* value)
        {
            if (!first)
                s.out += u',';
            first = false;
            WriteString(s, key);
            s.out += u':';
            WriteString(s, value);
        });
    s.out += u'}';
}

void Json::WriteString(WriteState& s, System::String* text)
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    s.out += u'"';
    for (char16_t c : JsonChars(text))
    {
        switch (c)
        {
        case u'"':
            s.out += u"\\\"";
            break;
        case u'\\':
            s.out += u"\\\\";
            break;
        case u'\b':
            s.out += u"\\b";
            break;
        case u'\f':
            s.out += u"\\f";
            break;
        case u'\n':
            s.out += u"\\n";
            break;
        case u'\r':
            s.out += u"\\r";
            break;
        case u'\t':
            s.out += u"\\t";
            break;
        default:
            // Printable ASCII passes unchanged and the rest is escaped, so the output is pure
            // ASCII.
            if (c >= 32 && c <= 126)
            {
                s.out += c;
            }
            else
            {
                s.out += u"\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    s.out += kHex[(c >> shift) & 15];
            }
            break;
        }
    }
    s.out += u'"';
}

void Json::WriteNumber(WriteState& s, double number)
{
    std::string text;
    // Fifteen significant digits write the double 0.1 as 0.1, but a double that needs more digits
    // does not read back exactly. A float is widened first, so 0.1F gives 0.100000001490116.
    Managed::FormatNumber(number, false, false, "G15", text);
    s.out.append(text.begin(), text.end());
}

System::Object* Json::Decode(System::String* text)
{
    lastText = text;
    if (text == nullptr)
        return nullptr;
    ReadState state;
    state.text = JsonChars(text);
    // Reads one value and stops; text after that value is not examined.
    System::Object* value = ParseValue(state);
    // Success is marked by -1 because 0 is a possible error position.
    lastErrorIndex = state.success ? -1 : static_cast<int32_t>(state.position);
    return state.success ? value : nullptr;
}

System::String* Json::Encode(System::Object* value)
{
    WriteState state;
    state.out.reserve(kBuilderCapacity);
    // A null pointer means failure; encoding a null value succeeds and gives the text "null".
    if (!SerializeValue(state, value, 0))
        return nullptr;
    return Managed::NewStringUtf16(state.out.data(), static_cast<int32_t>(state.out.size()));
}

System::String* Json::GetLastErrorSnippet()
{
    if (lastErrorIndex == -1)
        return Managed::EmptyString();
    const std::u16string text = JsonChars(lastText);
    const int64_t length = static_cast<int64_t>(text.size());
    // The window runs from 5 characters before the error to 15 after it, both ends included: index
    // 20 in a text of 100 gives 15 to 35, 21 characters.
    int64_t start = lastErrorIndex - 5;
    if (start < 0)
        start = 0;
    int64_t end = static_cast<int64_t>(lastErrorIndex) + 15;
    // An error at the end of the text has an index equal to the length. With both at 30, the
    // snippet is characters 25 to 29.
    if (end >= length)
        end = length - 1;
    // Covers an empty or null last text, where end is -1 and start is at least 0.
    if (end < start)
        return Managed::EmptyString();
    return Managed::NewStringUtf16(text.data() + start, static_cast<int32_t>(end - start + 1));
}

JsonList* Json::DecodeList(System::String* text)
{
    // The cast gives null for a value of another class, so null can mean malformed text, a JSON
    // null or, say, an object where a list was wanted. For text that is not null, lastErrorIndex
    // tells the first case from the others.
    return Managed::As<JsonList>(Decode(text));
}

JsonTable* Json::DecodeTable(System::String* text)
{
    return Managed::As<JsonTable>(Decode(text));
}

namespace Managed
{
void RegisterJsonClasses(Image* image)
{
    // Names and numbers are spelled out by hand, so a change to JsonToken has to be repeated here.
    RegisterEnum<JsonToken>(image, {{"None", 0},
                                    {"ObjectStart", 1},
                                    {"ObjectEnd", 2},
                                    {"ArrayStart", 3},
                                    {"ArrayEnd", 4},
                                    {"Colon", 5},
                                    {"Comma", 6},
                                    {"String", 7},
                                    {"Number", 8},
                                    {"True", 9},
                                    {"False", 10},
                                    {"Null", 11}});
    RegisterClass<Json>(image);
    // Makes lastText an empty text, not null, until the first Decode.
    Json::lastText = EmptyString();
}
} // namespace Managed
