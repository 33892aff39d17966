#include "game/savedata/Json.h"

#include "platform/runtime/Arrays.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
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

// One read over the text: the shared position and success flag of the reader's steps.
class JsonReader
{
public:
    explicit JsonReader(std::u16string text) : m_Text(std::move(text)) {}

    System::Object* ParseValue()
    {
        switch (PeekToken())
        {
            case JsonToken::String: return ReadString();
            case JsonToken::Number: return ReadNumber();
            case JsonToken::ObjectStart: return ReadObject();
            case JsonToken::ArrayStart: return ReadArray();
            case JsonToken::True: ScanToken(); return Managed::BoxValue(true);
            case JsonToken::False: ScanToken(); return Managed::BoxValue(false);
            case JsonToken::Null: ScanToken(); return nullptr;
            default: return Fail();
        }
    }

    bool Succeeded() const { return m_Success; }
    int32_t Position() const { return static_cast<int32_t>(m_Position); }

private:
    System::Object* Fail()
    {
        m_Success = false;
        return nullptr;
    }

    void SkipWhiteSpace()
    {
        while (m_Position < m_Text.size() && JsonIsOneOf(m_Text[m_Position], kWhiteSpace))
            ++m_Position;
    }

    bool Matches(const char16_t* word, size_t length) const
    {
        return m_Text.size() - m_Position >= length && m_Text.compare(m_Position, length, word) == 0;
    }

    JsonToken ScanToken()
    {
        SkipWhiteSpace();
        if (m_Position == m_Text.size())
            return JsonToken::None;
        switch (m_Text[m_Position++])
        {
            case u'{': return JsonToken::ObjectStart;
            case u'}': return JsonToken::ObjectEnd;
            case u'[': return JsonToken::ArrayStart;
            case u']': return JsonToken::ArrayEnd;
            case u':': return JsonToken::Colon;
            case u',': return JsonToken::Comma;
            case u'"': return JsonToken::String;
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
            case u'9': return JsonToken::Number;
            default: break;
        }
        --m_Position;
        if (Matches(u"false", 5))
        {
            m_Position += 5;
            return JsonToken::False;
        }
        if (Matches(u"true", 4))
        {
            m_Position += 4;
            return JsonToken::True;
        }
        if (Matches(u"null", 4))
        {
            m_Position += 4;
            return JsonToken::Null;
        }
        return JsonToken::None;
    }

    JsonToken PeekToken()
    {
        const size_t saved = m_Position;
        const JsonToken token = ScanToken();
        m_Position = saved;
        return token;
    }

    System::Object* ReadObject()
    {
        if (++m_Depth > Json::kMaxDepth)
            return Fail();
        JsonTable* table = JsonTable::New();
        ScanToken();
        for (;;)
        {
            const JsonToken token = PeekToken();
            if (token == JsonToken::None)
                return Fail();
            if (token == JsonToken::Comma)
            {
                ScanToken();
                continue;
            }
            if (token == JsonToken::ObjectEnd)
            {
                ScanToken();
                --m_Depth;
                return table;
            }
            System::String* name = ReadString();
            if (!m_Success)
                return nullptr;
            if (ScanToken() != JsonToken::Colon)
                return Fail();
            System::Object* value = ParseValue();
            if (!m_Success)
                return nullptr;
            table->set_Item(name, value);
        }
    }

    System::Object* ReadArray()
    {
        if (++m_Depth > Json::kMaxDepth)
            return Fail();
        JsonList* list = JsonList::New();
        ScanToken();
        for (;;)
        {
            const JsonToken token = PeekToken();
            if (token == JsonToken::None)
                return Fail();
            if (token == JsonToken::Comma)
            {
                ScanToken();
                continue;
            }
            if (token == JsonToken::ArrayEnd)
            {
                ScanToken();
                --m_Depth;
                return list;
            }
            System::Object* value = ParseValue();
            if (!m_Success)
                return nullptr;
            list->Add(value);
        }
    }

    // The four characters after "\u" as one UTF-16 code unit; blanks around them are allowed.
    bool ReadCodeUnit(char16_t& unit)
    {
        if (m_Text.size() - m_Position < 4)
            return false;
        int64_t value = 0;
        if (Managed::ParseInt64(m_Text.substr(m_Position, 4), System::NumberStyles::HexNumber, 0, 0xFFFF, value) !=
            Managed::NumberParse::Ok)
            return false;
        unit = static_cast<char16_t>(value);
        m_Position += 4;
        return true;
    }

    System::String* ReadString()
    {
        SkipWhiteSpace();
        if (m_Position == m_Text.size())
            return static_cast<System::String*>(Fail());
        ++m_Position; // the opening quote, whatever it is
        std::u16string out;
        for (;;)
        {
            if (m_Position == m_Text.size())
                return static_cast<System::String*>(Fail());
            const char16_t c = m_Text[m_Position++];
            if (c == u'"')
                break;
            if (c != u'\\')
            {
                out += c;
                continue;
            }
            if (m_Position == m_Text.size())
                return static_cast<System::String*>(Fail());
            switch (m_Text[m_Position++])
            {
                case u'"': out += u'"'; break;
                case u'\\': out += u'\\'; break;
                case u'/': out += u'/'; break;
                case u'b': out += u'\b'; break;
                case u'f': out += u'\f'; break;
                case u'n': out += u'\n'; break;
                case u'r': out += u'\r'; break;
                case u't': out += u'\t'; break;
                case u'u':
                {
                    char16_t unit = 0;
                    if (!ReadCodeUnit(unit))
                        return static_cast<System::String*>(Fail());
                    out += unit;
                    break;
                }
                default: break;
            }
        }
        return Managed::NewStringUtf16(out.data(), static_cast<int32_t>(out.size()));
    }

    // The index of the last character of the run of number characters at the position.
    size_t FindNumberEnd() const
    {
        size_t end = m_Position;
        while (end < m_Text.size() && JsonIsOneOf(m_Text[end], kNumberChars))
            ++end;
        return end - 1;
    }

    System::Object* ReadNumber()
    {
        SkipWhiteSpace();
        const size_t end = FindNumberEnd() + 1;
        double value = 0.0;
        const Managed::NumberParse parsed =
            Managed::ParseDouble(m_Text.substr(m_Position, end - m_Position), System::NumberStyles::Float, value);
        m_Position = end;
        if (parsed != Managed::NumberParse::Ok)
            return Fail();
        return Managed::BoxValue(value);
    }

    std::u16string m_Text;
    size_t m_Position = 0;
    int32_t m_Depth = 0;
    bool m_Success = true;
};

// The writer's steps over one growing text; false when a value cannot be written.
class JsonWriter
{
public:
    JsonWriter() { m_Out.reserve(Json::kBuilderCapacity); }

    bool SerializeValue(System::Object* value, int32_t depth)
    {
        using namespace Managed;
        if (value == nullptr)
        {
            m_Out += u"null";
            return true;
        }
        if (depth > Json::kMaxDepth)
            return false;
        Class* klass = GetObjectClass(value);
        if (klass->IsArray())
            return WriteArray(static_cast<System::Array*>(value), GetArrayLength(static_cast<System::Array*>(value)),
                                 klass->m_ElementClass, depth);
        if (klass == ClassOf<System::String>())
        {
            WriteString(static_cast<System::String*>(value));
            return true;
        }
        if (klass == ClassOf<char16_t>())
        {
            const char16_t c = UnboxValue<char16_t>(value);
            WriteString(NewStringUtf16(&c, 1));
            return true;
        }
        if (klass == ClassOf<JsonStringMap>())
        {
            WriteStringMap(static_cast<JsonStringMap*>(value));
            return true;
        }
        if (IsContainer(klass))
            return WriteContainer(value, depth);
        if (klass == ClassOf<bool>())
        {
            m_Out += UnboxValue<bool>(value) ? u"true" : u"false";
            return true;
        }
        double number = 0.0;
        if (!ToDouble(klass, value, number))
            return false;
        WriteNumber(number);
        return true;
    }

    const std::u16string& Text() const { return m_Out; }

private:
    static bool IsList(Managed::Class* klass)
    {
        return klass->m_GenericDefinition != nullptr &&
               klass->m_GenericDefinition == Managed::GetGenericDefinition("System.Collections.Generic", "List`1");
    }

    static bool IsContainer(Managed::Class* klass)
    {
        return Managed::IsSubclassOf(klass, Managed::ClassOf<JsonTable>()) || IsList(klass);
    }

    // A hash table as an object, a list as an array; false for anything else.
    bool WriteContainer(System::Object* value, int32_t depth)
    {
        Managed::Class* klass = Managed::GetObjectClass(value);
        if (Managed::IsSubclassOf(klass, Managed::ClassOf<JsonTable>()))
            return WriteObject(static_cast<JsonTable*>(value), depth);
        if (!IsList(klass))
            return false;
        // Every List<T> has the same layout: the item array, then the count.
        auto* list = static_cast<System::Collections::Generic::List<System::Object*>*>(value);
        return WriteArray(list->m_Items, list->m_Size, klass->m_GenericArguments[0], depth);
    }

    static bool ToDouble(Managed::Class* klass, System::Object* value, double& number)
    {
        using Managed::ElementType;
        if (klass->m_Kind != Managed::ClassKind::ValueType)
            return false;
        const void* data = Managed::Unbox(value, klass);
        switch (klass->m_ByValType.m_Code)
        {
            case ElementType::I1: number = *static_cast<const int8_t*>(data); return true;
            case ElementType::U1: number = *static_cast<const uint8_t*>(data); return true;
            case ElementType::I2: number = *static_cast<const int16_t*>(data); return true;
            case ElementType::U2: number = *static_cast<const uint16_t*>(data); return true;
            case ElementType::I4: number = *static_cast<const int32_t*>(data); return true;
            case ElementType::U4: number = *static_cast<const uint32_t*>(data); return true;
            case ElementType::I8: number = static_cast<double>(*static_cast<const int64_t*>(data)); return true;
            case ElementType::U8: number = static_cast<double>(*static_cast<const uint64_t*>(data)); return true;
            case ElementType::R4: number = *static_cast<const float*>(data); return true;
            case ElementType::R8: number = *static_cast<const double*>(data); return true;
            default: return false;
        }
    }

    // Arrays and lists: references as they are, values boxed one by one.
    bool WriteArray(System::Array* items, int32_t count, Managed::Class* elementClass, int32_t depth)
    {
        m_Out += u'[';
        const size_t elementSize = elementClass->IsValueType() ? elementClass->m_ValueSize : sizeof(void*);
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                m_Out += u',';
            System::Object* element = elementClass->IsValueType()
                                          ? Managed::Box(elementClass, Managed::GetArrayElementAddress(items, i, elementSize))
                                          : Managed::GetArrayReference(items, i);
            if (!SerializeValue(element, depth + 1))
                return false;
        }
        m_Out += u']';
        return true;
    }

    bool WriteObject(JsonTable* table, int32_t depth)
    {
        m_Out += u'{';
        bool first = true;
        bool written = true;
        table->ForEach(
            [&](System::String* key, System::Object* value)
            {
                if (!written)
                    return;
                if (!first)
                    m_Out += u',';
                first = false;
                WriteString(key);
                m_Out += u':';
                written = SerializeValue(value, depth + 1);
            });
        m_Out += u'}';
        return written;
    }

    void WriteStringMap(JsonStringMap* map)
    {
        m_Out += u'{';
        bool first = true;
        map->ForEach(
            [&](System::String* key, System::String* value)
            {
                if (!first)
                    m_Out += u',';
                first = false;
                WriteString(key);
                m_Out += u':';
                WriteString(value);
            });
        m_Out += u'}';
    }

    void WriteString(System::String* text)
    {
        static constexpr char16_t kHex[] = u"0123456789abcdef";
        m_Out += u'"';
        for (char16_t c : JsonChars(text))
        {
            switch (c)
            {
                case u'"': m_Out += u"\\\""; break;
                case u'\\': m_Out += u"\\\\"; break;
                case u'\b': m_Out += u"\\b"; break;
                case u'\f': m_Out += u"\\f"; break;
                case u'\n': m_Out += u"\\n"; break;
                case u'\r': m_Out += u"\\r"; break;
                case u'\t': m_Out += u"\\t"; break;
                default:
                    if (c >= 32 && c <= 126)
                    {
                        m_Out += c;
                    }
                    else
                    {
                        m_Out += u"\\u";
                        for (int shift = 12; shift >= 0; shift -= 4)
                            m_Out += kHex[(c >> shift) & 15];
                    }
                    break;
            }
        }
        m_Out += u'"';
    }

    void WriteNumber(double number)
    {
        std::string text;
        Managed::FormatNumber(number, false, false, "G15", text);
        m_Out.append(text.begin(), text.end());
    }

    std::u16string m_Out;
};
} // namespace

System::Object* Json::Decode(System::String* text)
{
    lastText = text;
    if (text == nullptr)
        return nullptr;
    JsonReader reader(JsonChars(text));
    System::Object* value = reader.ParseValue();
    lastErrorIndex = reader.Succeeded() ? -1 : reader.Position();
    return reader.Succeeded() ? value : nullptr;
}

System::String* Json::Encode(System::Object* value)
{
    JsonWriter writer;
    if (!writer.SerializeValue(value, 0))
        return nullptr;
    return Managed::NewStringUtf16(writer.Text().data(), static_cast<int32_t>(writer.Text().size()));
}

System::String* Json::GetLastErrorSnippet()
{
    if (lastErrorIndex == -1)
        return Managed::EmptyString();
    const std::u16string text = JsonChars(lastText);
    const int64_t length = static_cast<int64_t>(text.size());
    int64_t start = lastErrorIndex - 5;
    if (start < 0)
        start = 0;
    int64_t end = static_cast<int64_t>(lastErrorIndex) + 15;
    if (end >= length)
        end = length - 1;
    if (end < start)
        return Managed::EmptyString();
    return Managed::NewStringUtf16(text.data() + start, static_cast<int32_t>(end - start + 1));
}

JsonList* Json::DecodeList(System::String* text)
{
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
}
} // namespace Managed
