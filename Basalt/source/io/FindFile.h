#pragma once
// Files found by wildcard patterns ("*", "?", character classes, as glob matches them).
// No shared state; one thread uses a FindFile at a time.

#include "Basalt/source/io/PathName.h"
#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace io
{
struct DirEntry
{
    enum Type : int32_t
    {
        TYPE_FILE = 1,
        TYPE_FOLDER = 2,
    };
    std::string path; // relative to the listing's base folder
    int32_t type = 0;
};

// Walks the matches of one path pattern; mode bit 0 searches every subfolder of the
// pattern's folder too. Throws io::IOException when globbing fails.
class FindFile : public lang::Object
{
public:
    enum Mode : int32_t
    {
        MODE_SUBFOLDERS = 1,
    };
    enum Flags : int32_t
    {
        FLAG_FILE = 1,
        FLAG_FOLDER = 8,
    };
    struct Entry
    {
        int32_t flags = 0;
        int32_t modificationTime = 0;
        int32_t size = 0;
        PathName path;
    };

    FindFile(const std::string& pattern, int32_t mode);
    ~FindFile() override;
    bool hasNext() const;
    const Entry& getEntry() const;
    void next();

    class Impl;

private:
    lang::Ptr<Impl> m_Impl;
};

// Appends the matches of pattern (components separated by "/", wildcards in any of them)
// below base: typeFlags 1 files, 2 folders, 3 both; recursive 1 looks in every subfolder.
// Throws io::IOException for a base with "*".
void listFiles(std::vector<DirEntry>& result, const std::string& base, const std::string& pattern,
               int32_t typeFlags, int32_t recursive);
} // namespace io
