/*
 * Formats numbers and printf arguments into strings, maps case and cuts text at separators. The
 * variadic functions only open and close an argument list around vformat, which does the measuring
 * and growing. No state is kept between calls.
 */
#include "Basalt/source/lang/String.h"

#include <cctype>
#include <cstdio>
#include <new>

namespace lang
{
std::string toString(int value)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string toString(long value)
{
    // A 64-bit long needs at most 20 characters and the terminator, so nothing is cut off.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

std::string toLower(const std::string& text)
{
    std::string result(text);
    // tolower is defined only for unsigned char values and EOF, so a negative char must be cast
    // first.
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string toUpper(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    if (separator.empty())
    {
        pieces.push_back(text);
        return pieces;
    }
    // With separator ",", "a,,b" gives "a", "", "b", and "a," ends with an empty piece.
    size_t start = 0;
    for (;;)
    {
        const size_t found = text.find(separator, start);
        if (found == std::string::npos)
        {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments)
{
    // Without std:: this name would resolve to lang::vsnprintf and call itself forever.
    return std::vsnprintf(buffer, size, format, arguments);
}

int vformat(std::string& out, const char* format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    // The first pass writes into whatever size out already has and returns the full length needed,
    // so no argument may point into out. It uses a copy because a va_list is spent after one pass.
    const int result = std::vsnprintf(out.empty() ? nullptr : out.data(), out.size(), format, copy);
    va_end(copy);
    if (result < 0)
    {
        out.clear();
        return result;
    }
    // The terminator needs a byte too: 5 characters in a string of size 5 still take the second
    // pass.
    if (out.size() < static_cast<size_t>(result) + 1)
    {
        try
        {
            out.resize(static_cast<size_t>(result) + 1);
        }
        catch (const std::bad_alloc&)
        {
            return -1;
        }
        va_copy(copy, arguments);
        std::vsnprintf(out.data(), out.size(), format, copy);
        va_end(copy);
    }
    // Cuts off the terminator and any leftover of a longer old text.
    out.resize(static_cast<size_t>(result));
    return result;
}

int stringPrintf(std::string& out, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = vformat(out, format, arguments);
    va_end(arguments);
    return result;
}

int format(std::string& out, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = vformat(out, format, arguments);
    va_end(arguments);
    return result;
}
} // namespace lang
