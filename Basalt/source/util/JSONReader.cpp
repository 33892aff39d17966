// util::JSON::parse: one in-place pass over a copy of the text builds parse nodes in an
// arena, then a recursive conversion turns them into the value.

#include "Basalt/source/util/JSON.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>

namespace util
{
namespace
{
enum ParseNodeKind : int32_t
{
    KIND_NULL = 0,
    KIND_OBJECT = 1,
    KIND_ARRAY = 2,
    KIND_STRING = 3,
    KIND_INTEGER = 4,
    KIND_FLOAT = 5,
    KIND_BOOL = 6,
};

struct ParseNode
{
    ParseNode* parent;
    ParseNode* next;
    ParseNode* firstChild;
    ParseNode* lastChild;
    const char* name;
    union
    {
        int64_t integer;
        double number;
        const char* text;
    } value;
    ParseNodeKind kind;
};

// Nodes come from blocks of 128 KiB that are freed together. Every request is one node, and
// a node's size is a multiple of its alignment, so no rounding is needed.
class ParseArena
{
public:
    static constexpr size_t kBlockSize = 0x20000;
    ~ParseArena() { release(); }

    void* allocate(size_t bytes)
    {
        if (m_Newest == nullptr || m_Newest->used + bytes > m_Newest->capacity)
        {
            const size_t capacity = std::max(kBlockSize, bytes + sizeof(Block));
            Block* block = static_cast<Block*>(::operator new(capacity));
            block->capacity = capacity;
            block->used = sizeof(Block);
            block->start = block;
            block->older = m_Newest;
            m_Newest = block;
        }
        void* at = reinterpret_cast<unsigned char*>(m_Newest) + m_Newest->used;
        m_Newest->used += bytes;
        return at;
    }

    void release()
    {
        while (m_Newest != nullptr)
        {
            Block* older = m_Newest->older;
            ::operator delete(m_Newest);
            m_Newest = older;
        }
    }

private:
    struct alignas(alignof(ParseNode)) Block
    {
        size_t capacity;
        size_t used; // the header included
        void* start;
        Block* older;
    };
    Block* m_Newest = nullptr;
};

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool endsNumber(char c)
{
    return isBlank(c) || c == ',' || c == ']' || c == '}' || c == '\0';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct Failure
{
    const char* reason = nullptr;
    char* position = nullptr;
};

class Tokenizer
{
public:
    Tokenizer(char* text, ParseArena& arena) : m_Text(text), m_Arena(arena) {}

    ParseNode* run(Failure& failure)
    {
        char* at = m_Text;
        if (*at == '\0')
            return fail(failure, "Unexpected character", at);
        while (*at != '\0')
        {
            const char c = *at;
            if (c == '{' || c == '[')
            {
                if (m_Depth >= JSON::kMaxDepth)
                    return fail(failure, "Nesting too deep", at);
                ParseNode* node = make(c == '{' ? KIND_OBJECT : KIND_ARRAY);
                ++at;
                if (m_Current != nullptr)
                    append(node);
                else if (m_Root != nullptr)
                    return fail(failure, "Second root. Only one root allowed", at);
                else
                    m_Root = node;
                m_Current = node;
                ++m_Depth;
            }
            else if (c == '}' || c == ']')
            {
                if (m_Current == nullptr || m_Current->kind != (c == '}' ? KIND_OBJECT : KIND_ARRAY))
                    return fail(failure, "Mismatch closing brace/bracket", at);
                m_Current = m_Current->parent;
                --m_Depth;
                ++at;
            }
            else if (c == '"')
            {
                if (m_Current == nullptr)
                    return fail(failure, "Unexpected character", at);
                if (!readString(at, failure))
                    return nullptr;
            }
            else if (c == '-' || (c >= '0' && c <= '9'))
            {
                if (m_Current == nullptr)
                    return fail(failure, "Unexpected character", at);
                if (!readNumber(at, failure))
                    return nullptr;
            }
            else if (c == 'n' || c == 't' || c == 'f')
            {
                if (m_Current == nullptr)
                    return fail(failure, "Unexpected character", at);
                ParseNode* node = nullptr;
                if (std::strncmp(at, "null", 4) == 0)
                {
                    node = make(KIND_NULL);
                    at += 4;
                }
                else if (std::strncmp(at, "true", 4) == 0)
                {
                    node = make(KIND_BOOL);
                    node->value.integer = 1;
                    at += 4;
                }
                else if (std::strncmp(at, "false", 5) == 0)
                {
                    node = make(KIND_BOOL);
                    node->value.integer = 0;
                    at += 5;
                }
                else
                    return fail(failure, "Unknown identifier", at);
                append(node);
            }
            else if (c == ',' && m_Current != nullptr)
                ++at;
            else if (c == ':' && m_Current != nullptr && m_Current->kind == KIND_OBJECT)
                ++at;
            else
                return fail(failure, "Unexpected character", at);
            while (isBlank(*at))
                ++at;
        }
        if (m_Current != nullptr)
            return fail(failure, "Not all objects/arrays have been properly closed", at);
        return m_Root;
    }

    int32_t decodedLineFeeds() const { return m_DecodedLineFeeds; }

private:
    ParseNode* fail(Failure& failure, const char* reason, char* position)
    {
        failure.reason = reason;
        failure.position = position;
        return nullptr;
    }

    ParseNode* make(ParseNodeKind kind)
    {
        ParseNode* node = static_cast<ParseNode*>(m_Arena.allocate(sizeof(ParseNode)));
        std::memset(static_cast<void*>(node), 0, sizeof(ParseNode));
        node->kind = kind;
        node->name = m_PendingName;
        m_PendingName = nullptr;
        return node;
    }

    void append(ParseNode* node)
    {
        node->parent = m_Current;
        if (m_Current->lastChild != nullptr)
            m_Current->lastChild->next = node;
        else
            m_Current->firstChild = node;
        m_Current->lastChild = node;
    }

    static void putUtf8(char*& out, unsigned unit)
    {
        if (unit <= 0x7F)
            *out++ = static_cast<char>(unit);
        else if (unit <= 0x7FF)
        {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
        else
        {
            *out++ = static_cast<char>(0xE0 | (unit >> 12));
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }

    bool readString(char*& at, Failure& failure)
    {
        char* const start = at + 1;
        char* in = start;
        char* out = start;
        for (;;)
        {
            const unsigned char c = static_cast<unsigned char>(*in);
            if (c == '\0')
                break;
            if (c < 0x20)
            {
                fail(failure, "Control characters not allowed in strings", start);
                return false;
            }
            if (c == '"')
            {
                ++in;
                break;
            }
            if (c != '\\')
            {
                *out++ = static_cast<char>(c);
                ++in;
                continue;
            }
            const char escape = in[1];
            switch (escape)
            {
                case '"':
                case '/':
                case '\\': *out++ = escape; break;
                case 'b': *out++ = '\b'; break;
                case 'f': *out++ = '\f'; break;
                case 'n':
                    *out++ = '\n';
                    ++m_DecodedLineFeeds;
                    break;
                case 'r': *out++ = '\r'; break;
                case 't': *out++ = '\t'; break;
                case 'u':
                {
                    unsigned unit = 0;
                    for (int i = 2; i < 6; ++i)
                    {
                        const int digit = hexValue(in[i]);
                        if (digit < 0)
                        {
                            fail(failure, "Bad unicode codepoint", in);
                            return false;
                        }
                        unit = unit * 16 + static_cast<unsigned>(digit);
                    }
                    putUtf8(out, unit);
                    in += 4;
                    break;
                }
                default: fail(failure, "Unrecognized escape sequence", start); return false;
            }
            in += 2;
        }
        *out = '\0';
        at = in;
        if (m_PendingName == nullptr && m_Current->kind == KIND_OBJECT)
            m_PendingName = start;
        else
        {
            ParseNode* node = make(KIND_STRING);
            node->value.text = start;
            append(node);
        }
        return true;
    }

    bool readNumber(char*& at, Failure& failure)
    {
        char* const start = at;
        char* end = start;
        bool isFloat = false;
        while (!endsNumber(*end))
        {
            if (*end == '.' || *end == 'e' || *end == 'E')
                isFloat = true;
            ++end;
        }
        ParseNode* node = nullptr;
        if (isFloat)
        {
            const char saved = *end;
            *end = '\0';
            char* parsed = nullptr;
            const double value = strtod_l(start, &parsed, cLocale());
            *end = saved;
            if (parsed != end)
            {
                fail(failure, "Bad float number", start);
                return false;
            }
            node = make(KIND_FLOAT);
            node->value.number = value;
        }
        else
        {
            const char* digit = start;
            const bool negative = *digit == '-';
            if (negative)
                ++digit;
            // Unsigned arithmetic wraps like the 64-bit accumulator it stands for.
            uint64_t value = 0;
            for (; digit < end; ++digit)
            {
                if (*digit < '0' || *digit > '9')
                {
                    fail(failure, "Bad integer number", start);
                    return false;
                }
                value = value * 10u + static_cast<uint64_t>(*digit - '0');
            }
            node = make(KIND_INTEGER);
            node->value.integer = static_cast<int64_t>(negative ? 0u - value : value);
        }
        append(node);
        at = end;
        return true;
    }

    char* m_Text;
    ParseArena& m_Arena;
    ParseNode* m_Current = nullptr;
    ParseNode* m_Root = nullptr;
    const char* m_PendingName = nullptr;
    int32_t m_DecodedLineFeeds = 0;
    int32_t m_Depth = 0;
};
} // namespace

class JSONReader
{
public:
    static void convert(const ParseNode* node, JSON& into)
    {
        switch (node->kind)
        {
            case KIND_NULL: into.m_Type = JSON::TYPE_NULL; break;
            case KIND_OBJECT:
                into.m_Type = JSON::TYPE_OBJECT;
                into.m_Members.clear();
                for (const ParseNode* child = node->firstChild; child != nullptr; child = child->next)
                {
                    if (child->name == nullptr)
                        throw JSON::ParseError(
                            lang::Format("Parsing JSON failed!\nReason: Object \"{0}\" contains value without key",
                                         node->name != nullptr ? node->name : ""),
                            0, std::string(), std::string());
                    convert(child, into.m_Members[child->name]);
                }
                break;
            case KIND_ARRAY:
            {
                into.m_Type = JSON::TYPE_ARRAY;
                size_t count = 0;
                for (const ParseNode* child = node->firstChild; child != nullptr; child = child->next)
                    ++count;
                into.m_Elements.clear();
                into.m_Elements.resize(count);
                size_t i = 0;
                for (const ParseNode* child = node->firstChild; child != nullptr; child = child->next)
                    convert(child, into.m_Elements[i++]);
                break;
            }
            case KIND_STRING:
                into.m_Type = JSON::TYPE_STRING;
                into.m_Text = node->value.text;
                break;
            case KIND_INTEGER:
                into.m_Type = JSON::TYPE_NUMBER;
                into.m_Integer = node->value.integer;
                into.m_Number = static_cast<double>(node->value.integer);
                break;
            case KIND_FLOAT:
                into.m_Type = JSON::TYPE_NUMBER;
                into = node->value.number;
                break;
            case KIND_BOOL:
                into.m_Type = JSON::TYPE_BOOL;
                into.m_Integer = node->value.integer;
                break;
        }
    }
};

void JSON::parse(const std::string& text)
{
    if (text.empty())
    {
        *this = JSON();
        return;
    }
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    ParseArena arena;
    Tokenizer tokenizer(copy.get(), arena);
    Failure failure;
    const ParseNode* root = tokenizer.run(failure);
    if (root == nullptr)
    {
        int32_t line = 1 - tokenizer.decodedLineFeeds();
        for (const char* p = copy.get() + 1; p <= failure.position; ++p)
        {
            if (*p == '\n')
                ++line;
        }
        std::string excerpt;
        for (const char* p = failure.position; *p != '\0' && *p != '\n' && excerpt.size() < 80; ++p)
            excerpt += *p;
        throw ParseError(lang::Format("Parsing JSON failed!\nReason: {0}\nLine: {1}\nInput: \"{2}\"",
                                      failure.reason, line, excerpt),
                         line, failure.reason, excerpt);
    }
    JSONReader::convert(root, *this);
}
} // namespace util
