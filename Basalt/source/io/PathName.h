#pragma once
// A normalised path split into drive, directory, name and extension. All texts live in a
// 1024-byte arena inside the object, so paths are built on the stack without allocation.
// A value; one thread at a time.

#include <cstdint>
#include <string>

namespace io
{
class PathName
{
public:
    static constexpr int32_t kArenaSize = 1024;

    PathName();
    // Joins base and relative with one "/"; a leading separator of relative is dropped when
    // base is not empty. Throws io::IOException when the texts do not fit the arena.
    PathName(const char* base, const char* relative);
    PathName(const std::string& base, const std::string& relative);
    explicit PathName(const char* path);
    explicit PathName(const std::string& path);
    PathName(const PathName& base, const PathName& relative);
    PathName(const PathName& other);
    PathName& operator=(const PathName& other);

    const char* getPath() const { return m_Path; }
    const char* getDrive() const { return m_Drive; }
    const char* getDirectory() const { return m_Directory; }
    const char* getName() const { return m_Name; }
    const char* getExtension() const { return m_Extension; }
    // Without one trailing "/", cut before the last "/" (empty without one).
    PathName getParent() const;
    // Name followed by extension.
    std::string getFileName() const;

private:
    void build(const char* base, size_t baseLength, const char* relative, size_t relativeLength, bool hasRelative);
    char* allocate(size_t bytes);
    // A text of its own in the arena (its length and a zero byte).
    const char* store(const char* text, size_t length);
    void repoint(const PathName& other);

    const char* m_Path;
    const char* m_Drive;
    const char* m_Directory;
    const char* m_Name;
    const char* m_Extension;
    int32_t m_Used;
    char m_Arena[kArenaSize];
};
} // namespace io
