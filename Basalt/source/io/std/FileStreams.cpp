#include "Basalt/source/io/FileInputStream.h"
#include "Basalt/source/io/FileOutputStream.h"
#include "Basalt/source/io/IOException.h"
#include "Basalt/source/io/PathName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace io
{
class FileInputStream::Impl : public lang::Object
{
public:
    explicit Impl(const std::string& path) : path(path) {}
    ~Impl() override
    {
        if (file != nullptr)
            std::fclose(file);
    }
    std::string path;
    FILE* file = nullptr;
};

FileInputStream::FileInputStream(const std::string& path) : m_Impl(new Impl(PathName(path).getPath()))
{
    const std::string& normalised = m_Impl->path;
    if (!normalised.empty() && (normalised.back() == '/' || normalised.back() == '\\'))
        throw IOException(lang::Format("Failed to open {0} with errno {1}", normalised, EINVAL));
    m_Impl->file = std::fopen(normalised.c_str(), "rb");
    if (m_Impl->file == nullptr)
    {
        const int error = errno;
        throw IOException(lang::Format("Failed to open {0} with errno {1} ({2})", normalised, error,
                                       std::strerror(error)));
    }
}

FileInputStream::~FileInputStream() = default;

int FileInputStream::read(void* buffer, int count)
{
    if (count <= 0)
        return 0;
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), m_Impl->file);
    if (got < static_cast<size_t>(count) && std::ferror(m_Impl->file))
        throw IOException(lang::Format("Failed to read {0} bytes from {1}", count, m_Impl->path));
    return static_cast<int>(got);
}

int FileInputStream::skip(int count)
{
    if (std::fseek(m_Impl->file, count, SEEK_CUR) != 0)
        throw IOException(lang::Format("Failed to skip {0} bytes from {1}", count, m_Impl->path));
    return count;
}

bool FileInputStream::seek(int offset, int whence)
{
    // The stream's whence values are the C library's; any other value fails there.
    static_assert(SEEK_FROM_START == SEEK_SET && SEEK_FROM_CURRENT == SEEK_CUR && SEEK_FROM_END == SEEK_END);
    return std::fseek(m_Impl->file, offset, whence) == 0;
}

int FileInputStream::available()
{
    FILE* file = m_Impl->file;
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        throw IOException(lang::Format("Failed to seek {0}", m_Impl->path));
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, position, SEEK_SET) != 0)
        throw IOException(lang::Format("Failed to seek {0}", m_Impl->path));
    return static_cast<int>(end - position);
}

std::string FileInputStream::getName()
{
    return m_Impl->path;
}

class FileOutputStream::Impl : public lang::Object
{
public:
    explicit Impl(const std::string& path) : path(path) {}
    ~Impl() override
    {
        if (file != nullptr)
            std::fclose(file);
    }
    std::string path;
    FILE* file = nullptr;
};

FileOutputStream::FileOutputStream(const std::string& path) : m_Impl(new Impl(PathName(path).getPath()))
{
    m_Impl->file = std::fopen(m_Impl->path.c_str(), "wb");
    if (m_Impl->file == nullptr)
    {
        const int error = errno;
        throw IOException(lang::Format("Failed to open {0} for writing with errno {1} ({2})", m_Impl->path, error,
                                       std::strerror(error)));
    }
}

FileOutputStream::~FileOutputStream() = default;

void FileOutputStream::write(const void* data, int count)
{
    if (count <= 0)
        return;
    if (std::fwrite(data, 1, static_cast<size_t>(count), m_Impl->file) != static_cast<size_t>(count))
        throw IOException(lang::Format("Failed to write {0} bytes to {1}", count, m_Impl->path));
}

std::string FileOutputStream::getName()
{
    return m_Impl->path;
}
} // namespace io
