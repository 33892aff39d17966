#pragma once
// bml::ContentCache: downloaded files kept in a folder under the cache root, fetched once
// per URL on the cache's own worker and then served from disk; the folder is kept under a
// byte limit by deleting the least recently used files no client refers to. Files are
// named by the URL's SHA-1 digest with an alphanumeric extension (the one given, else the
// URL's own of up to 4 characters) and written through "<name>.tmp". Client calls on any thread (usually the main one); onDownloadFinished
// reaches the main thread through bml::Cloud::update.

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Object.h"
#include "source/talmor/core/TaskDispatcher.h"

#include <map>
#include <string>
#include <vector>

namespace bml
{

class ContentCache : public lang::Object
{
public:
    struct CacheItem
    {
        std::string path;     // relative to the cache root
        std::string fullPath; // absolute
        std::vector<unsigned char> data;
        int refCount = 0;
    };

    // folder: relative to the cache root; maxSize: bytes.
    ContentCache(const std::string& folder, int maxSize);
    // Waits for the queued jobs.
    ~ContentCache() override;

    // Header lines sent with every download; set before the first request.
    void setHeaders(const std::vector<std::string>& lines) { m_Headers = lines; }
    void fetch(const std::string& url, const std::string& extension);
    void fetchData(const std::string& url);
    void download(const std::string& url, const std::string& extension) { fetch(url, extension); }
    void download(const std::string& url) { fetchData(url); }
    // The absolute path while the file is on disk, else "" (and one reference dropped).
    std::string getPath(const std::string& url);
    std::string getCachedPath(const std::string& url) { return getPath(url); }
    // The bytes of a fetchData, moved out; one reference given back.
    std::vector<unsigned char> takeData(const std::string& url);
    void release(const std::string& url);
    // The cache-root relative file of a URL: its digest, then the given extension (or the
    // URL's own when none is given) unless that holds more than letters and digits.
    std::string localPath(const std::string& url, const std::string& extension) const;

    // (url, true) when the file is present, (url, false) when the download failed.
    const lang::event::Event<void(const std::string&, bool)> onDownloadFinished;
    const lang::event::Event<void(const std::string&, bool)>& downloadFinished = onDownloadFinished;

private:
    void request(const std::string& url, const std::string& extension, bool loadData);
    void download(const std::string& url, const std::string& extension, bool loadData);
    void purge();
    void releaseLocked(const std::string& url);

    lang::Mutex m_Mutex;
    int m_MaxSize;
    std::string m_Folder;
    std::map<std::string, CacheItem> m_Items;
    std::vector<std::string> m_Headers;
    lang::Ptr<TaskDispatcher> m_Dispatcher;
};

// Up to 4 letters or digits after the URL's last "."; "" otherwise (also for any other
// character, so a name never leaves the cache folder or carries a query).
std::string fileExtension(const std::string& url);

} // namespace bml
