/*
 * Wraps a stdio stream with reads and writes at explicit offsets. m_Position mirrors the stream's
 * offset so that sequential access avoids needless seeks, and m_LastAccess remembers the direction
 * of the last transfer. Offset-based calls go through SeekTo, then PrepareAccess, then the
 * transfer, and each success advances m_Position.
 */
#include "Runtime/Files/File.h"

#include "Runtime/Files/FileUtilities.h"
#include "foundation/Logging/LogAssert.h"

#include <chrono>
#include <thread>

namespace
{
constexpr int kOpenRetryCount = 4;
constexpr std::chrono::milliseconds kOpenRetryWait(200);

// Write empties an existing file, while ReadWrite keeps its contents but fails if the file does
// not exist.
const char* FileModeFor(FilePermission permission)
{
    switch (permission)
    {
    case FilePermission::Read: return "rb";
    case FilePermission::Write: return "wb";
    case FilePermission::ReadWrite: return "r+b";
    case FilePermission::Append: return "ab";
    }
    return nullptr;
}
} // namespace

FILE* OpenFile(const std::string& path, FilePermission permission)
{
    const char* mode = FileModeFor(permission);
    if (mode == nullptr)
        return nullptr;
    std::string scratch;
    return std::fopen(ResolveFilePath(path, scratch).c_str(), mode);
}

File::~File()
{
    Close();
}

bool File::Open(const std::string& path, FilePermission permission, uint32_t flags)
{
    // Must come before m_Path is assigned, because Close clears it.
    Close();
    m_Path = path;
    m_Position = 0;
    m_LastAccess = Access::None;
    m_File = OpenFile(path, permission);
    // Up to four more attempts, each after 200 ms, so a failing open blocks the calling thread for
    // at least 800 ms.
    for (int retry = 0; m_File == nullptr && (flags & kFileOpenRetry) && retry < kOpenRetryCount; ++retry)
    {
        std::this_thread::sleep_for(kOpenRetryWait);
        m_File = OpenFile(path, permission);
    }
    if (m_File == nullptr)
    {
        if (!(flags & kFileOpenSilent))
            ZZ_LOG_ERROR("Failed to open file at path: %s", path.c_str());
        return false;
    }
    // Appending starts at the end of the file, so the tracked position must too.
    if (permission == FilePermission::Append)
        m_Position = ftello(m_File);
    return true;
}

bool File::Close()
{
    if (m_File != nullptr)
    {
        if (std::fclose(m_File) != 0)
            ZZ_LOG_ERROR("Closing file %s", m_Path.c_str());
        m_File = nullptr;
    }
    m_LastAccess = Access::None;
    m_Path.clear();
    return true;
}

// C requires a positioning call between reading and writing on an update stream. SeekTo may have
// skipped its seek, so a seek by zero is made here.
void File::PrepareAccess(Access access)
{
    if (m_LastAccess != Access::None && m_LastAccess != access)
        fseeko(m_File, 0, SEEK_CUR);
    m_LastAccess = access;
}

bool File::SeekTo(int64_t offset)
{
    if (offset == m_Position)
        return true;
    if (offset < 0 || fseeko(m_File, static_cast<off_t>(offset), SEEK_SET) != 0)
    {
        // Marks the position as unknown, so the next non-negative offset makes a real seek.
        m_Position = -1;
        return false;
    }
    m_Position = offset;
    return true;
}

size_t File::Read(int64_t offset, void* buffer, size_t length)
{
    if (m_File == nullptr)
    {
        ZZ_LOG_ERROR("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekTo(offset))
        return 0;
    PrepareAccess(Access::Read);
    const size_t count = std::fread(buffer, 1, length, m_File);
    // A short count without a stream error means the end of the file, and the bytes read are still
    // returned.
    if (count != length && std::ferror(m_File))
    {
        std::clearerr(m_File);
        m_Position = -1;
        return 0;
    }
    m_Position += static_cast<int64_t>(count);
    return count;
}

bool File::Write(int64_t offset, const void* data, size_t length)
{
    if (m_File == nullptr)
    {
        ZZ_LOG_ERROR("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekTo(offset))
        return false;
    PrepareAccess(Access::Write);
    if (std::fwrite(data, 1, length, m_File) != length)
    {
        std::clearerr(m_File);
        m_Position = -1;
        return false;
    }
    m_Position += static_cast<int64_t>(length);
    return true;
}

// Continues wherever the stream stands, without a seek.
bool File::Write(const void* data, size_t length)
{
    if (m_File == nullptr)
    {
        ZZ_LOG_ERROR("Writing failed because the file was not opened");
        return false;
    }
    PrepareAccess(Access::Write);
    if (std::fwrite(data, 1, length, m_File) != length)
    {
        std::clearerr(m_File);
        return false;
    }
    m_Position += static_cast<int64_t>(length);
    return true;
}
