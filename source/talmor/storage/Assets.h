#pragma once
// bml::Assets: named remote files of the application kept under "assets_service/" in the
// application-data folder. A load asks the assets service ("vydrive" "1" "assets") for the
// current descriptions and downloads (https only) what is missing, of the wrong size or of
// another hash than the one stored for the local copy; each download is checked against
// its SHA-1 or SHA-256 hash before it replaces the local copy, and the hash is stored only
// after that. Jobs run on the service's workers; callbacks run on the main thread. The
// destructor never blocks and drops what is still on its way.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bml
{

class Identity;

class Assets
{
public:
    struct Info
    {
        std::string name;
        std::string hash;
        std::string url;
        int32_t size = 0;
        std::string toString() const { return name + " " + hash + " " + url; }
    };
    enum ErrorCode : int
    {
        AssetsNotFound = -1,
        OperationFailed = -100,
    };
    using LoadCallback = std::function<void(const std::map<std::string, std::string>& paths)>;
    using ProgressCallback = std::function<void(const std::map<std::string, std::string>& done,
                                                const std::vector<std::string>& pending, double totalBytes,
                                                double doneBytes)>;
    using InfoCallback = std::function<void(const std::map<std::string, Info>& infos)>;
    using ErrorCallback = std::function<void(const std::vector<std::string>& requested,
                                             const std::vector<std::string>& failed, ErrorCode code,
                                             const std::string& message)>;

    // bml::Exception "Assets: Identity is null." for a null identity.
    explicit Assets(Identity* identity);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    void load(const std::vector<std::string>& names, const LoadCallback& onLoaded, const ErrorCallback& onError,
              const ProgressCallback& onProgress = {});
    void loadMetadata(const std::vector<std::string>& names, const InfoCallback& onInfo, const ErrorCallback& onError);
    void loadMetadata(const InfoCallback& onInfo, const ErrorCallback& onError);
    // The two above under the name the binding layer uses.
    void fetchAssetInfo(const std::vector<std::string>& names, const InfoCallback& onInfo, const ErrorCallback& onError)
    {
        loadMetadata(names, onInfo, onError);
    }
    void fetchAssetInfo(const InfoCallback& onInfo, const ErrorCallback& onError) { loadMetadata(onInfo, onError); }
    // On the calling thread: the local copy's absolute path, or "" when there is none.
    std::string getLocalPath(const std::string& name) const;
    // The hash stored for the local copy, or "" when there is no local copy.
    std::string getLocalHash(const std::string& name) const;

    static constexpr const char* kFolder = "assets_service/";
    static constexpr const char* kHashPrefix = "assets#";

    class Impl;

private:
    // Owned; handed to Impl::deleteLater by the destructor.
    Impl* m_Impl;
};

} // namespace bml
