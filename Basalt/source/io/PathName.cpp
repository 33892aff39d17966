/*
 * Joins up to two texts into one path, normalises it and splits it into parts, all inside the
 * object's own arena. Each constructor except the copy starts from the empty state and then runs
 * build, directly or through another constructor. The part pointers refer to this object's arena,
 * so copying has to move them to the new one. Space in the arena is handed out front to back and
 * not given back.
 */
#include "Basalt/source/io/PathName.h"

#include "Basalt/source/io/IOException.h"

#include <cstring>

namespace io
{
namespace
{
bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Removes "." and ".." segments that are followed by "/", left to right; a ".." at the very
// start stops the resolving.
size_t resolveDots(char* path, size_t length)
{
    // For "a/./b/../c" the "." goes first, giving "a/b/../c"; then ".." removes "b" as well,
    // giving "a/c". A last segment without a "/" after it stays, even "..".
    size_t start = 0;
    while (start < length)
    {
        size_t end = start;
        while (end < length && path[end] != '/')
            ++end;
        if (end == length)
            break;
        const size_t segment = end - start;
        if (segment == 1 && path[start] == '.')
        {
            std::memmove(path + start, path + end + 1, length - end - 1);
            length -= end + 1 - start;
            continue;
        }
        if (segment == 2 && path[start] == '.' && path[start + 1] == '.')
        {
            if (start == 0)
                break;
            size_t previous = start - 1; // the "/" before this segment
            while (previous > 0 && path[previous - 1] != '/')
                --previous;
            std::memmove(path + previous, path + end + 1, length - end - 1);
            length -= end + 1 - previous;
            // Scanning goes on where the removed segment began, so "a/../../b" becomes "../b" and
            // stops there.
            start = previous;
            continue;
        }
        start = end + 1;
    }
    // The moves above leave out the zero byte, so it is set anew for the final length.
    path[length] = '\0';
    return length;
}
} // namespace

PathName::PathName() : m_Used(0)
{
    m_Arena[0] = '\0';
    m_Used = 1;
    // Byte 0 is an empty text shared by the parts that build does not find, so no getter returns
    // null.
    m_Path = m_Drive = m_Directory = m_Name = m_Extension = m_Arena;
}

PathName::PathName(const char* base, const char* relative) : PathName()
{
    // A null relative means "no join" and adds no "/", while an empty one still does: base "a"
    // then gives "a/".
    build(base, base != nullptr ? std::strlen(base) : 0, relative, relative != nullptr ? std::strlen(relative) : 0,
          relative != nullptr);
}

PathName::PathName(const std::string& base, const std::string& relative) : PathName()
{
    build(base.data(), base.size(), relative.data(), relative.size(), true);
}

PathName::PathName(const char* path) : PathName(path, nullptr)
{
}

PathName::PathName(const std::string& path) : PathName()
{
    build(path.data(), path.size(), nullptr, 0, false);
}

PathName::PathName(const PathName& base, const PathName& relative) : PathName(base.getPath(), relative.getPath())
{
}

PathName::PathName(const PathName& other)
{
    repoint(other);
}

PathName& PathName::operator=(const PathName& other)
{
    if (this != &other)
        repoint(other);
    return *this;
}

void PathName::repoint(const PathName& other)
{
    m_Used = other.m_Used;
    std::memcpy(m_Arena, other.m_Arena, static_cast<size_t>(m_Used));
    // Keeps each pointer's offset: a name at byte 40 of the other arena is at byte 40 here.
    // Copying the pointers as they are would tie this object to the other's lifetime.
    auto move = [this, &other](const char* text) { return m_Arena + (text - other.m_Arena); };
    m_Path = move(other.m_Path);
    m_Drive = move(other.m_Drive);
    m_Directory = move(other.m_Directory);
    m_Name = move(other.m_Name);
    m_Extension = move(other.m_Extension);
}

char* PathName::allocate(size_t bytes)
{
    // The path and its parts share the arena, so the longest possible path is roughly half of it.
    // "a/b.txt" joined from "a" and "b.txt" takes 1 + 8 + 3 + 2 + 5 = 19 bytes.
    if (static_cast<size_t>(m_Used) + bytes > static_cast<size_t>(kArenaSize))
        throw IOException(lang::Format("Path name buffer overflow, {0} bytes. Initial path name was \"{1}\".",
                                       static_cast<double>(static_cast<size_t>(m_Used) + bytes),
                                       std::string(m_Path)));
    char* at = m_Arena + m_Used;
    m_Used += static_cast<int32_t>(bytes);
    return at;
}

const char* PathName::store(const char* text, size_t length)
{
    char* at = allocate(length + 1);
    std::memcpy(at, text, length);
    at[length] = '\0';
    return at;
}

void PathName::build(const char* base, size_t baseLength, const char* relative, size_t relativeLength,
                     bool hasRelative)
{
    if (baseLength > 0 && hasRelative && relativeLength > 0 && isSeparator(relative[0]))
    {
        ++relative;
        --relativeLength;
    }
    // The 2 extra bytes are for a joining "/" and the zero byte.
    char* path = allocate(baseLength + relativeLength + 2);
    size_t length = 0;
    if (baseLength > 0)
        std::memcpy(path, base, baseLength);
    length = baseLength;
    if (hasRelative && baseLength > 0 && !isSeparator(base[baseLength - 1]))
        path[length++] = '/';
    if (relativeLength > 0)
        std::memcpy(path + length, relative, relativeLength);
    length += relativeLength;
    path[length] = '\0';
    // Must come before resolveDots, which recognises only "/".
    for (size_t i = 0; i < length; ++i)
    {
        if (path[i] == '\\')
            path[i] = '/';
    }
    length = resolveDots(path, length);
    m_Path = path;

    size_t at = 0;
    // The drive runs through the first colon, and a lower-case first letter is raised in the full
    // path too. "c:/x/y.txt" gives "C:", "/x/", "y" and ".txt".
    const char* colon = static_cast<const char*>(std::memchr(path, ':', length));
    if (colon != nullptr)
    {
        if (path[0] >= 'a' && path[0] <= 'z')
            path[0] = static_cast<char>(path[0] - 'a' + 'A');
        at = static_cast<size_t>(colon - path) + 1;
        m_Drive = store(path, at);
    }
    size_t lastSlash = std::string::npos;
    for (size_t i = at; i < length; ++i)
    {
        if (path[i] == '/')
            lastSlash = i;
    }
    if (lastSlash != std::string::npos)
    {
        // The directory keeps its last "/", so drive, directory, name and extension in a row give
        // the path again.
        m_Directory = store(path + at, lastSlash + 1 - at);
        at = lastSlash + 1;
    }
    const char* component = path + at;
    const size_t componentLength = length - at;
    const char* dot = nullptr;
    for (size_t i = 0; i < componentLength; ++i)
    {
        // The last dot wins: "a.tar.gz" splits into "a.tar" and ".gz", and ".profile" has an empty
        // name.
        if (component[i] == '.')
            dot = component + i;
    }
    if (dot != nullptr)
    {
        m_Name = store(component, static_cast<size_t>(dot - component));
        m_Extension = store(dot, componentLength - static_cast<size_t>(dot - component));
    }
    else if (componentLength > 0)
        m_Name = store(component, componentLength);
}

PathName PathName::getParent() const
{
    std::string path(m_Path);
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    // The shortened text is built anew, so the parent has its own parts: that of "a/b/c.txt" has
    // directory "a/" and name "b".
    return PathName(slash == std::string::npos ? std::string() : path.substr(0, slash));
}

std::string PathName::getFileName() const
{
    return std::string(m_Name) + m_Extension;
}
} // namespace io
