#include "Basalt/source/io/AppDataInputStream.h"
#include "Basalt/source/io/AppDataOutputStream.h"
#include "Basalt/source/io/File.h"
#include "Basalt/source/io/FileInputStream.h"
#include "Basalt/source/io/IOException.h"
#include "Basalt/source/io/PathName.h"
#include "Basalt/source/lang/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace io
{
namespace
{
const char kOutputSource[] = "Basalt/source/io/std/AppDataOutputStream";

// Puts a finished rename on the disk: the folder entry is synced after the data.
void syncFolderOf(const std::string& path)
{
    std::string folder = PathName(path).getParent().getPath();
    if (folder.empty())
        folder = ".";
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0)
    {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// One leading "/" of the name dropped, the rest joined to the application-data folder (a
// name leaving the folder is refused).
std::string constructAppDataPath(const std::string& name)
{
    return resolveInside(getAppDataPath(), name);
}
} // namespace

class AppDataInputStream::Impl : public lang::Object
{
public:
    explicit Impl(const std::string& path) : file(path) {}
    static std::string constructPath(const std::string& name) { return constructAppDataPath(name); }
    FileInputStream file;
};

AppDataInputStream::AppDataInputStream(const std::string& name) : m_Impl(new Impl(Impl::constructPath(name)))
{
}

AppDataInputStream::~AppDataInputStream() = default;

int AppDataInputStream::read(void* buffer, int count)
{
    return m_Impl->file.read(buffer, count);
}

int AppDataInputStream::skip(int count)
{
    return m_Impl->file.skip(count);
}

bool AppDataInputStream::seek(int offset, int whence)
{
    return m_Impl->file.seek(offset, whence);
}

int AppDataInputStream::available()
{
    return m_Impl->file.available();
}

std::string AppDataInputStream::getName()
{
    return m_Impl->file.getName();
}

class AppDataOutputStream::Impl : public lang::Object
{
public:
    explicit Impl(const std::string& path) : path(path) {}
    static std::string constructPath(const std::string& name) { return constructAppDataPath(name); }
    ~Impl() override
    {
        if (file == nullptr)
            return;
        const std::string temporary = path + ".tmp";
        if (!broken)
        {
            if (std::fflush(file) != 0)
            {
                lang::log::log("AppDataOutputStream", kOutputSource, "~Impl", 145, lang::log::LEVEL_ERROR,
                               "Failed flushing, not saving %s: %s", path.c_str(), std::strerror(errno));
                broken = true;
            }
            if (::fsync(::fileno(file)) != 0)
            {
                lang::log::log("AppDataOutputStream", kOutputSource, "~Impl", 151, lang::log::LEVEL_ERROR,
                               "Failed syncing, not saving %s: %s", path.c_str(), std::strerror(errno));
                broken = true;
            }
        }
        if (std::fclose(file) != 0)
        {
            lang::log::log("AppDataOutputStream", kOutputSource, "~Impl", 157, lang::log::LEVEL_ERROR,
                           "Cannot close file, not saving %s: %s", path.c_str(), std::strerror(errno));
            broken = true;
        }
        // The old file stays as it was and the temporary file is left behind.
        if (broken)
            return;
        if (std::rename(temporary.c_str(), path.c_str()) != 0)
        {
            lang::log::log("AppDataOutputStream", kOutputSource, "~Impl", 163, lang::log::LEVEL_ERROR,
                           "Cannot rename %s, not saving: %s", temporary.c_str(), std::strerror(errno));
            return;
        }
        syncFolderOf(path);
    }
    std::string path;
    bool broken = false;
    FILE* file = nullptr;
};

AppDataOutputStream::AppDataOutputStream(const std::string& name) : m_Impl(new Impl(Impl::constructPath(name)))
{
    m_Impl->file = std::fopen((m_Impl->path + ".tmp").c_str(), "wb");
    if (m_Impl->file == nullptr)
    {
        const int error = errno;
        throw IOException(lang::Format("Failed to open {0} for writing, with errno {1} ({2})", m_Impl->path, error,
                                       std::strerror(error)));
    }
}

AppDataOutputStream::~AppDataOutputStream() = default;

void AppDataOutputStream::write(const void* data, int count)
{
    Impl& impl = *m_Impl;
    if (impl.broken)
        throw IOException(lang::Format("Writing to {0} failed, stream state broken", impl.path, count));
    if (count <= 0)
        return;
    if (std::fwrite(data, 1, static_cast<size_t>(count), impl.file) != static_cast<size_t>(count))
    {
        impl.broken = true;
        throw IOException(lang::Format("Failed to write {1} bytes to {0}", impl.path, count));
    }
}

std::string AppDataOutputStream::getName()
{
    return m_Impl->path;
}

lang::Ptr<AppDataOutputStream> openAppDataOutput(const std::string& name, int32_t createFolders)
{
    if (createFolders == 1)
    {
        std::string relative = name;
        if (!relative.empty() && relative[0] == '/')
            relative.erase(0, 1);
        const std::string parent = PathName(relative).getParent().getPath();
        if (!parent.empty() && !appdata::isDirectory(parent))
            appdata::createDirectory(parent, 1);
    }
    return lang::Ptr<AppDataOutputStream>(new AppDataOutputStream(name));
}
} // namespace io
