#include "source/talmor/core/ContentCache.h"

#include "source/talmor/core/HttpDataWriter.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/io/FileInputStream.h"
#include "Basalt/source/io/FileOutputStream.h"
#include "Basalt/source/io/FindFile.h"
#include "Basalt/source/io/IOException.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/SHA1.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/net/HttpRequest.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <set>

namespace bml
{
namespace
{

constexpr int kDownloadTimeoutMilliseconds = 120000;

void removeQuietly(const std::string& path)
{
    try
    {
        if (io::cache::isFile(path))
            io::cache::remove(path);
    }
    catch (const std::exception&)
    {
    }
}

} // namespace

namespace
{

// Letters and digits only, so that a name never leaves the cache folder.
bool isPlainExtension(const std::string& ext)
{
    return std::all_of(ext.begin(), ext.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

std::string fileExtension(const std::string& url)
{
    const size_t dot = url.rfind('.');
    if (dot == std::string::npos || url.size() - dot > 5)
        return std::string();
    const std::string ext = url.substr(dot + 1);
    return isPlainExtension(ext) ? ext : std::string();
}

ContentCache::ContentCache(const std::string& folder, int maxSize)
    : m_MaxSize(maxSize), m_Folder(folder), m_Dispatcher(new TaskDispatcher(true, false))
{
}

ContentCache::~ContentCache()
{
    // Runs every queued job before the items go.
    m_Dispatcher = nullptr;
}

std::string ContentCache::localPath(const std::string& url, const std::string& extension) const
{
    std::string name = util::sha1Hex(url);
    const std::string ext = extension.empty() ? fileExtension(url) : isPlainExtension(extension) ? extension : "";
    if (!ext.empty())
        name += "." + ext;
    return io::joinPath(m_Folder, name);
}

void ContentCache::fetch(const std::string& url, const std::string& extension)
{
    request(url, extension, false);
}

void ContentCache::fetchData(const std::string& url)
{
    request(url, std::string(), true);
}

void ContentCache::request(const std::string& url, const std::string& extension, bool loadData)
{
    lang::Mutex::Lock lock(m_Mutex);
    ++m_Items[url].refCount;
    // The destructor waits for every queued job before the members go.
    m_Dispatcher->enqueue([this, url, extension, loadData] { download(url, extension, loadData); });
}

void ContentCache::download(const std::string& url, const std::string& extension, bool loadData)
{
    const std::string path = localPath(url, extension);
    const std::string tmpPath = path + ".tmp";
    try
    {
        if (!io::cache::isDirectory(m_Folder))
            io::cache::createDirectory(m_Folder, 0);
        if (!io::cache::isFile(path))
        {
            purge();
            HttpDataWriter writer{io::cache::openOutput(tmpPath, 0)};
            lang::Ptr<net::HttpRequest> request(new net::HttpRequest());
            request->setWriteFunction(net::WriteFunction(&writer, &HttpDataWriter::writeFunc));
            for (const std::string& line : m_Headers)
                request->setHeader(line);
            request->setTimeout(kDownloadTimeoutMilliseconds);
            const net::HttpResponse response = request->get(url);
            if (response.code != 200)
                throw Exception(net::httpStatusText(response.code), response.code);
            if (writer.bytesWritten == 0)
                throw Exception("Empty response");
            request = nullptr;
            writer.stream = nullptr;
            io::cache::rename(tmpPath, path);
        }
        lang::Ptr<io::FileInputStream> stream = io::cache::openInput(path);
        std::vector<unsigned char> bytes;
        if (loadData)
        {
            bytes.resize(static_cast<size_t>(std::max(0, stream->available())));
            if (!bytes.empty())
                bytes.resize(static_cast<size_t>(std::max(0, stream->read(bytes.data(), static_cast<int>(bytes.size())))));
        }
        {
            lang::Mutex::Lock lock(m_Mutex);
            CacheItem& item = m_Items[url];
            item.path = path;
            item.fullPath = stream->getName();
            if (!bytes.empty())
                item.data = std::move(bytes);
        }
        lang::event::post(onDownloadFinished, url, true);
    }
    catch (const std::exception& e)
    {
        lang::log::log("Ads/ContentCache", "source/talmor/core/ContentCache", "download", __LINE__,
                       lang::log::LEVEL_ERROR, "Download failed: %s", e.what());
        removeQuietly(path);
        removeQuietly(tmpPath);
        lang::event::post(onDownloadFinished, url, false);
    }
}

void ContentCache::purge()
{
    struct CachedFile
    {
        std::string path;
        int64_t modified;
        int64_t size;
    };
    std::vector<io::DirEntry> entries;
    io::cache::listFiles(entries, m_Folder, "*", 1, 0);
    std::vector<CachedFile> files;
    int64_t total = 0;
    for (const io::DirEntry& entry : entries)
    {
        const std::string path = io::joinPath(m_Folder, entry.path);
        const int64_t size = io::cache::getFileSize(path);
        files.push_back({path, io::cache::getModificationTime(path), size});
        total += size;
    }
    if (total <= m_MaxSize)
        return;
    std::set<std::string> inUse;
    {
        lang::Mutex::Lock lock(m_Mutex);
        for (const auto& [url, item] : m_Items)
            inUse.insert(item.path);
    }
    std::sort(files.begin(), files.end(),
              [](const CachedFile& a, const CachedFile& b) { return a.modified < b.modified; });
    for (const CachedFile& file : files)
    {
        if (total <= m_MaxSize)
            break;
        if (inUse.count(file.path) != 0)
            continue;
        io::cache::remove(file.path);
        total -= file.size;
    }
}

std::string ContentCache::getPath(const std::string& url)
{
    lang::Mutex::Lock lock(m_Mutex);
    auto found = m_Items.find(url);
    if (found == m_Items.end())
        return std::string();
    const std::string path = found->second.path;
    if (!path.empty() && io::cache::isFile(path))
    {
        m_Dispatcher->enqueue([path] { io::cache::touch(path); });
        return found->second.fullPath;
    }
    releaseLocked(url);
    return std::string();
}

std::vector<unsigned char> ContentCache::takeData(const std::string& url)
{
    lang::Mutex::Lock lock(m_Mutex);
    std::vector<unsigned char> result;
    auto found = m_Items.find(url);
    if (found != m_Items.end())
    {
        result = std::move(found->second.data);
        found->second.data.clear();
        releaseLocked(url);
    }
    return result;
}

void ContentCache::release(const std::string& url)
{
    lang::Mutex::Lock lock(m_Mutex);
    releaseLocked(url);
}

void ContentCache::releaseLocked(const std::string& url)
{
    auto found = m_Items.find(url);
    if (found == m_Items.end())
        return;
    if (found->second.refCount-- == 1)
        m_Items.erase(found);
}

} // namespace bml
