#pragma once
// Asset bundles: a web archive whose files are serialized files, opened as memory files
// by the persistent manager. The AssetBundle object (class 142, local identifier 1 or 2
// of the archive's first file) maps lower-case asset names to assets, names a main
// asset, lists for every asset the objects to load with it, and carries the
// compatibility tables that decide whether this player may load the bundle.
// Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Serialize/detail/ByteStringLess.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct AssetBundleScriptInfo
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// What an asset must be to be returned: derived from an engine class, or, when a script
// class is given and the scripting bridge is present, an object whose managed class is
// that class or derives from it.
struct AssetTypeFilter
{
    int32_t classID = kClassIDObject;
    void* scriptClass = nullptr;
};

class AssetBundle : public NamedObject
{
    ZZ_OBJECT_CLASS(AssetBundle, NamedObject)
public:
    using Container = std::multimap<std::string, AssetInfo, serialize_detail::ByteStringLess>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;
    static constexpr int kNewBundleHideFlags = 4;

    explicit AssetBundle(MemoryLabel label);
    // Releases the archive reference; the files are closed by UnloadAssetBundle.
    ~AssetBundle() override;
    bool SkipsReferenceTracking() const override { return true; }
    ZZ_DECLARE_OBJECT_SERIALIZE()

    // False with the error text when scripts or classes of another serialization layout,
    // or an older runtime, are in the bundle; hash mismatches are logged as warnings.
    bool CheckCompatibility(const std::string& name, std::string& error) const;
    // The entries whose key equals the lower-cased name.
    Range FindAssetRange(const std::string& name) const;
    Object* LoadAsset(const std::string& name, const AssetTypeFilter& type);
    Object* LoadNamed(const std::string& name, const AssetTypeFilter& type) { return LoadAsset(name, type); }
    void CollectAssetsOfType(Container::const_iterator first, Container::const_iterator last,
                             const AssetTypeFilter& type, std::vector<Object*>& out, bool firstOnly);
    // Loads the preload table's range of an asset (the part inside the table).
    void LoadPreloadRange(const AssetInfo& info);
    void PreloadAssetDependencies(const std::string& name);
    Object* GetMainAsset();

    // The archive the bundle came from (one reference held), or null.
    WebArchiveStream* GetArchive() const { return m_Archive; }
    void SetArchive(WebArchiveStream* archive);
    std::vector<std::string>* GetFilePaths() const { return m_FilePaths.get(); }
    void SetFilePaths(std::unique_ptr<std::vector<std::string>> paths) { m_FilePaths = std::move(paths); }
    std::vector<ArchiveFileEntry>* GetMemoryFiles() const { return m_MemoryFiles.get(); }
    void SetMemoryFiles(std::unique_ptr<std::vector<ArchiveFileEntry>> files) { m_MemoryFiles = std::move(files); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_RuntimeCompatibility = 1;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int32_t, uint32_t>> m_ClassCompatibility;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;

private:
    void LoadPreloadEntries(int32_t index, int32_t size);

    WebArchiveStream* m_Archive = nullptr;
    std::unique_ptr<std::vector<std::string>> m_FilePaths;
    std::unique_ptr<std::vector<ArchiveFileEntry>> m_MemoryFiles;
};

// The compatibility queries that belong to the scripting bridge and the build settings.
// Empty: no script is found (its record is skipped) and no class has a hash (skipped).
struct AssetBundleHooks
{
    // The running serialization hash of a script class; false when it is not loaded.
    bool (*getScriptSerializationHash)(const char* className, const char* nameSpace, const char* assemblyName,
                                       uint32_t* hash) = nullptr;
    // BuildSettings' hash of an engine class, 0 when the table has none.
    uint32_t (*getClassHash)(int32_t classID) = nullptr;
    // The managed class of an object's script wrapper, or null.
    void* (*getObjectScriptClass)(Object& object) = nullptr;
};
AssetBundleHooks& GetAssetBundleHooks();

// The bundle of an archive: the one already made from it, else its files opened as memory
// files and the bundle read from the first. Null, with the logged reason, for an archive
// that is no bundle, whose files are already open, that cannot be opened (what was opened
// is closed again) or that fails the compatibility check.
AssetBundle* ExtractAssetBundle(WebArchiveStream* archive, const std::string& name, bool checkCompatibility);
AssetBundle* CreateAssetBundleFromFiles(const std::string& name, const std::string& firstFilePath,
                                        std::unique_ptr<std::vector<ArchiveFileEntry>> memoryFiles,
                                        WebArchiveStream* archive, bool checkCompatibility);
// Takes the loading lock, forgets (or with unloadAllLoadedObjects destroys) the objects of
// the bundle's files, unloads the bundle object and closes its files.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);

// A finished download as the bundle code sees it (the web request layer implements it).
class AssetBundleDownload
{
public:
    static constexpr int kKindPlain = 1;
    static constexpr int kKindCached = 2;
    virtual ~AssetBundleDownload() = default;
    virtual bool IsDone() const = 0;
    // Waits until the archive's decoding has finished.
    virtual void WaitForArchive() = 0;
    virtual int GetKind() const = 0;
    virtual WebArchiveStream* GetArchive() const = 0;
    virtual std::string GetURL() const = 0;
    // For a cached download: the bundle the cache entry holds, or null.
    virtual AssetBundle* GetCachedAssetBundle() = 0;
};
AssetBundle* GetDownloadAssetBundle(AssetBundleDownload& download);
