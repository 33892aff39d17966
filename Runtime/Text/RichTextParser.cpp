#include "Runtime/Text/RichTextParser.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// Tag and attribute names; the position is the tag kind.
const char* const kRichTextTagNames[kRichTextTagCount] = {
    "b", "i", "color", "size", "material", "quad", "x", "y", "width", "height",
};

struct NamedColor
{
    const char* name;
    uint32_t rgba; // 0xRRGGBBAA
};

const NamedColor kRichTextColors[] = {
    {"red", 0xff0000ff},      {"cyan", 0x00ffffff},   {"blue", 0x0000ffff},    {"darkblue", 0x0000a0ff},
    {"lightblue", 0xadd8e6ff}, {"purple", 0x800080ff}, {"yellow", 0xffff00ff},  {"lime", 0x00ff00ff},
    {"fuchsia", 0xff00ffff},  {"white", 0xffffffff},  {"silver", 0xc0c0c0ff},  {"grey", 0x808080ff},
    {"black", 0x000000ff},    {"orange", 0xffa500ff}, {"brown", 0xa52a2aff},   {"maroon", 0x800000ff},
    {"green", 0x008000ff},    {"olive", 0x808000ff},  {"navy", 0x000080ff},    {"teal", 0x008080ff},
    {"aqua", 0x00ffffff},     {"magenta", 0xff00ffff},
};

// Whole code units compare; only A-Z fold to lower case.
uint16_t FoldRichTextUnit(uint16_t unit)
{
    return (unit >= 'A' && unit <= 'Z') ? uint16_t(unit + 32) : unit;
}

bool MatchRichTextName(const uint16_t* text, int32_t length, int32_t position, const char* name)
{
    for (int32_t j = 0; name[j] != 0; ++j)
    {
        if (position + j >= length || FoldRichTextUnit(text[position + j]) != uint16_t(uint8_t(name[j])))
            return false;
    }
    return true;
}

int RichTextHexDigit(unsigned char c)
{
    if (c <= '9')
        return c - 48;
    if (c <= 'Z')
        return c - 55;
    return c - 87;
}

// Leading decimal integer of a value; 0 when none, saturated at the int32 range.
int32_t ParseRichTextInt(const std::string& value)
{
    errno = 0;
    const long long parsed = std::strtoll(value.c_str(), nullptr, 10);
    if (parsed > INT32_MAX)
        return INT32_MAX;
    if (parsed < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(parsed);
}

void ParseRichTextFloat(const std::string& value, float& field)
{
    const char* begin = value.c_str();
    char* end = nullptr;
    const float parsed = std::strtof(begin, &end);
    if (end != begin)
        field = parsed;
}

int32_t RichTextFlagOfKind(int kind)
{
    return kind <= kTagQuad ? (1 << kind) : 0;
}
} // namespace

int MatchTag(const uint16_t* text, int32_t length, int32_t& position, bool& closing)
{
    const int32_t p = position;
    if (p < 0 || p >= length - 1 || text[p] != '<')
        return -1;
    closing = text[p + 1] == '/';
    const int32_t nameStart = p + 1 + (closing ? 1 : 0);
    for (int kind = 0; kind < kRichTextTagCount; ++kind)
    {
        const char* name = kRichTextTagNames[kind];
        if (!MatchRichTextName(text, length, nameStart, name))
            continue;
        const int32_t after = nameStart + int32_t(std::strlen(name));
        if (after >= length)
            continue;
        const uint16_t next = text[after];
        if ((next == '=' && !closing) || (next == ' ' && kind == kTagQuad) || next == '>')
        {
            position = after;
            return kind;
        }
    }
    return -1;
}

int MatchAttribute(const uint16_t* text, int32_t length, int32_t& position)
{
    for (int kind = 0; kind < kRichTextTagCount; ++kind)
    {
        const char* name = kRichTextTagNames[kind];
        if (!MatchRichTextName(text, length, position, name))
            continue;
        const int32_t after = position + int32_t(std::strlen(name));
        if (after < length && text[after] == '=')
        {
            position = after;
            return kind;
        }
    }
    return -1;
}

std::string ParseTagValue(const uint16_t* text, int32_t length, int32_t& position, bool stopAtSpace)
{
    std::string value;
    if (position < 0 || position >= length || text[position] != '=')
        return value;
    ++position;
    while (position < length && text[position] != '>' && !(stopAtSpace && text[position] == ' '))
    {
        value.push_back(static_cast<char>(text[position] & 0xFF));
        ++position;
    }
    if (value.size() >= 3 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

ColorRGBA32 ParseColor(const std::string& input)
{
    std::string value = input;
    if (!value.empty() && value[0] == '#' && (value.size() == 4 || value.size() == 5))
    {
        std::string wide = "#";
        for (size_t i = 1; i < value.size(); ++i)
            wide.append(2, value[i]);
        value = wide;
    }
    if (!value.empty() && value[0] == '#')
    {
        if (value.size() != 7 && value.size() != 9)
            return ColorRGBA32(255, 255, 255, 255);
        uint8_t bytes[4] = {255, 255, 255, 255};
        const size_t count = (value.size() - 1) / 2;
        for (size_t i = 0; i < count; ++i)
        {
            const int high = RichTextHexDigit(static_cast<unsigned char>(value[1 + 2 * i]));
            const int low = RichTextHexDigit(static_cast<unsigned char>(value[2 + 2 * i]));
            bytes[i] = static_cast<uint8_t>(high * 16 + low);
        }
        return ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    std::string lower = value;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    for (const NamedColor& entry : kRichTextColors)
    {
        if (lower == entry.name)
            return ColorRGBA32(uint8_t(entry.rgba >> 24), uint8_t(entry.rgba >> 16), uint8_t(entry.rgba >> 8),
                               uint8_t(entry.rgba));
    }
    return ColorRGBA32(255, 255, 255, 255);
}

void ParseQuadAttributes(const uint16_t* text, int32_t length, int32_t& position, TextFormatChange& change)
{
    while (position < length && text[position] != '>')
    {
        const int kind = MatchAttribute(text, length, position);
        switch (kind)
        {
            case kTagColor:
                change.flags |= kFormatColor;
                change.color = ParseColor(ParseTagValue(text, length, position, true));
                break;
            case kTagSize:
                change.flags |= kFormatSize;
                change.size = ParseRichTextInt(ParseTagValue(text, length, position, true));
                break;
            case kTagMaterial:
                change.flags |= kFormatMaterial;
                change.material = ParseRichTextInt(ParseTagValue(text, length, position, true));
                break;
            case kTagX:
                ParseRichTextFloat(ParseTagValue(text, length, position, true), change.x);
                break;
            case kTagY:
                ParseRichTextFloat(ParseTagValue(text, length, position, true), change.y);
                break;
            case kTagWidth:
                ParseRichTextFloat(ParseTagValue(text, length, position, true), change.width);
                break;
            case kTagHeight:
                ParseRichTextFloat(ParseTagValue(text, length, position, true), change.height);
                break;
            case -1:
                ++position;
                break;
            default:
                // b, i and quad are recognised as names but carry nothing; the '='
                // after them is stepped over by the next round.
                break;
        }
    }
}

bool ValidateFormatChanges(const std::vector<TextFormatChange>& changes)
{
    std::vector<int32_t> stack;
    for (const TextFormatChange& change : changes)
    {
        if ((change.flags & kFormatClosing) != 0)
        {
            if (stack.empty() || stack.back() != (change.flags & ~kFormatClosing))
                return false;
            stack.pop_back();
        }
        else
            stack.push_back(change.flags);
    }
    return stack.empty();
}

void ParseRichText(const uint16_t* text, int32_t length, std::vector<TextFormatChange>& changes)
{
    changes.clear();
    if (text == nullptr || length <= 0)
        return;
    int32_t p = 0;
    while (p < length)
    {
        const int32_t start = p;
        bool closing = false;
        const int kind = MatchTag(text, length, p, closing);
        if (kind < 0)
        {
            ++p;
            continue;
        }
        TextFormatChange change;
        change.start = start;
        change.flags = kFormatClosing;
        const int32_t bit = RichTextFlagOfKind(kind);
        if (closing)
            change.flags = bit | kFormatClosing;
        else
        {
            if (bit != 0)
                change.flags = bit;
            switch (kind)
            {
                case kTagColor:
                    change.color = ParseColor(ParseTagValue(text, length, p, false));
                    break;
                case kTagSize:
                    change.size = ParseRichTextInt(ParseTagValue(text, length, p, false));
                    break;
                case kTagMaterial:
                    change.material = ParseRichTextInt(ParseTagValue(text, length, p, false));
                    break;
                case kTagQuad:
                    ParseQuadAttributes(text, length, p, change);
                    break;
                default:
                    break;
            }
        }
        // The record covers '<' through the unit the scan stopped on; a tag cut off by
        // the end of the text covers one unit beyond it, which readers clamp.
        change.length = p - start + 1;
        changes.push_back(change);
        if (!closing && kind == kTagQuad)
        {
            TextFormatChange end = change;
            end.flags |= kFormatClosing;
            end.length = 0;
            changes.push_back(end);
        }
        p = p + 1;
    }
    if (!ValidateFormatChanges(changes))
        changes.clear();
}
