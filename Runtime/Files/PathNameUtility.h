#pragma once
// String operations on path names. Paths are byte strings with "/" as the
// separator; every function returns a new string and leaves its arguments alone.

#include <cstddef>
#include <string>
#include <vector>

std::string AppendPathName(const std::string& directory, const std::string& name);
std::string AppendPathNameExtension(const std::string& name, const std::string& extension);
std::string GetPathNameExtension(const std::string& path);
std::string DeletePathNameExtension(const std::string& path);
std::string GetLastPathNameComponent(const std::string& path);
std::string DeleteLastPathNameComponent(const std::string& path);

// The pieces between separators; empty pieces are skipped.
std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator);
inline std::vector<std::string> FindSeparatedPathComponents(const std::string& text, char separator)
{
    return FindSeparatedPathComponents(text.data(), text.size(), separator);
}

// Replaces every "\" by "/" in place.
void ConvertSeparatorsToForwardSlash(std::string& path);

// True when path lies in folder (ASCII letters compared without case).
bool PathBeginsWithFolder(const std::string& path, const std::string& folder);

// Removes drive letters, network host and share, and "//?/" and "//./" device prefixes.
std::string StripPathRootPrefix(const std::string& path);

// Removes ".", resolves "..", collapses "//". With relative set, the result never
// begins with "/" or climbs above its start.
std::string CanonicalizePath(const std::string& path, bool relative);
