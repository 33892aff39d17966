/*
 * Measures text by counting characters instead of reading font data. MeasureText converts the
 * allowed width into characters per line, wraps the text into per-line counts, and multiplies the
 * widest count and the number of lines back into a size.
 */
#include "platform/uikit/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace UIKit
{

namespace
{
size_t TextCodePoints(const std::string& text)
{
    size_t count = 0;
    // Continuation bytes (10xxxxxx) are skipped, so "aé" has 3 bytes but counts as 2.
    for (unsigned char c : text)
        if ((c & 0xC0U) != 0x80U)
            ++count;
    return count;
}

// Lines of the text wrapped at blanks within the width (character counts per line).
std::vector<size_t> TextWrapLines(const std::string& text, size_t perLine)
{
    std::vector<size_t> lines;
    size_t current = 0;
    size_t start = 0;
    auto addWord = [&](size_t word)
    {
        // perLine must be at least 1, which MeasureText ensures; with 0 the word would never
        // shrink and the loop would not end.
        while (word > perLine)
        {
            if (current > 0)
                lines.push_back(current);
            lines.push_back(perLine);
            word -= perLine;
            current = 0;
        }
        if (word == 0)
            return;
        // The extra 1 is the blank between words. With perLine 10, "hello world" needs 5 + 1 + 5 =
        // 11, so "world" starts a new line.
        const size_t needed = current == 0 ? word : current + 1 + word;
        if (needed <= perLine)
            current = needed;
        else
        {
            lines.push_back(current);
            current = word;
        }
    };
    // Runs one step past the last byte so that the final word is added too.
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i == text.size() || text[i] == ' ' || text[i] == '\n')
        {
            addWord(TextCodePoints(text.substr(start, i - start)));
            if (i < text.size() && text[i] == '\n')
            {
                // A line break closes even an empty line: "a\n\nb" gives 1, 0, 1.
                lines.push_back(current);
                current = 0;
            }
            start = i + 1;
        }
    }
    // A trailing line break adds no further line, while a text of blanks alone still yields one
    // line of width 0.
    if (current > 0 || lines.empty())
        lines.push_back(current);
    return lines;
}
} // namespace

float TextWidth(const std::string& text, float pointSize)
{
    return static_cast<float>(TextCodePoints(text)) * pointSize * 0.5F;
}

float LineHeight(float pointSize)
{
    return pointSize * 1.25F;
}

float FontDescender(float pointSize)
{
    return -pointSize * 0.2F;
}

Size MeasureText(const std::string& text, float pointSize, float maxWidth, float maxHeight, int maxLines)
{
    if (text.empty() || pointSize <= 0.0F)
        return Size{};
    const float advance = pointSize * 0.5F;
    const size_t perLine = std::max<size_t>(1, static_cast<size_t>(std::floor(maxWidth / advance)));
    std::vector<size_t> lines = TextWrapLines(text, perLine);
    size_t count = lines.size();
    if (maxLines > 0)
        count = std::min(count, static_cast<size_t>(maxLines));
    const float lineHeight = LineHeight(pointSize);
    const auto fitting = static_cast<size_t>(std::floor(maxHeight / lineHeight));
    // One line is kept even when maxHeight is lower than that. At point size 10 a line is 12.5
    // high, so a maxHeight of 30 keeps 2.
    count = std::min(count, std::max<size_t>(fitting, 1));
    size_t widest = 0;
    for (size_t i = 0; i < count; ++i)
        widest = std::max(widest, lines[i]);
    return Size{static_cast<float>(widest) * advance, static_cast<float>(count) * lineHeight};
}

} // namespace UIKit
