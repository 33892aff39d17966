#pragma once
// The assets service's state. bml::storage::AssetsImpl is one piece of work: each load job
// has its own (identity and callback owner copied from the service, the progress state its
// own); information requests and local lookups run on the service's Impl itself.
// bml::Assets::Impl adds the job queue and the flag that stops new work once the owner has
// let go; it is freed once its workers have ended.

#include "source/talmor/storage/Assets.h"

#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Object.h"
#include "source/talmor/core/TaskDispatcher.h"

#include <atomic>
#include <utility>

namespace bml
{

class IdentityBase;
struct HttpDataWriter;

namespace storage
{

struct AssetsImpl
{
    // Held counted: jobs may still run after the owner destroyed the service.
    lang::Ptr<IdentityBase> identity;
    double totalBytes = 0;
    double doneBytes = 0;
    Assets::ProgressCallback progressCallback;
    // Assets finished before the current one (progress reports only).
    std::map<std::string, std::string> loadedFiles;
    std::vector<std::string> pendingNames;
    Assets::Impl* callbackOwner = nullptr;

    // Each posts exactly one of its two callbacks.
    void load(const std::vector<std::string>& names, const Assets::LoadCallback& onLoaded,
              const Assets::ErrorCallback& onError, const Assets::ProgressCallback& onProgress);
    void loadMetadata(const std::vector<std::string>& names, const Assets::InfoCallback& onInfo,
                      const Assets::ErrorCallback& onError);

    // The descriptions and the names the server could not resolve; bml::Exception.
    std::pair<std::map<std::string, Assets::Info>, std::vector<std::string>> fetchAssetInfo(
        const std::vector<std::string>& names) const;
    // Name to local path; downloads what is missing, of the wrong size or of another hash.
    std::map<std::string, std::string> loadFromAssetInfo(const std::map<std::string, Assets::Info>& infos);
    void loadFromServerAndSave(const Assets::Info& info) const;
    // The body goes to the writer; bml::Exception for a status other than 200.
    std::string loadResource(const std::string& url, HttpDataWriter& writer) const;
    void reportHttpProgressFunction(double bytes) const;
    // The absolute path of the local copy, or "" when it cannot be opened.
    static std::string localFilePath(const std::string& name);
    // The hash stored for the local copy, or "".
    static std::string localHash(const std::string& name);

    void post(const std::function<void()>& call) const;
};

} // namespace storage

class Assets::Impl : public storage::AssetsImpl
{
public:
    explicit Impl(const lang::Ptr<IdentityBase>& identitySession);

    // On a worker: one load on a fresh AssetsImpl of its own.
    void assetLoadAsync(const std::vector<std::string>& names, const LoadCallback& onLoaded,
                        const ErrorCallback& onError, const ProgressCallback& onProgress);
    // The owner lets go: nothing more is queued or reported; freed once the workers ended.
    void deleteLater();
    // Posts under this Impl unless the owner has let go.
    void postOwned(const std::function<void()>& call);

    TaskDispatcher dispatcher;
    std::atomic<bool> destroying{false};

private:
    ~Impl() = default;
    // Orders a post against the owner letting go, so no result slips past the cancel.
    lang::Mutex m_PostLock;
};

} // namespace bml
