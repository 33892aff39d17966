#include "source/talmor/storage/Assets.h"

#include "source/talmor/core/HttpDataWriter.h"

#include "Basalt/source/io/AppDataInputStream.h"
#include "Basalt/source/io/AppDataOutputStream.h"
#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Functor.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "platform/crypto/Crypto.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/net/HttpRequest.h"
#include "source/talmor/storage/AssetsJsonParser.h"
#include "source/talmor/storage/detail/AssetsImpl.h"

#include <cctype>

namespace bml
{

namespace storage
{

// The assets service's requests: "vydrive" "1" under the application's path.
class AssetRequest : public AppRequest
{
public:
    explicit AssetRequest(const std::string& path) : AppRequest("vydrive", "1", path) {}
};

} // namespace storage

namespace
{

constexpr int kAssetDownloadTimeoutMs = 3600000;
constexpr const char* kAssetsSource = "storage/Assets";

void logAssets(int level, const char* function, const char* format, const std::string& a, const std::string& b = "")
{
    lang::log::log("", kAssetsSource, function, __LINE__, level, format, a.c_str(), b.c_str());
}

// Passes a download on to its file and feeds the digest the same bytes.
class DigestingStream : public io::OutputStream
{
public:
    DigestingStream(const lang::Ptr<io::OutputStream>& file, Crypto::StreamDigest* digest)
        : io::OutputStream(file), m_Digest(digest)
    {
    }
    void write(const void* data, int count) override
    {
        io::OutputStream::write(data, count);
        m_Digest->Update(static_cast<const char*>(data), static_cast<size_t>(count));
    }

private:
    Crypto::StreamDigest* m_Digest;
};

std::string localName(const std::string& name) { return std::string(Assets::kFolder) + name; }

std::string absolutePath(const std::string& name) { return io::getAppDataPath() + "/" + localName(name); }

void removeQuietly(const std::string& path)
{
    try
    {
        io::remove(path);
    }
    catch (const std::exception&)
    {
    }
}

} // namespace

namespace storage
{

void AssetsImpl::post(const std::function<void()>& call) const
{
    callbackOwner->postOwned(call);
}

void AssetsImpl::reportHttpProgressFunction(double bytes) const
{
    const Assets::ProgressCallback callback = progressCallback;
    const auto done = loadedFiles;
    const auto pending = pendingNames;
    const double total = totalBytes;
    const double sofar = doneBytes + bytes;
    post([callback, done, pending, total, sofar] { callback(done, pending, total, sofar); });
}

std::string AssetsImpl::localFilePath(const std::string& name)
{
    if (!isValidAssetName(name))
        return "";
    try
    {
        io::AppDataInputStream input(localName(name));
    }
    catch (const lang::Exception&)
    {
        return "";
    }
    return absolutePath(name);
}

std::string AssetsImpl::localHash(const std::string& name)
{
    return localFilePath(name).empty() ? "" : CloudRegistry::getValue(std::string(Assets::kHashPrefix) + name);
}

std::pair<std::map<std::string, Assets::Info>, std::vector<std::string>> AssetsImpl::fetchAssetInfo(
    const std::vector<std::string>& names) const
{
    AssetRequest request("assets");
    for (const std::string& name : names)
        request.addParameter({"name", name});
    std::string text;
    try
    {
        HttpCloudClient client;
        text = client.get(identity.get(), request, 0).body;
    }
    catch (const Exception& e)
    {
        if (e.getCode() != 404)
        {
            lang::log::log("", kAssetsSource, "fetchAssetInfo", __LINE__, lang::log::LEVEL_WARNING,
                           "Caught exception while retrieving hash from assets: %d %s", e.getCode(), e.what());
            throw;
        }
        text = e.what();
    }
    return {AssetsJsonParser::toAssetInfo(text), AssetsJsonParser::toFailedAssets(text)};
}

std::string AssetsImpl::loadResource(const std::string& url, HttpDataWriter& writer) const
{
    lang::Ptr<net::HttpRequest> request(new net::HttpRequest());
    request->setWriteFunction(net::WriteFunction(&writer, &HttpDataWriter::writeFunc));
    request->setTimeout(kAssetDownloadTimeoutMs);
    const net::HttpResponse response = request->get(url);
    if (response.code != 200)
        throw Exception("Unable to load resource " + url + " : " + response.body, response.code);
    return response.body;
}

void AssetsImpl::loadFromServerAndSave(const Assets::Info& info) const
{
    // Only https: the bytes become part of the application.
    if (info.url.rfind("https://", 0) != 0)
        throw Exception("Asset URL is not https: " + info.url);
    const size_t hashLength = info.hash.size();
    if (hashLength != 2 * Crypto::kSha1Size && hashLength != 2 * Crypto::kSha256Size)
        throw Exception("Asset hash is not a SHA-1 or SHA-256 digest");
    const std::string partial = localName(info.name) + ".part";
    Crypto::StreamDigest digest(hashLength == 2 * Crypto::kSha1Size ? Crypto::StreamDigest::Kind::Sha1
                                                                    : Crypto::StreamDigest::Kind::Sha256);
    try
    {
        HttpDataWriter writer{new DigestingStream(io::openAppDataOutputStream(partial, true), &digest)};
        loadResource(info.url, writer);
        if (writer.bytesWritten != info.size)
            throw Exception("Incorrect file size");
        // Releasing the stream commits the partial file.
    }
    catch (const lang::Exception& e)
    {
        logAssets(lang::log::LEVEL_WARNING, "loadFromServerAndSave", "Unable to save file to device: %s", e.what());
        removeQuietly(io::getAppDataPath() + "/" + partial);
        throw Exception("Unable to save file to device");
    }
    catch (const Exception&)
    {
        removeQuietly(io::getAppDataPath() + "/" + partial);
        throw;
    }
    std::string expected = info.hash;
    for (char& c : expected)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (digest.FinalHex() != expected)
    {
        removeQuietly(io::getAppDataPath() + "/" + partial);
        throw Exception("Downloaded asset does not match its hash");
    }
    try
    {
        io::rename(io::getAppDataPath() + "/" + partial, absolutePath(info.name));
    }
    catch (const std::exception& e)
    {
        logAssets(lang::log::LEVEL_WARNING, "loadFromServerAndSave", "Unable to save file to device: %s", e.what());
        removeQuietly(io::getAppDataPath() + "/" + partial);
        throw Exception("Unable to save file to device");
    }
    // Only now does the stored hash name the local copy.
    CloudRegistry::setValue(std::string(Assets::kHashPrefix) + info.name, info.hash);
}

std::map<std::string, std::string> AssetsImpl::loadFromAssetInfo(const std::map<std::string, Assets::Info>& infos)
{
    std::map<std::string, std::string> result;
    loadedFiles.clear();
    pendingNames.clear();
    totalBytes = 0;
    doneBytes = 0;
    for (const auto& [name, info] : infos)
    {
        pendingNames.push_back(name);
        totalBytes += info.size;
    }
    std::string previous;
    for (const auto& [name, info] : infos)
    {
        const std::string stored = CloudRegistry::getValue(std::string(Assets::kHashPrefix) + name);
        result[name] = absolutePath(name);
        if (!previous.empty() && progressCallback)
        {
            loadedFiles[previous] = result[previous];
            pendingNames.erase(pendingNames.begin());
        }
        previous = name;
        bool local = false;
        if (!stored.empty() && stored == info.hash)
        {
            try
            {
                logAssets(lang::log::LEVEL_INFO, "loadFromAssetInfo",
                          "Asset %s: local hash and server hash match -> use local copy", name);
                io::AppDataInputStream input(localName(name));
                const double bytes = static_cast<double>(input.available());
                if (bytes == info.size)
                {
                    if (progressCallback)
                        reportHttpProgressFunction(bytes);
                    doneBytes += bytes;
                    local = true;
                }
            }
            catch (const lang::Exception& e)
            {
                logAssets(lang::log::LEVEL_WARNING, "loadFromAssetInfo",
                          "Unable to open local file while it was supposed to exist: %s : %s ", localName(name),
                          e.what());
            }
        }
        if (local)
            continue;
        loadFromServerAndSave(info);
        if (progressCallback)
            reportHttpProgressFunction(info.size);
        doneBytes += info.size;
    }
    return result;
}

void AssetsImpl::load(const std::vector<std::string>& names, const Assets::LoadCallback& onLoaded,
                      const Assets::ErrorCallback& onError, const Assets::ProgressCallback& onProgress)
{
    if (onProgress)
        progressCallback = onProgress;
    std::vector<std::string> invalid;
    for (const std::string& name : names)
    {
        if (!isValidAssetName(name))
            invalid.push_back(name);
    }
    if (!invalid.empty())
    {
        post([onError, names, invalid] { onError(names, invalid, Assets::OperationFailed, "Invalid asset name"); });
        return;
    }
    try
    {
        const auto [infos, failed] = fetchAssetInfo(names);
        if (!failed.empty())
        {
            post([onError, names, failed] { onError(names, failed, Assets::AssetsNotFound, "Assets not found"); });
            return;
        }
        const std::map<std::string, std::string> paths = loadFromAssetInfo(infos);
        post([onLoaded, paths] { onLoaded(paths); });
    }
    catch (const std::exception& e)
    {
        // bml::Exception as told; anything else (a registry failure) ends the load the same way.
        const std::string message = e.what();
        logAssets(lang::log::LEVEL_WARNING, "load", "Caught exception while loading files: %s", message);
        post([onError, names, message] { onError(names, {}, Assets::OperationFailed, message); });
    }
}

void AssetsImpl::loadMetadata(const std::vector<std::string>& names, const Assets::InfoCallback& onInfo,
                              const Assets::ErrorCallback& onError)
{
    try
    {
        const auto [infos, failed] = fetchAssetInfo(names);
        if (failed.empty())
            post([onInfo, infos] { onInfo(infos); });
        else
            post([onError, names, failed] { onError(names, failed, Assets::AssetsNotFound, "Assets not found"); });
    }
    catch (const std::exception& e)
    {
        const std::string message = e.what();
        post([onError, names, message] { onError(names, {}, Assets::OperationFailed, message); });
    }
}

} // namespace storage

Assets::Impl::Impl(const lang::Ptr<IdentityBase>& identitySession) : dispatcher(true, false, 16, 1)
{
    identity = identitySession;
    callbackOwner = this;
}

void Assets::Impl::assetLoadAsync(const std::vector<std::string>& names, const LoadCallback& onLoaded,
                                  const ErrorCallback& onError, const ProgressCallback& onProgress)
{
    storage::AssetsImpl job;
    job.identity = identity;
    job.callbackOwner = callbackOwner;
    job.load(names, onLoaded, onError, onProgress);
}

void Assets::Impl::postOwned(const std::function<void()>& call)
{
    lang::Mutex::Lock lock(m_PostLock);
    if (!destroying)
        postCallback(this, call);
}

void Assets::Impl::deleteLater()
{
    {
        lang::Mutex::Lock lock(m_PostLock);
        destroying = true;
    }
    cancelCallbacks(this);
    if (dispatcher.getThreadCount() == 0 && dispatcher.getQueueSize() == 0)
    {
        delete this;
        return;
    }
    // Jobs already queued or running end on their workers; a detached thread waits for them.
    Impl* self = this;
    lang::Ptr<lang::Thread> waiter(new lang::Thread(lang::Functor([self] {
                                                        self->dispatcher.shutdown();
                                                        cancelCallbacks(self);
                                                        delete self;
                                                    }),
                                                    false));
}

Assets::Assets(Identity* identity) : m_Impl(nullptr)
{
    if (identity == nullptr || identity->getIdentityBase() == nullptr)
        throw Exception("Assets: Identity is null.");
    m_Impl = new Impl(identity->getIdentityBase());
}

Assets::~Assets() { m_Impl->deleteLater(); }

void Assets::load(const std::vector<std::string>& names, const LoadCallback& onLoaded, const ErrorCallback& onError,
                  const ProgressCallback& onProgress)
{
    if (m_Impl->destroying)
        return;
    Impl* impl = m_Impl;
    impl->dispatcher.enqueue([impl, names, onLoaded, onError, onProgress] {
        impl->assetLoadAsync(names, onLoaded, onError, onProgress);
    });
}

void Assets::loadMetadata(const std::vector<std::string>& names, const InfoCallback& onInfo,
                          const ErrorCallback& onError)
{
    if (m_Impl->destroying)
        return;
    Impl* impl = m_Impl;
    impl->dispatcher.enqueue([impl, names, onInfo, onError] { impl->loadMetadata(names, onInfo, onError); });
}

void Assets::loadMetadata(const InfoCallback& onInfo, const ErrorCallback& onError) { loadMetadata({}, onInfo, onError); }

std::string Assets::getLocalPath(const std::string& name) const { return storage::AssetsImpl::localFilePath(name); }

std::string Assets::getLocalHash(const std::string& name) const { return storage::AssetsImpl::localHash(name); }

} // namespace bml
