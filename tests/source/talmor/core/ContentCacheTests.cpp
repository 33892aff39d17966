// The content cache against a local HTTPS server: one transfer per URL, files named by
// digest, failures cleaned up, references, and the least-recently-used purge.

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/SHA1.h"
#include "platform/foundation/SyncRequest.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/ContentCache.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utime.h>

namespace
{

class ContentCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        savedCache = io::getCachePath();
        root = MakeTestTempDir("content-cache");
        io::setCachePath(root);
        Foundation::SetSyncTrustedAuthorities(GetTestCertificates().caFile);
        server.Route("/banner.jpeg", [](const HttpTestRequest& q, HttpTestResponse& r) {
            r.SetText("jpeg-bytes:" + q.Header("X-Ads"));
        });
        server.Route("/missing.png", [](const HttpTestRequest&, HttpTestResponse& r) {
            r.status = 404;
            r.reason = "Not Found";
            r.SetText("gone");
        });
        server.Route("/empty", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText(""); });
        listenTo(cache);
    }
    void listenTo(const lang::Ptr<bml::ContentCache>& target)
    {
        link = lang::event::listen(target->onDownloadFinished,
                                   [this](const std::string& url, bool ok) { events.emplace_back(url, ok); });
    }
    void TearDown() override
    {
        cache = nullptr;
        Foundation::SetSyncTrustedAuthorities("");
        io::setCachePath(savedCache);
    }

    void pumpUntilEvents(size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (events.size() < count && std::chrono::steady_clock::now() < end)
        {
            bml::Cloud::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // The route answers "held-bytes" only once the flag is set.
    void holdRoute(const std::string& path, std::atomic<bool>& answer)
    {
        server.Route(path, [&answer](const HttpTestRequest&, HttpTestResponse& r) {
            while (!answer)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            r.SetText("held-bytes");
        });
    }

    size_t requestsTo(const std::string& path)
    {
        size_t n = 0;
        for (const HttpTestRequest& r : server.Requests())
            n += r.path == path ? 1 : 0;
        return n;
    }

    std::string savedCache;
    std::string root;
    HttpTestServer::Tls tls{GetTestCertificates().serverCertFile, GetTestCertificates().serverKeyFile};
    HttpTestServer server{&tls};
    lang::Ptr<bml::ContentCache> cache{new bml::ContentCache("ads", 1 << 20)};
    std::vector<std::pair<std::string, bool>> events;
    lang::Ptr<lang::event::Link> link;
};

TEST(FileExtension, ShortAlphanumericTailsOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://h/banner.jpeg", "jpeg"}, {"https://h/clip.mp4?x=1", ""}, {"https://h/a.", ""},
        {"https://h/page.html5x", ""},     {"https://h/x./..", ""},        {"https://h/noext", ""},
    };
    for (const auto& [url, ext] : cases)
        EXPECT_EQ(bml::fileExtension(url), ext) << url;
}

TEST_F(ContentCacheTest, TwoFetchesShareOneTransferAndNameTheFileByDigest)
{
    cache->setHeaders({"X-Ads: yes"});
    const std::string url = server.Url("/banner.jpeg");
    cache->fetch(url, "");
    cache->fetch(url, "");
    pumpUntilEvents(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].second && events[1].second);
    EXPECT_EQ(requestsTo("/banner.jpeg"), 1u);

    const std::string path = cache->getPath(url);
    EXPECT_EQ(std::filesystem::path(path).filename().string(), util::sha1Hex(url) + ".jpeg");
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "jpeg-bytes:yes");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_EQ(std::filesystem::path(cache->localPath(url, "png")).extension(), ".png");
    // A given extension is used however long it is; one with more than letters and digits is
    // left off, so the name stays the digest inside the folder.
    EXPECT_EQ(std::filesystem::path(cache->localPath(url, "jpeg2000")).extension(), ".jpeg2000");
    EXPECT_EQ(std::filesystem::path(cache->localPath(url, "../x")).filename().string(), util::sha1Hex(url));

    // Two references: the entry outlives the first release and goes with the second, while
    // the file stays (getPath then finds no entry).
    cache->release(url);
    EXPECT_EQ(cache->getPath(url), path);
    cache->release(url);
    EXPECT_EQ(cache->getPath(url), "");
    EXPECT_TRUE(std::filesystem::exists(path));

    // A later cache finds the file on disk and asks nobody.
    lang::Ptr<bml::ContentCache> later(new bml::ContentCache("ads", 1 << 20));
    later->fetchData(url);
    later = nullptr; // waits for the job
    EXPECT_EQ(requestsTo("/banner.jpeg"), 1u);
}

TEST_F(ContentCacheTest, FailedDownloadsLeaveNoFileAndAreLogged)
{
    LogRecords records;
    lang::log::addListener(&records);
    const std::string missing = server.Url("/missing.png");
    const std::string empty = server.Url("/empty");
    cache->fetch(missing, "");
    cache->fetch(empty, "bin");
    pumpUntilEvents(2);
    lang::log::removeListener(&records);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].second);
    EXPECT_FALSE(events[1].second);
    EXPECT_TRUE(records.contains("Download failed: 404 Not Found"));
    EXPECT_TRUE(records.contains("Download failed: Empty response"));
    size_t failures = 0;
    for (const lang::log::Record& record : records.records)
    {
        if (record.message.rfind("Download failed: ", 0) != 0)
            continue;
        ++failures;
        EXPECT_EQ(record.tag, "Ads/ContentCache");
        EXPECT_STREQ(record.function, "download");
        EXPECT_EQ(record.level, lang::log::LEVEL_ERROR);
    }
    EXPECT_EQ(failures, 2u) << "one line per failed download";
    for (const std::string& url : {missing, empty})
        EXPECT_EQ(cache->getPath(url), "");
    EXPECT_TRUE(std::filesystem::is_empty(root + "/ads"));
}

TEST_F(ContentCacheTest, FetchDataHandsTheBytesOverOnce)
{
    const std::string url = server.Url("/banner.jpeg");
    cache->fetchData(url);
    pumpUntilEvents(1);
    // A later request without the bytes leaves those of the first in place.
    cache->fetch(url, "");
    pumpUntilEvents(2);
    const std::vector<unsigned char> bytes = cache->takeData(url);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "jpeg-bytes:");
    cache->release(url);
    // The references went with the bytes and the release: no entry, though the file is on disk.
    EXPECT_EQ(cache->getPath(url), "");
    EXPECT_TRUE(std::filesystem::exists(root + "/" + cache->localPath(url, "")));
    EXPECT_TRUE(cache->takeData(url).empty());
}

TEST_F(ContentCacheTest, PurgeDeletesTheOldestFilesNoItemUses)
{
    // Files of 60, 50 and 40 bytes, oldest first, under a limit of 100. An item's file is
    // kept whatever its references, so the next oldest goes in its place.
    struct Case
    {
        bool oldestInUse;
        std::vector<std::string> left;
    };
    const Case cases[] = {{false, {"mid", "new"}}, {true, {"new", "old"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.oldestInUse);
        std::filesystem::remove_all(root + "/ads");
        std::filesystem::create_directories(root + "/ads");
        cache = new bml::ContentCache("ads", 100);
        events.clear();
        listenTo(cache);
        const std::string usedUrl = server.Url("/empty?used");
        const std::string old = c.oldestInUse ? cache->localPath(usedUrl, "") : std::string("ads/old");
        if (c.oldestInUse)
        {
            // An item whose file is the oldest: its own download finds the file and records it.
            std::ofstream(root + "/" + old) << std::string(60, 'x');
            cache->fetch(usedUrl, "");
            pumpUntilEvents(1);
            ASSERT_EQ(events, (std::vector<std::pair<std::string, bool>>{{usedUrl, true}}));
        }
        const std::pair<std::string, int> files[] = {{old, 60}, {"ads/mid", 50}, {"ads/new", 40}};
        long stamp = 1000000;
        for (const auto& [name, size] : files)
        {
            const std::string path = root + "/" + name;
            std::ofstream(path) << std::string(static_cast<size_t>(size), 'x');
            const utimbuf times{stamp, stamp};
            utime(path.c_str(), &times);
            stamp += 100;
        }
        const size_t before = events.size();
        cache->fetch(server.Url("/banner.jpeg"), "");
        pumpUntilEvents(before + 1);
        std::vector<std::string> left;
        for (const char* name : {"old", "mid", "new"})
        {
            const std::string path = root + "/" + (std::string(name) == "old" ? old : "ads/" + std::string(name));
            if (std::filesystem::exists(path))
                left.push_back(name);
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
    }
}

// getPath before the download job ran finds no file and drops the reference; the job then
// makes the entry again, with no reference, so the file is served once it is there.
TEST_F(ContentCacheTest, GetPathBeforeTheJobRanDropsTheReference)
{
    std::atomic<bool> answer{false};
    holdRoute("/held.png", answer);
    cache->fetch(server.Url("/held.png"), "");
    const std::string url = server.Url("/banner.jpeg");
    cache->fetch(url, "");
    EXPECT_EQ(cache->getPath(url), "") << "queued behind the held transfer";
    answer = true;
    pumpUntilEvents(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[1].second);
    const std::string path = cache->getPath(url);
    EXPECT_EQ(path, io::joinPath(root, cache->localPath(url, "")));
    // With no reference left a release does not erase the entry.
    cache->release(url);
    EXPECT_EQ(cache->getPath(url), path);
}

} // namespace

namespace
{
// The last reference dropped while a download is still queued: the cache waits for it
// before it goes, so the file is in place once the release returns.
TEST_F(ContentCacheTest, DroppingTheCacheWaitsForItsQueuedDownloads)
{
    server.Route("/slow.png", [](const HttpTestRequest&, HttpTestResponse& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        r.SetText("slow-bytes");
    });
    const std::string url = server.Url("/slow.png");
    const std::string file = io::joinPath(root, cache->localPath(url, ""));
    cache->fetch(url, "");
    link = nullptr;
    cache = nullptr;
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

// The touch that getPath queues is a job like the others: when it fails, the worker's own
// handler reports it.
TEST_F(ContentCacheTest, AFailedTouchIsReportedByTheWorker)
{
    const std::string url = server.Url("/banner.jpeg");
    cache->fetch(url, "");
    pumpUntilEvents(1);
    std::atomic<bool> answer{false};
    holdRoute("/held.png", answer);
    cache->fetch(server.Url("/held.png"), "");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (requestsTo("/held.png") == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(requestsTo("/held.png"), 1u);
    // Queued behind the held transfer; by the time it runs the folder is a plain file.
    ASSERT_FALSE(cache->getPath(url).empty());
    std::filesystem::rename(root + "/ads", root + "/ads-moved");
    std::ofstream(root + "/ads") << "not a folder";
    LogRecords records;
    lang::log::addListener(&records);
    answer = true;
    link = nullptr;
    cache = nullptr;
    lang::log::removeListener(&records);
    EXPECT_TRUE(records.contains("Got exception: ")) << "the failed touch";
}
} // namespace

namespace
{
// A file left by an earlier process is served without a transfer, and getPath marks it as
// just used: once its entry is gone, the purge deletes a file that is newer on disk but was
// not asked for since.
TEST_F(ContentCacheTest, GetPathMarksTheFileUsedForThePurge)
{
    std::filesystem::create_directories(root + "/ads");
    cache = new bml::ContentCache("ads", 100);
    events.clear();
    listenTo(cache);
    const std::string url = server.Url("/empty?earlier");
    const std::string file = io::joinPath(root, cache->localPath(url, ""));
    const std::string other = root + "/ads/other";
    long stamp = 1000000;
    for (const auto& [path, size] : {std::pair<std::string, size_t>{file, 60}, {other, 50}})
    {
        std::ofstream(path) << std::string(size, 'x');
        const utimbuf times{stamp, stamp};
        utime(path.c_str(), &times);
        stamp += 100;
    }
    cache->fetch(url, "");
    pumpUntilEvents(1);
    ASSERT_EQ(events, (std::vector<std::pair<std::string, bool>>{{url, true}}));
    EXPECT_EQ(requestsTo("/empty"), 0u);
    EXPECT_EQ(cache->getPath(url), file);
    cache->release(url);
    ASSERT_EQ(cache->getPath(url), "") << "the entry went with its only reference";

    cache->fetch(server.Url("/banner.jpeg"), "");
    pumpUntilEvents(2);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(other));
}
} // namespace
