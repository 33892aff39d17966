/*
 * Splits, joins and normalizes path strings without touching the file system. The simple functions
 * look for the last slash or dot; CanonicalizePath first strips Windows-style roots through
 * StripPathRootPrefix, then collapses slashes and resolves "." and ".." with a stack of pieces.
 * The root helpers expect forward slashes, so backslashes are converted before any prefix is
 * compared.
 */
#include "Runtime/Files/PathNameUtility.h"

#include "Runtime/Utilities/Word.h"

std::string AppendPathName(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (name.empty())
        return directory;
    // Exactly one slash is kept at the joint: "a" and "b", "a/" and "b", and "a/" and "/b" all
    // give "a/b".
    const bool dirSlash = directory.back() == '/';
    const bool nameSlash = name.front() == '/';
    std::string result;
    result.reserve(directory.size() + name.size() + 1);
    result = directory;
    if (dirSlash && nameSlash)
        result.append(name, 1, std::string::npos);
    else
    {
        if (!dirSlash && !nameSlash)
            result += '/';
        result += name;
    }
    return result;
}

std::string AppendPathNameExtension(const std::string& name, const std::string& extension)
{
    if (extension.empty())
        return name;
    return name + "." + extension;
}

namespace
{
// Position of the extension's "." or npos when the last component has none.
size_t FindExtensionDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string::npos;
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension. A leading dot
    // does count, so ".x" has the extension "x".
    if (slash != std::string::npos && slash > dot)
        return std::string::npos;
    return dot;
}
} // namespace

std::string GetPathNameExtension(const std::string& path)
{
    const size_t dot = FindExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    const size_t dot = FindExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a/b" gives "a" and "a/b/" gives "a/b", while both "a" and "/a" give an empty string.
std::string DeleteLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator)
{
    return SplitString(text, length, separator);
}

void ConvertSeparatorsToForwardSlash(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}

bool PathBeginsWithFolder(const std::string& path, const std::string& folder)
{
    if (path.size() < folder.size())
        return false;
    if (StrNICmp(path.data(), folder.data(), folder.size()) != 0)
        return false;
    // A matching prefix must end at a piece boundary: "Data/ab" is not in "Data/a", because the
    // next character is "b". An empty folder contains every path.
    return folder.empty() || path.size() == folder.size() || path[folder.size()] == '/' || folder.back() == '/';
}

namespace
{
// Start of the text after `count` slash-separated pieces beginning at or after `start`.
size_t SkipPathSlashes(const std::string& text, size_t start, int count)
{
    size_t slash = text.find('/', start);
    // Without a slash to pass, the start is returned, so the caller still removes the prefix
    // before it.
    if (slash == std::string::npos || count == 0)
        return start;
    size_t answer = start;
    // Stops early when the text has fewer slashes than `count`, and answers with the position
    // after the last one found.
    for (int i = 0; i < count && slash != std::string::npos; ++i)
    {
        answer = slash + 1;
        slash = text.find('/', answer);
    }
    return answer;
}

// Keeps the "/" before `position` as the first character.
void RemoveRootBefore(std::string& text, size_t position)
{
    text.erase(0, position == 0 ? 0 : position - 1);
}
} // namespace

std::string StripPathRootPrefix(const std::string& path)
{
    std::string text = path;
    ConvertSeparatorsToForwardSlash(text);
    if (text.compare(0, 4, "//?/") == 0)
    {
        // Starting at 5 or 9 steps over the prefix and one character of the next piece. With a
        // drive one piece is skipped: "//?/C:/a" becomes "/a". With "UNC/" it is host and share:
        // "//?/UNC/host/share/a" also becomes "/a".
        const size_t start = text.compare(4, 4, "UNC/") == 0 ? 9 : 5;
        const int count = text.find(':', 4) != std::string::npos ? 1 : 2;
        RemoveRootBefore(text, SkipPathSlashes(text, start, count));
    }
    if (text.compare(0, 4, "//./") == 0)
        RemoveRootBefore(text, SkipPathSlashes(text, 5, 1));
    // Skips host and share: in "//host/share/a" the second slash found is at 12, so 12 characters
    // go and "/a" stays.
    if (text.compare(0, 2, "//") == 0)
        RemoveRootBefore(text, SkipPathSlashes(text, 3, 2));
    const size_t colon = text.find(':');
    // Removes a drive that had no device prefix: "C:/a" becomes "/a" and "C:a" becomes "a".
    if (colon != std::string::npos)
        text.erase(0, colon + 1);
    return text;
}

std::string CanonicalizePath(const std::string& path, bool relative)
{
    std::string text = StripPathRootPrefix(path);
    // One pass collapses every run of slashes, as repeated "//" -> "/" would.
    std::string collapsed;
    collapsed.reserve(text.size());
    for (char c : text)
        if (c != '/' || collapsed.empty() || collapsed.back() != '/')
            collapsed += c;
    if (collapsed.empty())
        return collapsed;

    // Noted now because splitting discards empty pieces and with them the outer slashes.
    const bool beginsWithSlash = collapsed.front() == '/';
    const bool endsWithSlash = collapsed.back() == '/';
    std::vector<std::string> kept;
    for (std::string& piece : FindSeparatedPathComponents(collapsed, '/'))
    {
        if (piece == ".")
            continue;
        if (piece == "..")
        {
            // A ".." kept at the start (or after such ones) still climbs: keep it too.
            if (kept.empty() || kept.back() == "..")
            {
                // For "a/../../b" the second ".." finds the stack empty: it is kept as "../b", or
                // dropped with `relative` set, which gives "b".
                if (!relative)
                    kept.push_back(std::move(piece));
            }
            else
                kept.pop_back();
            continue;
        }
        kept.push_back(std::move(piece));
    }
    // "a/.." and "/" both end here as an empty string; without this return, pop_back below could
    // meet an empty result.
    if (kept.empty())
        return std::string();

    std::string result;
    result.reserve(collapsed.size() + 1);
    if (beginsWithSlash && !relative)
        result += '/';
    for (const std::string& piece : kept)
    {
        result += piece;
        result += '/';
    }
    if (!endsWithSlash)
        result.pop_back();
    return result;
}
