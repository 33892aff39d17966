#pragma once
// A file opened in binary mode through the C library's buffered streams, with
// positioned reads and writes. A File belongs to one thread at a time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum class FilePermission : int
{
    Read = 0,      // "rb"
    Write = 1,     // "wb": create or truncate
    ReadWrite = 2, // "r+b"
    Append = 3,    // "ab"
};

enum FileOpenFlags : uint32_t
{
    kFileOpenNone = 0,
    kFileOpenSilent = 1, // do not log a failure to open
    kFileOpenRetry = 2,  // retry a failed open for about 0.8 s
};

// Opens the resolved path with the mode of `permission`; null on failure or an unknown permission.
FILE* OpenFile(const std::string& path, FilePermission permission);

class File
{
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, FilePermission permission, uint32_t flags = kFileOpenNone);
    bool Close();
    bool IsOpen() const { return m_File != nullptr; }

    // Reads up to length bytes at offset; returns the count read (0 on failure).
    size_t Read(int64_t offset, void* buffer, size_t length);
    // Writes all bytes at offset, or at the current position; true when all were written.
    bool Write(int64_t offset, const void* data, size_t length);
    bool Write(const void* data, size_t length);

    // Offset the stream stands at as far as this object knows; -1 after a failed access.
    int64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

private:
    enum class Access : uint8_t { None, Read, Write };
    bool SeekTo(int64_t offset);
    // C streams need a seek between a read and a following write (and back).
    void PrepareAccess(Access access);

    int64_t m_Position = 0;
    std::string m_Path;
    FILE* m_File = nullptr;
    Access m_LastAccess = Access::None;
};
