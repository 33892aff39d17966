/*
 * Finds files by wildcard with the C library's glob. FindFile collects the matches of one name
 * pattern in one or more folders into a single glob list, then steps through it and runs stat on
 * each match as it is reached. listFiles builds on it for patterns with several components: it
 * narrows a list of candidate folders one component at a time and lists the last component in
 * each. Paths inside the listing functions stay relative to the base, which is put in front only
 * for the search itself.
 */
#include "Basalt/source/io/FindFile.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/io/IOException.h"
#include "Basalt/source/lang/Log.h"

#include <cerrno>
#include <cstring>
#include <glob.h>
#include <sys/stat.h>

namespace io
{
namespace
{
const char kFindFileSource[] = "Basalt/source/io/linux/FindFile_linux";

int globError(const char* path, int error)
{
    lang::log::log("FindFile", kFindFileSource, "error_func", 25, lang::log::LEVEL_ERROR, "error_func(%d): %s", error,
                   path);
    // Zero tells glob to carry on, so an unreadable folder is logged and skipped instead of
    // failing the search.
    return 0;
}

bool hasWildcard(const std::string& text)
{
    return text.find('*') != std::string::npos;
}
} // namespace

// Holds the glob list and the current position. The list belongs to this object from the first
// glob call until release.
class FindFile::Impl : public lang::Object
{
public:
    Impl(const std::string& path, int32_t mode) : mode(mode)
    {
        const PathName whole(path);
        pattern = whole.getFileName();
        base = whole.getParent().getPath();
        if ((mode & MODE_SUBFOLDERS) != 0)
            listSubDirs(base);
        pending.push_back(base);
        next();
    }
    ~Impl() override { release(); }

    void release()
    {
        if (hasMatches)
            globfree(&matches);
        matches = glob_t{};
        hasMatches = false;
        index = 0;
        // A freed list must not be appended to, so the next glob call has to start a new one.
        globFlags = GLOB_MARK;
    }

    void glob(const std::string& folderPattern)
    {
        const int result = ::glob(folderPattern.c_str(), globFlags, &globError, &matches);
        hasMatches = true; // a result list to free, possibly empty
        // Later calls add to the same list, so the matches of several folders form one sequence
        // for index.
        globFlags = GLOB_MARK | GLOB_APPEND;
        // A folder without a match is normal during a search and simply adds nothing.
        if (result != 0 && result != GLOB_NOMATCH)
        {
            const int error = errno;
            throw IOException(lang::Format("Error globbing '{0}' with error {1} (errno:{2})", folderPattern, result,
                                           std::strerror(error)));
        }
    }

    void listSubDirs(const std::string& folder)
    {
        glob_t found{};
        // "*" does not match names that begin with a dot, so hidden folders are not searched.
        const int result = ::glob(PathName(folder, "*").getPath(), GLOB_MARK, &globError, &found);
        std::vector<std::string> added;
        if (result == 0)
        {
            for (size_t i = 0; i < found.gl_pathc; ++i)
            {
                struct stat status;
                if (::stat(found.gl_pathv[i], &status) != 0)
                {
                    lang::log::log("FindFile", kFindFileSource, "listSubDirs", 154, lang::log::LEVEL_ERROR,
                                   "stat(\"%s\") failed with %s", found.gl_pathv[i], std::strerror(errno));
                    continue;
                }
                if (S_ISDIR(status.st_mode))
                {
                    // Copied out because globfree releases the texts; freeing before the recursion
                    // keeps just one glob list alive at a time.
                    added.push_back(PathName(found.gl_pathv[i]).getPath());
                    pending.push_back(added.back());
                }
            }
        }
        globfree(&found);
        // Runs after the loop, so the folders of one level are queued before those below them.
        for (const std::string& sub : added)
            listSubDirs(sub);
    }

    size_t count() const { return hasMatches ? matches.gl_pathc : 0; }

    void next()
    {
        // While matches remain, this just moves on. After the last one the list is released,
        // nothing is pending, and the entry becomes empty, which ends the iteration.
        if (hasMatches && index + 1 < count())
        {
            ++index;
            updateData();
            return;
        }
        if (hasMatches)
            release();
        // Takes the folders in one go, so pending is empty once the constructor has finished.
        while (!pending.empty())
        {
            const std::string folder = pending.back();
            pending.pop_back();
            glob(PathName(folder, pattern).getPath());
        }
        updateData();
    }

    void updateData()
    {
        // Reset first, so a finished search or a failed stat does not show the previous match's
        // values. When stat fails, as for a dangling link, the path is still filled in and flags
        // stay 0.
        entry = Entry();
        if (index >= count())
            return;
        const char* match = matches.gl_pathv[index];
        struct stat status;
        if (::stat(match, &status) == 0)
        {
            entry.flags = S_ISREG(status.st_mode) ? FLAG_FILE : S_ISDIR(status.st_mode) ? FLAG_FOLDER : 0;
            entry.modificationTime = static_cast<int32_t>(status.st_mtime);
            entry.size = static_cast<int32_t>(status.st_size);
        }
        entry.path = PathName(match);
    }

    std::string pattern;
    std::string base;
    int32_t mode;
    std::vector<std::string> pending;
    Entry entry;
    glob_t matches{};
    bool hasMatches = false;
    size_t index = 0;
    // GLOB_APPEND while matches are present.
    int globFlags = GLOB_MARK;
};

FindFile::FindFile(const std::string& pattern, int32_t mode) : m_Impl(new Impl(pattern, mode))
{
}

FindFile::~FindFile() = default;

bool FindFile::hasNext() const
{
    // True from construction on if there is a match, so a loop reads getEntry before it calls
    // next.
    return m_Impl->index < m_Impl->count() || !m_Impl->pending.empty();
}

const FindFile::Entry& FindFile::getEntry() const
{
    // The reference is to the one entry that next() overwrites; copy what has to outlast it.
    return m_Impl->entry;
}

void FindFile::next()
{
    m_Impl->next();
}

namespace
{
void listOneFolder(std::vector<DirEntry>& result, const std::string& base, const std::string& folder,
                   const std::string& pattern, int32_t typeFlags)
{
    std::string full = PathName(PathName(base, folder).getPath(), pattern).getPath();
    // Without a "*" the pattern is a plain name: a folder stands for its content, a file for
    // itself, and a missing path gives nothing. An empty pattern therefore lists the folder
    // itself.
    if (!hasWildcard(pattern))
    {
        if (isDirectory(full))
            full += "/*";
        else if (!isFile(full))
            return;
    }
    // Mode 0, because subfolders are handled by collectSubfolders.
    for (FindFile find(full, 0); find.hasNext(); find.next())
    {
        const FindFile::Entry& entry = find.getEntry();
        if (entry.flags == FindFile::FLAG_FOLDER)
        {
            if ((typeFlags & DirEntry::TYPE_FOLDER) == 0)
                continue;
            std::string path = entry.path.getPath();
            // GLOB_MARK ends folder matches with "/", which would leave getFileName empty.
            // "base/a/b/" is cut to "base/a/b", and its last part "b" is joined to folder.
            if (!path.empty() && path.back() == '/')
                path.pop_back();
            const size_t slash = path.rfind('/');
            const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
            result.push_back({PathName(folder, last).getPath(), DirEntry::TYPE_FOLDER});
        }
        else if ((typeFlags & DirEntry::TYPE_FILE) != 0)
            result.push_back({PathName(folder, entry.path.getFileName()).getPath(), DirEntry::TYPE_FILE});
    }
}

void collectSubfolders(std::vector<std::string>& out, const std::string& base, const std::string& folder)
{
    std::vector<DirEntry> found;
    // The empty pattern lists the folder's content. Each folder is added before its own
    // subfolders: "a" with "a/b" inside, then "c", gives "a", "a/b", "c".
    listOneFolder(found, base, folder, "", DirEntry::TYPE_FOLDER);
    for (const DirEntry& sub : found)
    {
        out.push_back(sub.path);
        collectSubfolders(out, base, sub.path);
    }
}
} // namespace

void listFiles(std::vector<DirEntry>& result, const std::string& base, const std::string& pattern,
               int32_t typeFlags, int32_t recursive)
{
    // The base becomes part of the text given to glob, where a "*" would be expanded as well.
    if (hasWildcard(base))
        throw IOException(lang::Format("base directory must not contain asterisks"));
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= pattern.size())
    {
        size_t end = pattern.find('/', start);
        if (end == std::string::npos)
            end = pattern.size();
        if (end > start)
            components.push_back(pattern.substr(start, end - start));
        start = end + 1;
    }
    const std::string filePattern = components.empty() ? std::string() : components.back();
    if (!components.empty())
        components.pop_back();

    std::vector<std::string> candidates{std::string()};
    if (recursive == 1)
        collectSubfolders(candidates, base, std::string());
    for (const std::string& component : components)
    {
        std::vector<std::string> next;
        for (const std::string& candidate : candidates)
        {
            if (!hasWildcard(component))
            {
                // Added without checking that it exists; a missing folder yields no matches in a
                // later step.
                next.push_back(PathName(candidate, component).getPath());
                continue;
            }
            std::vector<DirEntry> matches;
            listOneFolder(matches, base, candidate, component, DirEntry::TYPE_FOLDER);
            for (const DirEntry& match : matches)
                next.push_back(match.path);
        }
        candidates.swap(next);
    }
    for (const std::string& candidate : candidates)
        listOneFolder(result, base, candidate, filePattern, typeFlags);
}
} // namespace io
