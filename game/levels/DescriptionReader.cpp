/*
 * Walks the text of a description one line at a time and splits each line into kind, name and
 * optional value. The leading tabs give a line's depth, and GetDepth consumes them, so it has to
 * be called before the line is read. The line readers all go through ReadLineView, which moves the
 * position past the line and clears the remembered depth. Values stay text until one of the As
 * functions converts them.
 */
#include "game/levels/DescriptionReader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <vector>

namespace
{
std::string_view TrimNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // A leading '+' is accepted as the runtime's number parsing does.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

// The tokens of a line between its spaces; the first few are kept in place.
class SpaceTokens
{
public:
    // Splits at every single space, so two in a row give an empty token between them and an empty
    // line gives one empty token. There is therefore at least one token, which back relies on. The
    // tokens are views into the line and must not outlive it.
    explicit SpaceTokens(std::string_view line)
    {
        size_t start = 0;
        for (;;)
        {
            const size_t space = line.find(' ', start);
            if (space == std::string_view::npos)
            {
                Add(line.substr(start));
                return;
            }
            Add(line.substr(start, space - start));
            start = space + 1;
        }
    }
    size_t size() const { return m_Count; }
    // The index is not checked. Index 9, for example, is m_More[1].
    std::string_view operator[](size_t index) const { return index < kKept ? m_Kept[index] : m_More[index - kKept]; }
    std::string_view back() const { return (*this)[m_Count - 1]; }

private:
    void Add(std::string_view token)
    {
        if (m_Count < kKept)
            m_Kept[m_Count] = token;
        else
            m_More.push_back(token);
        ++m_Count;
    }

    // Lines of up to eight tokens need no heap allocation.
    static constexpr size_t kKept = 8;
    std::string_view m_Kept[kKept];
    std::vector<std::string_view> m_More;
    size_t m_Count = 0;
};

// A member line split at its spaces: two tokens are kind and name, four with the assignment
// add the value; from five on, the tokens up to the assignment join the name and the last
// one is the value.
std::optional<DescriptionLine> SplitMemberLine(std::string_view line)
{
    const SpaceTokens tokens(line);
    DescriptionLine result;
    if (tokens.size() == 2)
    {
        result.Kind = tokens[0];
        result.Name = tokens[1];
        return result;
    }
    if (tokens.size() == 4 && tokens[2] == DescriptionKeywords::kAssign)
    {
        result.Kind = tokens[0];
        result.Name = tokens[1];
        result.Value = std::string(tokens[3]);
        return result;
    }
    // Three tokens, or four without the assignment in third place, are rejected.
    if (tokens.size() < 5)
        return std::nullopt;
    result.Kind = tokens[0];
    result.Name = tokens[1];
    // Five tokens such as Float, max, speed, the assignment and 3 give max and speed with the
    // joiner between them as the name, and 3 as the value.
    for (size_t i = 2; i < tokens.size() && tokens[i] != DescriptionKeywords::kAssign; ++i)
    {
        result.Name += DescriptionKeywords::kJoiner;
        result.Name += tokens[i];
    }
    result.Value = std::string(tokens.back());
    return result;
}
} // namespace

std::optional<int32_t> DescriptionLine::AsInt() const
{
    if (!Value)
        return std::nullopt;
    const std::string_view text = TrimNumber(*Value);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12px" and "3.5" give no value, as does a number outside
    // 32 bits.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Tells a number that is too large from text that is no number, which AsInt reports alike.
// "3000000000" gives true and "12x" false.
bool DescriptionLine::IntOverflows() const
{
    if (!Value)
        return false;
    const std::string_view text = TrimNumber(*Value);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size())
        return false;
    // Digits beyond even 64 bits are still consumed to the end, so they pass the check above and
    // arrive here as out of range.
    return ec == std::errc::result_out_of_range || (ec == std::errc() && (value < INT32_MIN || value > INT32_MAX));
}

std::optional<float> DescriptionLine::AsFloat() const
{
    if (!Value)
        return std::nullopt;
    const std::string_view text = TrimNumber(*Value);
    float value = 0.0f;
    // from_chars reads the "C" form whatever the locale: point as decimal separator.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<std::string> DescriptionLine::AsString() const
{
    // The length check keeps size() - 2 from wrapping around. The first and last characters are
    // dropped whatever they are, and a two-character value gives empty text.
    if (!Value || Value->size() < 2)
        return std::nullopt;
    return Value->substr(1, Value->size() - 2);
}

// "1e39" fits a double but exceeds FLT_MAX, so it gives true; "1e-50" is too small for a float,
// not too large, and gives false.
bool DescriptionLine::FloatOverflows() const
{
    if (!Value || AsFloat())
        return false;
    const std::string_view text = TrimNumber(*Value);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || end != text.data() + text.size())
        return false;
    // A double out of range that is not a tiny one, or a double beyond the float range.
    return ec == std::errc::result_out_of_range ? text.find("e-") == std::string_view::npos &&
                                                      text.find("E-") == std::string_view::npos
                                                : ec == std::errc() && std::fabs(value) > FLT_MAX;
}

DescriptionReader::DescriptionReader(std::string_view text, ReferenceList* references)
    : m_Text(text), m_References(references)
{
    // Skips the UTF-8 byte order mark, which would otherwise hide the first line's tabs and stick
    // to its kind.
    if (m_Text.starts_with("\xEF\xBB\xBF"))
        m_Position = 3;
}

int32_t DescriptionReader::GetDepth()
{
    // The tabs are already consumed after the first call, so without the cache a second call would
    // return 0.
    if (m_Cached)
        return m_Depth;
    m_Depth = 0;
    while (m_Position < m_Text.size() && m_Text[m_Position] == '\t')
    {
        ++m_Depth;
        ++m_Position;
    }
    m_Cached = true;
    return m_Depth;
}

std::optional<std::string> DescriptionReader::ReadLine()
{
    const auto line = ReadLineView();
    if (!line)
        return std::nullopt;
    return std::string(*line);
}

// A blank line gives an empty view; only the end of the text gives no value. If GetDepth was not
// called first, the tabs remain in the returned line.
std::optional<std::string_view> DescriptionReader::ReadLineView()
{
    m_Cached = false;
    if (AtEnd())
        return std::nullopt;
    size_t end = m_Text.find_first_of("\r\n", m_Position);
    if (end == std::string_view::npos)
        end = m_Text.size();
    const std::string_view line = m_Text.substr(m_Position, end - m_Position);
    m_Position = end;
    // Takes "\r\n" as one line end, and a lone "\r" or "\n" as one too.
    if (m_Position < m_Text.size() && m_Text[m_Position] == '\r')
        ++m_Position;
    if (m_Position < m_Text.size() && m_Text[m_Position] == '\n')
        ++m_Position;
    ++m_LineNumber;
    return line;
}

// With depth 1 and lines at 2, 3 and 1, it skips two and stops at the third, whose depth stays
// cached for the next GetDepth.
int32_t DescriptionReader::SkipDeeperThan(int32_t depth)
{
    int32_t skipped = 0;
    while (!AtEnd() && GetDepth() > depth)
    {
        ReadLineView();
        ++skipped;
    }
    return skipped;
}

std::optional<DescriptionLine> DescriptionReader::ReadHeader()
{
    const auto line = ReadLineView();
    if (!line)
        return std::nullopt;
    // Splits at the first space only, so a name may contain spaces. A line without one is consumed
    // all the same.
    const size_t space = line->find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    DescriptionLine header;
    header.Kind = line->substr(0, space);
    header.Name = line->substr(space + 1);
    return header;
}

std::optional<DescriptionLine> DescriptionReader::ReadMemberLine()
{
    const auto line = ReadLineView();
    if (!line)
        return std::nullopt;
    return SplitMemberLine(*line);
}

// Returns a view into typeName, cut after the last separator.
std::string_view DescriptionReader::ShortTypeName(std::string_view typeName)
{
    const size_t separator = typeName.rfind(DescriptionKeywords::kQualifierSeparator);
    if (separator == std::string_view::npos)
        return typeName;
    return typeName.substr(separator + DescriptionKeywords::kQualifierSeparator.size());
}
