/*
 * Makes AssetBundle objects out of archives or plain files, finds assets in them by name and type,
 * and unloads them together with their files. ExtractAssetBundle opens the archive's files in the
 * persistent manager, and CreateAssetBundleFromFiles then finds or makes the bundle object and can
 * check its hashes against the running program. Lookups go through m_Container, whose entries name
 * both an asset and a range of m_PreloadTable to load with it. The bundle's archive, file paths or
 * memory files must be set before UnloadAssetBundle runs, since that is where it learns which
 * files to close.
 */
#include "Runtime/Serialize/AssetBundle.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <mutex>
#include <set>

ZZ_IMPLEMENT_OBJECT_CLASS(AssetBundle, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

namespace
{
constexpr int kAssetBundleDataVersion = 3;
// The archive's first (or second) file name marks a bundle.
constexpr const char* kBuildPlayerPrefix = "BuildPlayer-";
constexpr const char* kCustomAssetBundlePrefix = "CustomAssetBundle";
constexpr const char* kCABPrefix = "CAB";
constexpr const char* kNotAValidBundleText = "The zozez3d file is not a valid asset bundle.";

// compare clamps the length to the text, so a text shorter than the prefix is simply unequal.
bool BeginsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The list must not be empty; ExtractAssetBundle tests that first. The second name counts only for
// the player-build prefix: a list whose second name is "BuildPlayer-Level1" passes whatever the
// first is called.
bool IsBundleArchive(const std::vector<ArchiveFileEntry>& files)
{
    const std::string& first = files[0].name;
    return BeginsWith(first, kBuildPlayerPrefix) || (files.size() >= 2 && BeginsWith(files[1].name, kBuildPlayerPrefix)) ||
           BeginsWith(first, kCustomAssetBundlePrefix) || BeginsWith(first, kCABPrefix);
}

// A script class takes precedence over the class ID, but only when both hooks are installed;
// otherwise the test falls back to classID. An object without a script class does not match a
// script type.
bool MatchesType(Object& object, const AssetTypeFilter& type)
{
    const AssetBundleHooks& hooks = GetAssetBundleHooks();
    const ScriptingHooks& scripting = GetScriptingHooks();
    if (type.scriptClass != nullptr && hooks.getObjectScriptClass && scripting.isSubclassOf)
    {
        void* objectClass = hooks.getObjectScriptClass(object);
        return objectClass != nullptr && scripting.isSubclassOf(objectClass, type.scriptClass);
    }
    return object.IsDerivedFromClass(type.classID);
}

// Returns the first match in component order and steps over empty component slots.
Object* ComponentOfType(Zozez::GameObject& gameObject, const AssetTypeFilter& type)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Zozez::Component* component = gameObject.GetComponentAt(i))
            if (MatchesType(*component, type))
                return component;
    return nullptr;
}

std::string ScriptFullName(const AssetBundleScriptInfo& info)
{
    return info.nameSpace.empty() ? info.className : info.nameSpace + "." + info.className;
}

// The format must hold exactly one %s. Results longer than 511 characters are cut, so a very long
// name shortens the message instead of overrunning the buffer.
std::string FormatWithName(const char* format, const std::string& name)
{
    char text[512];
    std::snprintf(text, sizeof(text), format, name.c_str());
    return text;
}
} // namespace

template <class TransferFunction>
void AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

template <class TransferFunction>
void AssetBundleScriptInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(className, "className");
    transfer.Transfer(nameSpace, "nameSpace");
    transfer.Transfer(assemblyName, "assemblyName");
    transfer.Transfer(hash, "hash");
}

// The field names and the order of these calls make up the stored layout for reading and writing
// alike, so changing either affects how existing bundles are read.
template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kAssetBundleDataVersion);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
}

// One shared instance, created on first use and returned by reference so that the host can fill in
// its functions. Callers here test a hook before using it, and an unset hook turns off the check
// that depends on it.
AssetBundleHooks& GetAssetBundleHooks()
{
    static AssetBundleHooks hooks;
    return hooks;
}

AssetBundle::AssetBundle(MemoryLabel label) : NamedObject(label)
{
    Object::SetHideFlags(kNewBundleHideFlags);
}

// Gives back the reference that SetArchive took.
AssetBundle::~AssetBundle()
{
    if (m_Archive != nullptr)
        m_Archive->Release();
}

// The new archive is retained before the old one is released, so setting the same archive twice
// cannot drop its last reference: a count of 1 goes to 2 and back to 1. The instance ID stored on
// the archive lets ExtractAssetBundle find this bundle again. Passing null just lets go of the
// current archive.
void AssetBundle::SetArchive(WebArchiveStream* archive)
{
    if (archive != nullptr)
        archive->Retain();
    if (m_Archive != nullptr)
        m_Archive->Release();
    m_Archive = archive;
    if (archive != nullptr)
        archive->SetAssetBundleInstanceID(GetInstanceID());
}

// Tests scripts, then classes, then the runtime value, and stops at the first group that fails.
// Within a group every mismatch is logged before returning, so the log lists all of them while
// error holds one summary. On success error is empty.
bool AssetBundle::CheckCompatibility(const std::string& name, std::string& error) const
{
    error.clear();
    const AssetBundleHooks& hooks = GetAssetBundleHooks();
    bool scriptsDiffer = false;
    for (const AssetBundleScriptInfo& script : m_ScriptCompatibility)
    {
        uint32_t running = 0;
        // A script whose running hash cannot be obtained is passed over, not counted as a
        // mismatch.
        if (hooks.getScriptSerializationHash == nullptr ||
            !hooks.getScriptSerializationHash(script.className.c_str(), script.nameSpace.c_str(),
                                              script.assemblyName.c_str(), &running))
            continue;
        if (running != script.hash)
        {
            ZZ_LOG_WARNING("AssetBundle loading failed because the %s script serialization hash does not match. "
                           "Supported: %08x, loading: %08x\n",
                           ScriptFullName(script).c_str(), running, script.hash);
            scriptsDiffer = true;
        }
    }
    if (scriptsDiffer)
    {
        error = FormatWithName("The asset bundle '%s' could not be loaded because it references scripts that are not "
                               "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                               name);
        return false;
    }

    bool classesDiffer = false;
    for (const auto& entry : m_ClassCompatibility)
    {
        // Zero stands for no known hash, either because the hook is unset or because it returned
        // zero, and such a class is accepted.
        const uint32_t running = hooks.getClassHash ? hooks.getClassHash(entry.first) : 0;
        if (running != 0 && running != entry.second)
        {
            ZZ_LOG_WARNING("AssetBundle loading failed because the %s class serialization hash does not match. "
                           "Supported: %08x, loading: %08x\n",
                           ClassIDToString(entry.first), running, entry.second);
            classesDiffer = true;
        }
    }
    if (classesDiffer)
    {
        error = FormatWithName("The asset bundle '%s' could not be loaded because it contains run-time classes of "
                               "incompatible version. Rebuild the AssetBundle to fix this error.",
                               name);
        return false;
    }

    // Zero is also what CreateAssetBundleFromFiles stores in a bundle it had to make itself, so
    // files without a bundle object are refused here.
    if (m_RuntimeCompatibility == 0)
    {
        error = FormatWithName("The asset bundle '%s' could not be loaded because it is not compatible with this newer "
                               "version of the Zozez runtime. Rebuild the AssetBundle to fix this error.",
                               name);
        return false;
    }
    return true;
}

// Only the query is lowered, so keys must be stored in lower case to be found: "Textures/Wood"
// looks up "textures/wood". Several assets may share a name, hence a range; an unknown name gives
// an empty one.
AssetBundle::Range AssetBundle::FindAssetRange(const std::string& name) const
{
    return m_Container.equal_range(ToLower(name));
}

// When several assets share the name, the first in container order that fits the type wins.
Object* AssetBundle::LoadAsset(const std::string& name, const AssetTypeFilter& type)
{
    const Range range = FindAssetRange(name);
    std::vector<Object*> found;
    CollectAssetsOfType(range.first, range.second, type, found, true);
    return found.empty() ? nullptr : found.front();
}

// Appends to out without clearing it. Each asset visited has to be loaded before its type can be
// tested, so assets of another type are loaded as well, though without their preload range.
void AssetBundle::CollectAssetsOfType(Container::const_iterator first, Container::const_iterator last,
                                      const AssetTypeFilter& type, std::vector<Object*>& out, bool firstOnly)
{
    for (auto it = first; it != last; ++it)
    {
        const AssetInfo info = it->second;
        Object* asset = PPtrToObject(info.asset.GetInstanceID());
        if (asset == nullptr)
            continue;
        // A game object that does not fit the type itself can still supply one of its components.
        // Asking for a component type under a prefab's name therefore yields the component, not
        // the game object.
        Object* match = nullptr;
        if (MatchesType(*asset, type))
            match = asset;
        else if (asset->IsDerivedFromClass(kClassIDGameObject))
            match = ComponentOfType(static_cast<Zozez::GameObject&>(*asset), type);
        if (match == nullptr)
            continue;
        LoadPreloadRange(info);
        out.push_back(match);
        if (firstOnly)
            return;
    }
}

// Loads the part of the range that lies inside the table and logs an error if some of it does not.
// With index 8, size 5 and a table of 10, the message names entries 8 to 12, and entries 8 and 9
// are loaded. A size of zero or less does nothing.
void AssetBundle::LoadPreloadEntries(int32_t index, int32_t size)
{
    if (size <= 0)
        return;
    // The range comes from the file: only the part inside the table is loaded.
    const int64_t begin = index;
    // Added in 64 bits, so large values from the file cannot overflow.
    const int64_t end = begin + size;
    const int64_t tableSize = static_cast<int64_t>(m_PreloadTable.size());
    if (begin < 0 || end > tableSize)
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "The asset bundle '%s' lists preload entries %d to %d outside its preload table of %d entries.",
                            GetName(), index, int(end - 1), int(tableSize));
    // Entries may be added while loading (never by the table itself): copy the identifiers.
    std::vector<int32_t> ids;
    for (int64_t i = std::max<int64_t>(begin, 0); i < std::min(end, tableSize); ++i)
        ids.push_back(m_PreloadTable[static_cast<size_t>(i)].GetInstanceID());
    // The returned pointers are dropped; the calls are made for the loading they cause.
    for (int32_t id : ids)
        PPtrToObject(id);
}

void AssetBundle::LoadPreloadRange(const AssetInfo& info)
{
    LoadPreloadEntries(info.preloadIndex, info.preloadSize);
}

// An empty name selects the main asset. For a name shared by several assets only the first entry's
// range is used, and an unknown name does nothing.
void AssetBundle::PreloadAssetDependencies(const std::string& name)
{
    AssetInfo info;
    if (name.empty())
    {
        info = m_MainAsset;
    }
    else
    {
        const Range range = FindAssetRange(name);
        if (range.first == range.second)
            return;
        info = range.first->second;
    }
    // An asset that is already in memory does not have its range loaded again.
    if (Object::IDToPointer(info.asset.GetInstanceID()) != nullptr)
        return;
    LoadPreloadEntries(info.preloadIndex, info.preloadSize);
}

// The main asset's dependencies are loaded before the asset itself is resolved.
Object* AssetBundle::GetMainAsset()
{
    PreloadAssetDependencies(std::string());
    return PPtrToObject(m_MainAsset.asset.GetInstanceID());
}

// The bundle takes over memoryFiles and holds its own reference to the archive, so the caller
// keeps the one it had. Null is returned when no object can be produced or the compatibility check
// refuses the bundle.
AssetBundle* CreateAssetBundleFromFiles(const std::string& name, const std::string& firstFilePath,
                                        std::unique_ptr<std::vector<ArchiveFileEntry>> memoryFiles,
                                        WebArchiveStream* archive, bool checkCompatibility)
{
    PersistentManager& manager = *GetPersistentManager();
    // The bundle object is looked for under local ID 1, then 2. Zero means that neither holds one.
    int32_t localID = 0;
    if (manager.ClassIDForPathAndLocalID(firstFilePath, 1) == AssetBundle::kClassID)
        localID = 1;
    else if (manager.ClassIDForPathAndLocalID(firstFilePath, 2) == AssetBundle::kClassID)
        localID = 2;
    AssetBundle* bundle = nullptr;
    if (localID != 0)
    {
        Object* object = PPtrToObject(manager.InstanceIDForPathAndLocalID(firstFilePath, localID));
        if (object != nullptr && object->IsDerivedFromClass(AssetBundle::kClassID))
            bundle = static_cast<AssetBundle*>(object);
    }
    // The file has no usable bundle object, so an empty one is produced and initialised by hand.
    // Its runtime value of 0 makes the compatibility check fail; with checking off, the empty
    // bundle is returned.
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (bundle == nullptr)
            return nullptr;
        bundle->Reset();
        bundle->AwakeFromLoad(kAwakeAfterCopy);
        bundle->m_RuntimeCompatibility = 0;
    }
    // Memory files and archive are attached before the check, because a refused bundle is unloaded
    // at once and UnloadAssetBundle reads the file names from them.
    bundle->SetMemoryFiles(std::move(memoryFiles));
    if (archive != nullptr)
        bundle->SetArchive(archive);

    std::string error;
    if (checkCompatibility && !bundle->CheckCompatibility(name, error))
    {
        ZZ_LOG_ERROR("%s", error.c_str());
        UnloadAssetBundle(*bundle, true);
        return nullptr;
    }
    return bundle;
}

AssetBundle* ExtractAssetBundle(WebArchiveStream* archive, const std::string& name, bool checkCompatibility)
{
    if (archive == nullptr || archive->GetFileStream() == nullptr)
        return nullptr;
    const std::vector<ArchiveFileEntry> files = archive->GetFiles();
    if (!files.empty())
    {
        // If a bundle was already made from this archive and still exists, it is returned as it
        // is, without opening files or checking compatibility again.
        Object* made = PPtrToObject(archive->GetAssetBundleInstanceID());
        if (made != nullptr && made->IsDerivedFromClass(AssetBundle::kClassID))
            return static_cast<AssetBundle*>(made);
    }
    if (files.empty() || !IsBundleArchive(files))
    {
        ZZ_LOG_ERROR("%s", kNotAValidBundleText);
        return nullptr;
    }

    PersistentManager& manager = *GetPersistentManager();
    {
        // The mutex is held from the name test to the last load, so no other thread can open one
        // of these names in between.
        std::lock_guard<std::recursive_mutex> lock(manager.GetMutex());
        // All names are tested before the first file is opened, so a clash leaves nothing to undo.
        for (const ArchiveFileEntry& file : files)
        {
            if (manager.IsFileOpen(file.name))
            {
                ZZ_LOG_ERROR("The asset bundle '%s' can't be loaded because another asset bundle with the same files "
                             "are already loaded",
                             name.c_str());
                return nullptr;
            }
        }
        for (size_t i = 0; i < files.size(); ++i)
        {
            // The reader addresses the archive's whole block table: the file ends at its end offset.
            if (manager.LoadMemoryFile(files[i].name, files[i].blocks, files[i].start, files[i].end))
                continue;
            // Nothing of a refused bundle stays open, so a corrected one can load later.
            for (size_t opened = 0; opened < i; ++opened)
                manager.UnloadMemoryFile(files[opened].name);
            ZZ_LOG_ERROR("The asset bundle '%s' can't be loaded because it was not built with the right version or "
                         "build target.",
                         name.c_str());
            return nullptr;
        }
    }
    // The archive's first file is the one searched for the bundle object. No memory file list is
    // passed, since the archive itself supplies the names.
    return CreateAssetBundleFromFiles(name, files[0].name, nullptr, archive, checkCompatibility);
}

// Preloading stays locked from before the file names are gathered until the last file is closed.
// With unloadAllLoadedObjects false, objects already loaded from the files stay alive while the
// bundle and its files go.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    PreloadManager& preload = GetPreloadManager();
    preload.LockPreloading();

    std::vector<std::string> paths;
    WebArchiveStream* archive = bundle.GetArchive();
    const bool archiveInMemory = archive != nullptr && (archive->GetStorageKind() == FileStream::kCompressedMemory ||
                                                        archive->GetStorageKind() == FileStream::kUncompressedMemory);
    // Only an archive held in memory lists its files by archive name here. An archive stored in
    // the disk cache falls through to the bundle's file paths or memory files.
    if (archiveInMemory)
    {
        for (const ArchiveFileEntry& file : archive->GetFiles())
            paths.push_back(file.name);
    }
    else if (bundle.GetFilePaths() != nullptr)
    {
        paths = *bundle.GetFilePaths();
    }
    else if (bundle.GetMemoryFiles() != nullptr)
    {
        for (const ArchiveFileEntry& file : *bundle.GetMemoryFiles())
            paths.push_back(file.name);
    }
    else
    {
        // The path list stays empty, but the bundle object itself is still unloaded below.
        ZZ_LOG_ERROR("Resource file has already been unloaded.");
    }

    PersistentManager& manager = *GetPersistentManager();
    const int32_t bundleID = bundle.GetInstanceID();
    for (const std::string& path : paths)
    {
        if (unloadAllLoadedObjects)
        {
            std::set<int32_t> loaded;
            manager.CollectLoadedIDsOfFile(path, loaded);
            // The bundle may be among its own file's loaded objects. It is left out here because
            // UnloadObject removes it further down.
            loaded.erase(bundleID);
            std::vector<int32_t> ids(loaded.begin(), loaded.end());
            DestroyObjectsByInstanceID(ids.data(), ids.size());
        }
        manager.ForgetFileIDs(path);
    }
    // The files read from the archive's blocks until they are closed.
    if (archive != nullptr)
        archive->Retain();
    // The bundle reference must not be used after this call, which is why its ID and archive were
    // copied earlier. The bundle's destructor releases its own archive reference, and the extra
    // one keeps the blocks alive while the files close.
    UnloadObject(bundleID);
    for (const std::string& path : paths)
        manager.UnloadMemoryFile(path);
    if (archive != nullptr)
        archive->Release();
    preload.UnlockPreloading();
}

// Returns null until the download is done, so it can be polled. A cached download hands out its
// own bundle; for other kinds the bundle comes from the archive, with the URL serving as its name
// in error messages. Asking again for the same archive gives the same bundle while it exists.
AssetBundle* GetDownloadAssetBundle(AssetBundleDownload& download)
{
    if (!download.IsDone())
        return nullptr;
    download.WaitForArchive();
    if (download.GetKind() == AssetBundleDownload::kKindCached)
        return download.GetCachedAssetBundle();
    return ExtractAssetBundle(download.GetArchive(), download.GetURL(), true);
}
