/*
 * Maps instance IDs to places in serialized files and reads the objects, either directly or on a
 * loading thread with a later integration step. LoadObject does lookup, read and awakening in one
 * call. The threaded functions instead leave entries in m_ThreadLoaded, which the integration
 * functions register and awaken. m_Mutex, which is recursive, guards files and ID tables;
 * m_IntegrationMutex guards the entry list, its map and the batch set, and is taken second where
 * both are held. While a file is read it is the active file, against which its references are
 * translated.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/KeptWork.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedFileReader.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
// Null before CreatePersistentManager and after DestroyPersistentManager; the hooks test it and
// then answer as if nothing were stored.
PersistentManager* s_PersistentManager = nullptr;

using LockGuard = std::lock_guard<std::recursive_mutex>;
using IntegrationGuard = std::lock_guard<std::mutex>;

// Blocks of one list or map node each.
constexpr int kThreadLoadedNodeBlockSize = 64;
constexpr int kThreadLoadedBubbleSize = 0x4000;
// The loading thread looks for the end of integration this often.
constexpr auto kIntegrationPollInterval = std::chrono::milliseconds(100);

char FoldPathCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// ToLower(a) < ToLower(b) (bytes compared unsigned, then lengths), without the copies.
bool PathTextLessNoCase(const std::string& a, const std::string& b)
{
    // RemapPathName inserts and ResolvePath searches with this order, so both rely on it staying
    // the same. Comparing as unsigned keeps bytes above 127 after the ASCII ones whether or not
    // char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(FoldPathCase(x)) < static_cast<unsigned char>(FoldPathCase(y));
    });
}

bool PathEqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldPathCase(x) == FoldPathCase(y); });
}

bool PathLessNoCase(const std::pair<std::string, std::string>& entry, const std::string& path)
{
    return PathTextLessNoCase(entry.first, path);
}

void DestroyResourceImages(ResourceImageGroup& images)
{
    // Clearing the pointers makes a second call harmless, since deleting null does nothing.
    for (ResourceImage*& image : images.images)
    {
        delete image;
        image = nullptr;
    }
}

// The object model's persistence slots.
Object* HookLoadObject(int32_t instanceID)
{
    return s_PersistentManager ? s_PersistentManager->LoadObject(instanceID) : nullptr;
}

Object* HookLoadObjectThreadSafe(int32_t instanceID)
{
    return s_PersistentManager ? s_PersistentManager->LoadObjectThreaded(instanceID) : nullptr;
}

bool HookIsObjectAvailable(int32_t instanceID)
{
    return s_PersistentManager && s_PersistentManager->IsObjectAvailable(instanceID);
}

void HookMakeObjectUnpersistent(int32_t instanceID, int mode)
{
    // Mode 1 also marks the object as destroyed in its open file; other modes just cut the tie
    // between object and file.
    if (s_PersistentManager)
        s_PersistentManager->DetachObject(instanceID, mode == 1);
}

bool HookInstanceIDToLocalIdentifier(int32_t instanceID, int32_t* fileID, int32_t* pathID)
{
    if (s_PersistentManager == nullptr)
        return false;
    return s_PersistentManager->InstanceIDToLocalIdentifier(instanceID, *fileID, *pathID);
}

int32_t HookLocalIdentifierToInstanceID(int32_t fileID, int32_t pathID)
{
    return s_PersistentManager ? s_PersistentManager->LocalIdentifierToInstanceID(fileID, pathID) : 0;
}

bool HookListFileObjects(const char* path, std::vector<FileObjectEntry>& out)
{
    if (s_PersistentManager == nullptr)
        return false;
    // GetFileByPath takes no lock itself, and the reader must stay open during the loop. The mutex
    // is recursive, so InstanceIDForPathAndLocalID can lock it again.
    LockGuard lock(s_PersistentManager->GetMutex());
    SerializedFileReader* file = s_PersistentManager->GetFileByPath(path);
    if (file == nullptr)
        return false;
    std::vector<int32_t> localIDs;
    file->CollectLoadableIDs(localIDs);
    for (int32_t localID : localIDs)
        out.push_back(FileObjectEntry{file->GetClassID(localID), s_PersistentManager->InstanceIDForPathAndLocalID(path, localID)});
    return true;
}

void HookReservePositiveInstanceIDs(int32_t minimum)
{
    if (s_PersistentManager == nullptr)
        return;
    LockGuard lock(s_PersistentManager->GetMutex());
    s_PersistentManager->GetRemapper().RaiseHighestInstanceID(minimum);
}
} // namespace

// Compares the whole path, ignoring case, so a built-in name with a folder in front of it does not
// match.
bool IsBuiltinResourceFile(const std::string& path)
{
    const std::string lower = ToLower(path);
    for (const char* builtin : SerializedFileFormat::kBuiltinResourceFiles)
        if (lower == builtin)
            return true;
    return false;
}

// Refuses an empty path, a leading separator of either kind, and a component that is exactly "..".
// So "data/../x" is refused while "data/..x" is allowed.
bool IsAllowedExternalPath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\')
        return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The list and the map take their nodes from the two pools, so the pools must outlive both
// containers.
PersistentManager::PersistentManager(int cacheBlockLimit)
    : m_Remapper(std::make_unique<Remapper>()),
      m_CacheBlockLimit(cacheBlockLimit),
      m_EntryPool("Remapper pool", kThreadLoadedNodeBlockSize, kThreadLoadedBubbleSize, kMemSerialization),
      m_EntryMapPool("RemapperMap pool", kThreadLoadedNodeBlockSize, kThreadLoadedBubbleSize, kMemSerialization),
      m_ThreadLoaded(EntryList::allocator_type(&m_EntryPool)),
      m_ThreadLoadedMap(EntryMap::allocator_type(&m_EntryMapPool))
{
}

PersistentManager::~PersistentManager()
{
    LockGuard lock(m_Mutex);
    {
        // Objects never integrated were never registered: free them here.
        IntegrationGuard integration(m_IntegrationMutex);
        for (ThreadLoadedEntry& entry : m_ThreadLoaded)
            if (entry.object != nullptr)
                DestroyObjectMemory(entry.object);
        m_ThreadLoaded.clear();
        m_ThreadLoadedMap.clear();
    }
    for (size_t i = 0; i < m_Files.size(); ++i)
        CloseSlot(static_cast<int32_t>(i));
    m_Remapper.reset();
}

// The three tables are indexed by the same file index and must grow together. GetFileSlot holds a
// reference to a slot while opening a file may add more, so m_Files must be a container whose
// emplace_back leaves references valid.
void PersistentManager::AddFileSlot()
{
    m_Files.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

// Closes the file but keeps its index, so a path's number stays the same and GetFileSlot can open
// it again. The reader goes first because it was opened with the images. The translation tables
// are emptied here and filled again by SetupFileIdentifiers.
void PersistentManager::CloseSlot(int32_t index)
{
    FileSlot& slot = m_Files[index];
    delete slot.stream;
    slot.stream = nullptr;
    DestroyResourceImages(slot.images);
    m_GlobalToLocal[index].clear();
    m_LocalToGlobal[index].clear();
}

// A replacement set through RemapPathName wins and is returned as it is; other paths go through
// ResolveFilePath.
std::string PersistentManager::ResolvePath(const std::string& path) const
{
    auto it = std::lower_bound(m_RemappedPaths.begin(), m_RemappedPaths.end(), path, &PathLessNoCase);
    if (it != m_RemappedPaths.end() && PathEqualNoCase(it->first, path))
        return it->second;
    return ResolveFilePath(path);
}

// An empty replacement removes the entry. An existing entry is not overwritten, so changing one
// means removing it first. A file that is already open keeps its stream.
void PersistentManager::RemapPathName(const std::string& path, const std::string& replacement)
{
    LockGuard lock(m_Mutex);
    auto it = std::lower_bound(m_RemappedPaths.begin(), m_RemappedPaths.end(), path, &PathLessNoCase);
    const bool found =
        it != m_RemappedPaths.end() && PathEqualNoCase(it->first, path);
    if (replacement.empty())
    {
        if (found)
            m_RemappedPaths.erase(it);
    }
    else if (!found)
    {
        // The lower_bound position is also the place that keeps the list sorted for the next
        // binary search.
        m_RemappedPaths.insert(it, std::make_pair(path, replacement));
    }
}

// Returns null just for an index out of range. A file that is missing or fails to open still gives
// a slot, with a null stream, so callers test both. The caller holds m_Mutex.
PersistentManager::FileSlot* PersistentManager::GetFileSlot(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Files.size())
        return nullptr;
    FileSlot& slot = m_Files[index];
    if (slot.stream != nullptr)
        return &slot;
    // A closed slot is tried again on every request.
    const std::string path = PathForFileIndex(index);
    if (path.empty())
        return &slot;
    const std::string resolved = ResolvePath(path);
    if (!IsFileCreated(resolved))
        return &slot;

    ResourceImageGroup images;
    // Kept per thread and nesting depth: files are opened again at every level change.
    KeptWork<std::string> keptImagePath;
    std::string& imagePath = *keptImagePath;
    imagePath.reserve(resolved.size() + 8);
    // For "level0" the buffer holds "level0.", and each pass of the loop cuts back to that prefix
    // before adding the next extension. An image that does not exist leaves its pointer null.
    imagePath.append(resolved).append(".");
    const size_t extensionAt = imagePath.size();
    for (int kind = 0; kind < kResourceImageKindCount; ++kind)
    {
        imagePath.resize(extensionAt);
        imagePath += SerializedFileFormat::kResourceImageExtensions[kind];
        if (IsFileCreated(imagePath))
            images.images[kind] = new ResourceImage(imagePath, kind == kResourceImageStreamed);
    }
    auto* reader = new SerializedFileReader();
    const uint32_t options = IsBuiltinResourceFile(path) ? SerializedFileFormat::kReaderOptionBuiltinResources : 0;
    if (!reader->OpenFile(resolved, images, SerializedFileFormat::kFileCacheBlockSize,
                          static_cast<uint32_t>(m_CacheBlockLimit), options, 0))
    {
        delete reader;
        // The slot has not taken over the images yet, so they are freed here on failure. On
        // success the slot owns both them and the reader, and CloseSlot frees them.
        DestroyResourceImages(images);
        return &slot;
    }
    slot.stream = reader;
    slot.images = images;
    // Must follow the assignment of the stream, which this call reads through the slot.
    SetupFileIdentifiers(index);
    return &slot;
}

// Builds the translation between file IDs used inside this file and the manager's file indices. If
// file 4 lists file 7 as its second external, m_LocalToGlobal[4][2] becomes 7 and
// m_GlobalToLocal[4][7] becomes 2.
void PersistentManager::SetupFileIdentifiers(int32_t index)
{
    SerializedFileReader& reader = *m_Files[index].stream;
    m_Files[index].highestLocalID = std::max(m_Files[index].highestLocalID, reader.GetHighestLocalID());
    m_GlobalToLocal[index].reserve(reader.GetExternalCount() + 1);
    m_LocalToGlobal[index].reserve(reader.GetExternalCount() + 1);
    for (size_t i = 0; i < reader.GetExternalCount(); ++i)
    {
        const std::string& externalPath = reader.GetExternal(i).path;
        // A file may only refer to data-folder and built-in files; the reference stays
        // unresolved (null) otherwise.
        if (!IsAllowedExternalPath(externalPath))
        {
            ZZ_LOG_ERROR("The file '%s' refers to '%s', which is not a data file; references to it are ignored.",
                         reader.GetPathName().c_str(), externalPath.c_str());
            continue;
        }
        // Gives the external file an index without opening it; that happens when an object in it
        // is requested.
        const int32_t global = FileIndexForPath(externalPath, true);
        // Derived from the position, so a skipped external does not shift the numbers of those
        // after it. ID 0 is kept for the file itself.
        const int32_t fileID = static_cast<int32_t>(i) + 1;
        m_GlobalToLocal[index][global] = fileID;
        m_LocalToGlobal[index][fileID] = global;
    }
    // Written after the loop, so a file that lists itself as an external still translates its own
    // index to 0.
    m_GlobalToLocal[index][index] = 0;
    m_LocalToGlobal[index][0] = index;
}

SerializedFileReader* PersistentManager::GetFileByPath(const std::string& path)
{
    FileSlot* slot = GetFileSlot(FileIndexForPath(path, true));
    return slot ? slot->stream : nullptr;
}

// True when something exists at the path but could not be opened as a serialized file. GetFileSlot
// tries to open it first, so a readable file that was closed becomes open. A missing file is not
// called unreadable.
bool PersistentManager::IsFileUnreadable(const std::string& path)
{
    LockGuard lock(m_Mutex);
    const FileSlot* slot = GetFileSlot(FileIndexForPath(path, true));
    if (slot == nullptr || slot->stream != nullptr)
        return false;
    const std::string resolved = ResolvePath(path);
    return IsFileCreated(resolved) || IsDirectoryCreated(resolved);
}

// Looks without opening the file or giving an unknown path an index.
bool PersistentManager::IsFileOpen(const std::string& path)
{
    LockGuard lock(m_Mutex);
    const int32_t index = FileIndexForPath(path, false);
    return index >= 0 && m_Files[index].stream != nullptr;
}

bool PersistentManager::LoadMemoryFile(const std::string& path, uint8_t* const* blocks, uint32_t startOffset, uint32_t size)
{
    LockGuard lock(m_Mutex);
    const int32_t index = FileIndexForPath(path, true);
    // Storing a second reader in an open slot would lose the first one, so the caller has to
    // unload it beforehand.
    ZZ_FAIL_COND_V(m_Files[index].stream != nullptr, false, "LoadMemoryFile: '%s' is already open; unload it first",
                   path.c_str());
    auto* reader = new SerializedFileReader();
    const uint32_t options = IsBuiltinResourceFile(path) ? SerializedFileFormat::kReaderOptionBuiltinResources : 0;
    if (!reader->OpenMemory(path, blocks, size, startOffset, options))
    {
        delete reader;
        return false;
    }
    m_Files[index].stream = reader;
    SetupFileIdentifiers(index);
    // The path set has its own mutex, so IsMemoryFile can answer while a long threaded load holds
    // m_Mutex.
    std::lock_guard<std::mutex> memoryLock(m_MemoryPathMutex);
    m_MemoryBackedPaths.insert(path);
    return true;
}

void PersistentManager::UnloadMemoryFile(const std::string& path)
{
    LockGuard lock(m_Mutex);
    const int32_t index = FileIndexForPath(path, false);
    if (index < 0 || m_Files[index].stream == nullptr)
        return;
    CloseSlot(index);
    std::lock_guard<std::mutex> memoryLock(m_MemoryPathMutex);
    m_MemoryBackedPaths.erase(path);
}

bool PersistentManager::IsMemoryFile(const std::string& path)
{
    std::lock_guard<std::mutex> memoryLock(m_MemoryPathMutex);
    return m_MemoryBackedPaths.count(path) != 0;
}

// Closes disk files whether or not their objects are in use, since GetFileSlot opens them again on
// demand. Instance IDs stay mapped because the remapper is not touched.
void PersistentManager::UnloadUnusedSerializedFiles()
{
    LockGuard lock(m_Mutex);
    int closed = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        if (m_Files[i].stream == nullptr)
            continue;
        // A memory file has no disk file behind it that GetFileSlot could open again, so closing
        // it would lose its objects.
        if (m_Files[i].stream->IsMemory())
        {
            ++kept;
            continue;
        }
        CloseSlot(static_cast<int32_t>(i));
        ++closed;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                  closed, kept, 0);
}

void PersistentManager::UnloadFile(const std::string& path)
{
    LockGuard lock(m_Mutex);
    const int32_t index = FileIndexForPath(path, false);
    if (index < 0 || m_Files[index].stream == nullptr || m_Files[index].stream->IsMemory())
        return;
    CloseSlot(index);
}

// Translates an instance ID into a reference as the active file would write it. {0, 0} stands for
// a null reference and is returned for ID 0, an unmapped ID or when no file is active.
std::pair<int32_t, int32_t> PersistentManager::InstanceIDToFileReference(int32_t instanceID)
{
    LockGuard lock(m_Mutex);
    FileObjectIdentifier identifier;
    if (instanceID == 0 || !m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return {0, 0};
    const int32_t active = ActiveFile();
    if (active < 0)
        return {0, 0};
    auto found = m_GlobalToLocal[active].find(identifier.serializedFileIndex);
    if (found != m_GlobalToLocal[active].end())
        return {found->second, identifier.localIdentifier};
    SerializedFileReader* reader = m_Files[active].stream;
    if (reader == nullptr)
        return {0, 0};
    // The active file does not refer to the target file yet, so a new external is appended. File
    // IDs are position plus one, so the count after appending is the new ID: with two externals
    // before, it is 3. Both tables are updated so that the next call finds it.
    ExternalFileRecord record;
    record.path = PathForFileIndex(identifier.serializedFileIndex);
    reader->AddExternal(record);
    const int32_t fileID = static_cast<int32_t>(reader->GetExternalCount());
    m_GlobalToLocal[active][identifier.serializedFileIndex] = fileID;
    m_LocalToGlobal[active][fileID] = identifier.serializedFileIndex;
    return {fileID, identifier.localIdentifier};
}

bool PersistentManager::InstanceIDToLocalIdentifier(int32_t instanceID, int32_t& fileID, int32_t& localIdentifier)
{
    const std::pair<int32_t, int32_t> reference = InstanceIDToFileReference(instanceID);
    fileID = reference.first;
    localIdentifier = reference.second;
    return localIdentifier != 0;
}

// The reverse of InstanceIDToFileReference. Local identifier 0 is the null reference. A file ID
// with no table entry, such as an external refused in SetupFileIdentifiers, also gives 0.
int32_t PersistentManager::FileReferenceToInstanceID(int32_t fileID, int32_t localIdentifier)
{
    LockGuard lock(m_Mutex);
    if (localIdentifier == 0)
        return 0;
    const int32_t active = ActiveFile();
    if (active < 0)
        return 0;
    // File ID 0 means the active file and needs no table lookup.
    int32_t global = active;
    if (fileID != 0)
    {
        auto found = m_LocalToGlobal[active].find(fileID);
        if (found == m_LocalToGlobal[active].end())
            return 0;
        global = found->second;
    }
    return m_Remapper->IdentifierToInstanceID(FileObjectIdentifier{global, localIdentifier});
}

int32_t PersistentManager::InstanceIDForPathAndLocalID(const std::string& path, int32_t localIdentifier)
{
    LockGuard lock(m_Mutex);
    return m_Remapper->IdentifierToInstanceID(FileObjectIdentifier{FileIndexForPath(path, true), localIdentifier});
}

// Opens the file if needed, but reads no object. The result is -1 when the file cannot be opened
// or lacks the object.
int32_t PersistentManager::ClassIDForPathAndLocalID(const std::string& path, int32_t localIdentifier)
{
    LockGuard lock(m_Mutex);
    SerializedFileReader* reader = GetFileByPath(path);
    if (reader == nullptr || !reader->IsObjectAvailable(localIdentifier))
        return -1;
    return reader->GetClassID(localIdentifier);
}

bool PersistentManager::InstanceIDToPathAndLocalID(int32_t instanceID, std::string& path, int32_t& localIdentifier)
{
    LockGuard lock(m_Mutex);
    FileObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return false;
    path = PathForFileIndex(identifier.serializedFileIndex);
    localIdentifier = identifier.localIdentifier;
    return true;
}

// Tries the cheaper sources first: a live object, then one finished by the loading thread, and the
// file last. A preallocated object passes by the live test because it is registered but still
// lacks its data.
Object* PersistentManager::LoadObject(int32_t instanceID)
{
    LockGuard lock(m_Mutex);
    Object* preallocated = nullptr;
    // Erasing here means the data is read into a preallocated object once; a later load finds it
    // as a live object.
    if (m_Preallocated.erase(instanceID) != 0)
        preallocated = Object::IDToPointer(instanceID);
    // A second load of a live object would enter a duplicate into the registry.
    if (preallocated == nullptr)
        if (Object* live = Object::IDToPointer(instanceID))
            return live;
    // Integrates the waiting object ahead of its turn, instead of reading a second copy from the
    // file.
    if (Object* integrated = TakeThreadLoadedObject(instanceID))
        return integrated;
    FileObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return nullptr;
    FileSlot* slot = GetFileSlot(identifier.serializedFileIndex);
    if (slot == nullptr || slot->stream == nullptr)
        return nullptr;
    Object* object = preallocated;
    // References in the data are numbered relative to this file, so it must be active during the
    // read. Push and pop nest because a read can load objects from other files.
    PushActiveFile(identifier.serializedFileIndex);
    slot->stream->ReadObject(identifier.localIdentifier, instanceID, false, true, &object);
    PopActiveFile();
    // Awakening comes after the pop, so whatever the object loads meanwhile starts without this
    // file on top.
    if (object != nullptr)
        object->AwakeFromLoad(kAwakeLoadedFromDisk);
    return object;
}

// Creates and registers an object without its data and notes the ID in m_Preallocated, so that
// LoadObject later reads into this object rather than returning it as finished.
Object* PersistentManager::PreallocateObject(int32_t instanceID)
{
    LockGuard lock(m_Mutex);
    if (Object* live = Object::IDToPointer(instanceID))
        return live;
    // One read on the loading thread already made it; that object is the one.
    if (IsThreadLoadedOrLoading(instanceID))
        return FindThreadLoadedObject(instanceID);
    FileObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return nullptr;
    FileSlot* slot = GetFileSlot(identifier.serializedFileIndex);
    if (slot == nullptr || slot->stream == nullptr || !slot->stream->IsObjectAvailable(identifier.localIdentifier))
        return nullptr;
    const int32_t classID = slot->stream->GetClassID(identifier.localIdentifier);
    Object* object = Produce(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->SetIsPersistent(true);
    m_Preallocated.insert(instanceID);
    return object;
}

// Reads the stored data into the existing object, so its address and instance ID stay the same and
// pointers to it remain valid.
bool PersistentManager::ReloadFromDisk(Object& object)
{
    LockGuard lock(m_Mutex);
    FileObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(object.GetInstanceID(), identifier))
    {
        ZZ_LOG_ERROR("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    FileSlot* slot = GetFileSlot(identifier.serializedFileIndex);
    if (slot == nullptr || slot->stream == nullptr)
    {
        ZZ_LOG_ERROR("Trying to reload asset but can't find object on disk");
        return false;
    }
    Object* target = &object;
    PushActiveFile(identifier.serializedFileIndex);
    slot->stream->ReadObject(identifier.localIdentifier, object.GetInstanceID(), false, true, &target);
    PopActiveFile();
    object.AwakeFromLoad(kAwakeLoadedFromDisk);
    return true;
}

// Answers without creating the object, though it may open the file. An object the loading thread
// has in hand counts as available.
bool PersistentManager::IsObjectAvailable(int32_t instanceID)
{
    LockGuard lock(m_Mutex);
    if (IsThreadLoadedOrLoading(instanceID))
        return true;
    FileObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return false;
    FileSlot* slot = GetFileSlot(identifier.serializedFileIndex);
    if (slot == nullptr || slot->stream == nullptr || !slot->stream->IsObjectAvailable(identifier.localIdentifier))
        return false;
    // A class that is unknown or abstract cannot be instantiated, so its stored object could not
    // be loaded.
    const RTTI* rtti = FindClassRTTI(slot->stream->GetClassID(identifier.localIdentifier));
    return rtti != nullptr && !rtti->isAbstract;
}

// Cuts the tie between an instance ID and its stored object. A live object that is not persistent
// has no such tie and is left alone.
void PersistentManager::DetachObject(int32_t instanceID, bool markDestroyed)
{
    Object* live = Object::IDToPointer(instanceID);
    if (live != nullptr && !live->IsPersistent())
        return;
    LockGuard lock(m_Mutex);
    FileObjectIdentifier identifier;
    // The file position must be looked up before RemoveInstanceID drops the mapping. The slot is
    // read directly, not through GetFileSlot, so a closed file is not opened just to be marked.
    if (markDestroyed && m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
    {
        const int32_t index = identifier.serializedFileIndex;
        if (index >= 0 && static_cast<size_t>(index) < m_Files.size() && m_Files[index].stream != nullptr)
            m_Files[index].stream->MarkObjectDestroyed(identifier.localIdentifier);
    }
    m_Remapper->RemoveInstanceID(instanceID);
    m_Preallocated.erase(instanceID);
    if (live != nullptr)
        live->SetIsPersistent(false);
}

// True means the path has a file index, even if no instance ID was mapped to it.
bool PersistentManager::ForgetFileIDs(const std::string& path)
{
    LockGuard lock(m_Mutex);
    const int32_t index = FileIndexForPath(path, false);
    if (index < 0)
        return false;
    std::vector<int32_t> removed;
    m_Remapper->RemoveFile(index, removed);
    return true;
}

void PersistentManager::CollectLoadedIDsOfFile(const std::string& path, std::set<int32_t>& loaded)
{
    LockGuard lock(m_Mutex);
    const int32_t index = FileIndexForPath(path, false);
    if (index >= 0)
        m_Remapper->CollectLoadedIDs(index, loaded);
}

void PersistentManager::ReserveLowInstanceIDs()
{
    // The object model lowers its own counter and raises ours through the slot.
    ReserveStartupInstanceIDRanges();
}

// --- Loading-thread integration ---

Object* PersistentManager::ReadObjectThreaded(int32_t fileIndex, int32_t localIdentifier, int32_t instanceID,
                                              bool persistent, LoadProgress* progress)
{
    EntryList::iterator entry;
    {
        IntegrationGuard integration(m_IntegrationMutex);
        // Entered before the read, so that a request for the same ID meanwhile finds the entry
        // instead of reading it twice. List iterators survive other insertions and removals, so
        // this one can be used after the lock is released. Objects pulled in by references are
        // queued behind this one although they finish earlier.
        entry = m_ThreadLoaded.insert(m_ThreadLoaded.end(), ThreadLoadedEntry{instanceID, nullptr, false});
        m_ThreadLoadedMap[instanceID] = entry;
    }
    Object* object = nullptr;
    // When the file is unavailable the object stays null, but the entry is still completed below;
    // otherwise integration would stop at it for good.
    FileSlot* slot = GetFileSlot(fileIndex);
    if (slot != nullptr && slot->stream != nullptr)
        slot->stream->ReadObject(localIdentifier, instanceID, true, persistent, &object);
    if (progress != nullptr)
        progress->Step();
    // Must be finished before completed is set, because from then on the main thread may awaken
    // the object.
    if (object != nullptr)
        object->ThreadAwake();
    IntegrationGuard integration(m_IntegrationMutex);
    entry->object = object;
    entry->completed = true;
    return object;
}

// The batch set holds IDs that LoadObjectThreaded read on its own. Their entries can be integrated
// and leave m_ThreadLoadedMap while a batch still has the same IDs ahead of it; the set keeps them
// from being read again until the batch ends.
void PersistentManager::ClearBatchSet()
{
    IntegrationGuard integration(m_IntegrationMutex);
    m_BatchSet.clear();
}

// Resolves one reference on the loading thread. The result is not registered yet and waits for
// integration, and it can be null if the read failed.
Object* PersistentManager::LoadObjectThreaded(int32_t instanceID)
{
    LockGuard lock(m_Mutex);
    // A reference back to an object whose read is under way here: the object as it is.
    if (Object* reading = SerializedFileReader::FindObjectBeingRead(instanceID))
        return reading;
    // A preallocated object is entered already; the main thread's load gives it its data.
    if (m_Preallocated.count(instanceID) != 0)
        if (Object* preallocated = Object::IDToPointer(instanceID))
            return preallocated;
    {
        // The entry's object is still null while its read is under way.
        IntegrationGuard integration(m_IntegrationMutex);
        auto found = m_ThreadLoadedMap.find(instanceID);
        if (found != m_ThreadLoadedMap.end())
            return found->second->object;
    }
    FileObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return nullptr;
    FileSlot* slot = GetFileSlot(identifier.serializedFileIndex);
    if (slot == nullptr || slot->stream == nullptr)
        return nullptr;
    {
        IntegrationGuard integration(m_IntegrationMutex);
        m_BatchSet.insert(instanceID);
    }
    // An ID inside the range reserved by LoadFileThreaded belongs to the scene being loaded, and
    // its object is read as not persistent.
    const bool sceneObject = m_Remapper->IsInPreallocatedRange(instanceID);
    PushActiveFile(identifier.serializedFileIndex);
    // No progress is passed: an object that is also in the batch list takes its step when the
    // batch loop reaches it, and would otherwise be counted twice.
    Object* object = ReadObjectThreaded(identifier.serializedFileIndex, identifier.localIdentifier, instanceID,
                                        !sceneObject, nullptr);
    PopActiveFile();
    return object;
}

void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, size_t count, LoadProgress* progress)
{
    LockGuard lock(m_Mutex);
    if (count == 0)
    {
        // Single-object reads before this batch (a preload list's owner) end with it.
        ClearBatchSet();
        return;
    }
    // Works on a copy, in which an ID set to 0 means there is nothing to read.
    std::vector<int32_t> pending(instanceIDs, instanceIDs + count);
    {
        IntegrationGuard integration(m_IntegrationMutex);
        for (int32_t& id : pending)
            if (m_ThreadLoadedMap.count(id) != 0)
                id = 0;
    }
    // Called without m_IntegrationMutex; entries that are 0 afterwards are skipped below.
    ForgetLoadedInstanceIDs(pending.data(), pending.size());

    for (int32_t id : pending)
    {
        // Checked anew for each ID, since reading one object may pull in a later one. With 10 and
        // 12 in the list and 10 referring to 12, 12 is already in the batch set when its turn
        // comes.
        bool inBatch = false;
        if (id != 0)
        {
            IntegrationGuard integration(m_IntegrationMutex);
            inBatch = m_BatchSet.count(id) != 0;
        }
        FileObjectIdentifier identifier;
        FileSlot* slot = nullptr;
        if (id != 0 && !inBatch && m_Remapper->InstanceIDToIdentifier(id, identifier))
            slot = GetFileSlot(identifier.serializedFileIndex);
        if (slot == nullptr || slot->stream == nullptr)
        {
            // Skipped objects take a step as well, so the progress can still reach its total.
            if (progress != nullptr)
                progress->Step();
            continue;
        }
        PushActiveFile(identifier.serializedFileIndex);
        ReadObjectThreaded(identifier.serializedFileIndex, identifier.localIdentifier, id, true, progress);
        PopActiveFile();
    }
    ClearBatchSet();
}

// Returns true when the file could not be opened and false when it was loaded. The IDs handed back
// run parallel to the local identifiers, with 0 where no read was needed.
bool PersistentManager::LoadFileThreaded(const std::string& path, const std::vector<int32_t>* localIdentifiers,
                                         std::vector<int32_t>* instanceIDs, int32_t count, bool sceneMode,
                                         LoadProgress* progress)
{
    LockGuard lock(m_Mutex);
    const int32_t fileIndex = FileIndexForPath(path, true);
    FileSlot* slot = GetFileSlot(fileIndex);
    if (slot == nullptr || slot->stream == nullptr)
        return true;

    std::vector<int32_t> collected;
    // Without a list, every loadable object of the file is read, and their number is added to the
    // progress total here. A list given by the caller adds nothing to the total.
    if (count == -1 || localIdentifiers == nullptr)
    {
        slot->stream->CollectLoadableIDs(collected);
        localIdentifiers = &collected;
        if (progress != nullptr)
            progress->AddTotal(static_cast<float>(collected.size()));
    }
    const std::vector<int32_t>& locals = *localIdentifiers;
    std::vector<int32_t> ids(locals.size(), 0);

    bool rangeReserved = false;
    if (sceneMode)
    {
        int32_t highest = 0;
        for (int32_t local : locals)
            highest = std::max(highest, local);
        // One block of IDs is reserved for the whole scene, sized by its highest local identifier.
        // With a range start of 1000, local identifier 3 gets 1006; one that is not positive gets
        // 0. If no range is reserved, all IDs stay 0 and the loop below just moves the progress.
        rangeReserved = m_Remapper->PreallocateRange(fileIndex, highest);
        if (rangeReserved)
            for (size_t i = 0; i < locals.size(); ++i)
                ids[i] = locals[i] > 0 ? m_Remapper->GetPreallocatedRangeStart() + 2 * locals[i] : 0;
    }
    else
    {
        // Outside scene mode the objects have lasting IDs, so some may exist already. Those
        // waiting for integration are set to 0 here, ahead of the check for loaded ones.
        for (size_t i = 0; i < locals.size(); ++i)
            ids[i] = m_Remapper->IdentifierToInstanceID(FileObjectIdentifier{fileIndex, locals[i]});
        {
            IntegrationGuard integration(m_IntegrationMutex);
            for (int32_t& id : ids)
                if (m_ThreadLoadedMap.count(id) != 0)
                    id = 0;
        }
        ForgetLoadedInstanceIDs(ids.data(), ids.size());
    }

    PushActiveFile(fileIndex);
    for (size_t i = 0; i < locals.size(); ++i)
    {
        bool inBatch = false;
        if (ids[i] != 0)
        {
            IntegrationGuard integration(m_IntegrationMutex);
            inBatch = m_BatchSet.count(ids[i]) != 0;
        }
        if (ids[i] == 0 || inBatch)
        {
            if (progress != nullptr)
                progress->Step();
            continue;
        }
        ReadObjectThreaded(fileIndex, locals[i], ids[i], !sceneMode, progress);
    }
    PopActiveFile();

    ClearBatchSet();
    // The range must last through the reads above, because LoadObjectThreaded uses it to recognise
    // scene objects.
    if (rangeReserved)
        m_Remapper->ClearPreallocatedRange();
    if (instanceIDs != nullptr)
        *instanceIDs = ids;
    return false;
}

// Lets the main thread integrate and blocks until the entry list is empty, then withdraws the
// permission. It must not run on the thread that integrates, which would wait for itself, nor with
// m_IntegrationMutex held.
void PersistentManager::AllowIntegrationAndWait()
{
    m_IntegrationAllowed.store(true, std::memory_order_release);
    NotifyPreloadActivity();
    if (!IsPreloadFrameLocked())
    {
        // Looks at the list every 0.1 seconds until the main thread has integrated it all.
        for (;;)
        {
            {
                IntegrationGuard integration(m_IntegrationMutex);
                if (m_ThreadLoaded.empty())
                {
                    m_IntegrationAllowed.store(false, std::memory_order_release);
                    return;
                }
            }
            std::this_thread::sleep_for(kIntegrationPollInterval);
        }
    }
    // Frame-locked: the last integration wakes the wait, so a load spans the same frames in
    // every run.
    std::unique_lock<std::mutex> integration(m_IntegrationMutex);
    // The condition is tested again after each wake-up, so a timeout or a spurious wake-up does no
    // harm.
    while (!m_ThreadLoaded.empty())
        m_EntriesIntegrated.wait_for(integration, kIntegrationPollInterval);
    m_IntegrationAllowed.store(false, std::memory_order_release);
}

// Hands the whole list to the queue, leaving registration and awakening to the caller. It does not
// look at completed, so no threaded read may be running: clearing the list would invalidate the
// iterator that read still uses. Failed reads, with a null object, are dropped.
void PersistentManager::MoveThreadLoadedObjectsToQueue(AwakeFromLoadQueue& queue)
{
    IntegrationGuard integration(m_IntegrationMutex);
    queue.Reserve(m_ThreadLoaded.size());
    for (const ThreadLoadedEntry& entry : m_ThreadLoaded)
        if (entry.object != nullptr)
            queue.Add(*entry.object);
    m_ThreadLoaded.clear();
    m_ThreadLoadedMap.clear();
    m_EntriesIntegrated.notify_all();
}

// Called with m_IntegrationMutex locked by this thread and returns with it unlocked. Awakening can
// load further objects, which takes the same non-recursive mutex, so the lock must be gone by
// then.
void PersistentManager::IntegrateEntryAndUnlock(EntryList::iterator entry)
{
    // Pointer and ID are taken from the entry before the list erase destroys it.
    Object* object = entry->object;
    m_ThreadLoadedMap.erase(entry->instanceID);
    m_ThreadLoaded.erase(entry);
    // Decided under the lock; the waiting loading thread is then woken after the unlock, so it
    // does not run straight into a held mutex.
    const bool last = m_ThreadLoaded.empty();
    if (object != nullptr)
        RegisterObjectLocked(object);
    m_IntegrationMutex.unlock();
    if (last)
        m_EntriesIntegrated.notify_all();
    if (object != nullptr)
        object->AwakeFromLoad(kAwakeLoadedThreaded);
}

// Integrates from the front of the list until the time is used up. The limit is tested after each
// object, so one is always handled when the first is ready: with a limit of 0.002 seconds and
// objects of 0.0015 each, two are integrated. try_lock keeps the main thread from waiting for the
// loading thread.
void PersistentManager::IntegrateThreadLoadedObjects(double limitSeconds)
{
    if (!m_IntegrationAllowed.load(std::memory_order_acquire) || !m_IntegrationMutex.try_lock())
        return;
    if (!m_ThreadLoaded.empty())
    {
        const auto start = std::chrono::steady_clock::now();
        for (;;)
        {
            EntryList::iterator first = m_ThreadLoaded.begin();
            // The order of the list is kept, so an unfinished first entry holds back finished ones
            // behind it.
            if (!first->completed)
            {
                ZZ_LOG_ERROR("Stalling Integration because ThreadAwake for object is not completed");
                break;
            }
            IntegrateEntryAndUnlock(first);
            // The mutex was released by the call above and must be won again for the next entry.
            // Without it this returns directly, because the unlock at the end requires ownership.
            if (!m_IntegrationAllowed.load(std::memory_order_acquire) || !m_IntegrationMutex.try_lock())
                return;
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (m_ThreadLoaded.empty() || elapsed > limitSeconds)
                break;
        }
    }
    m_IntegrationMutex.unlock();
}

// Integrates everything at once, regardless of permission or time. The objects are registered
// before the first one awakens, so that they can find each other by ID.
void PersistentManager::IntegrateAllThreadLoadedObjects()
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    MoveThreadLoadedObjectsToQueue(queue);
    queue.RegisterObjects();
    queue.AwakeInOrder(kAwakeLoadedThreaded);
}

Object* PersistentManager::TakeThreadLoadedObject(int32_t instanceID)
{
    // Locked by hand rather than with a guard, because IntegrateEntryAndUnlock takes over the lock
    // and releases it.
    m_IntegrationMutex.lock();
    auto found = m_ThreadLoadedMap.find(instanceID);
    if (found == m_ThreadLoadedMap.end())
    {
        m_IntegrationMutex.unlock();
        return nullptr;
    }
    EntryList::iterator entry = found->second;
    if (!entry->completed)
    {
        m_IntegrationMutex.unlock();
        ZZ_LOG_ERROR("Internal thread activation error. Activating object that has not been fully thread loaded.");
        return nullptr;
    }
    Object* object = entry->object;
    // The object is null if the threaded read failed. The entry is removed all the same, and
    // LoadObject then goes on to read the file itself.
    IntegrateEntryAndUnlock(entry);
    return object;
}

// Awakens objects that are already registered, bucket by bucket in rising order. Each is looked up
// again by ID because awakening one object may destroy another still in the queue.
void PersistentManager::AwakeQueuedObjects(AwakeFromLoadQueue& queue)
{
    queue.RepairTransformLinks();
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        for (const AwakeFromLoadQueue::Item& item : queue.GetBucket(bucket))
            if (Object* object = Object::IDToPointer(item.instanceID))
                object->AwakeFromLoad(kAwakeLoadedThreaded);
}

bool PersistentManager::HasThreadLoadedObjects()
{
    IntegrationGuard integration(m_IntegrationMutex);
    return !m_ThreadLoaded.empty();
}

// Null means either no entry, a failed read or one still running; IsThreadLoadedOrLoading tells
// the first case from the others.
Object* PersistentManager::FindThreadLoadedObject(int32_t instanceID)
{
    IntegrationGuard integration(m_IntegrationMutex);
    auto found = m_ThreadLoadedMap.find(instanceID);
    return found == m_ThreadLoadedMap.end() ? nullptr : found->second->object;
}

// The batch set is included because an object can already be integrated, and so be gone from the
// map, while its batch is still running.
bool PersistentManager::IsThreadLoadedOrLoading(int32_t instanceID)
{
    IntegrationGuard integration(m_IntegrationMutex);
    return m_ThreadLoadedMap.count(instanceID) != 0 || m_BatchSet.count(instanceID) != 0;
}

void CreatePersistentManager()
{
    ZZ_FAIL_COND(s_PersistentManager != nullptr, "CreatePersistentManager called twice");
    s_PersistentManager = new PathNamePersistentManager(SerializedFileFormat::kFileCacheBlockLimit);
    // The slots are filled after the manager exists, so the object model reaches it as soon as
    // they are set.
    PersistenceHooks& hooks = GetPersistenceHooks();
    hooks.loadObject = &HookLoadObject;
    hooks.loadObjectThreadSafe = &HookLoadObjectThreadSafe;
    hooks.isObjectAvailable = &HookIsObjectAvailable;
    hooks.makeObjectUnpersistent = &HookMakeObjectUnpersistent;
    hooks.instanceIDToLocalIdentifier = &HookInstanceIDToLocalIdentifier;
    hooks.localIdentifierToInstanceID = &HookLocalIdentifierToInstanceID;
    hooks.listFileObjects = &HookListFileObjects;
    hooks.reservePositiveInstanceIDs = &HookReservePositiveInstanceIDs;
}

void DestroyPersistentManager()
{
    // The hooks are emptied first: the pointer stays set while the destructor runs, so they would
    // otherwise still lead into a half-destroyed manager.
    GetPersistenceHooks() = PersistenceHooks();
    delete s_PersistentManager;
    s_PersistentManager = nullptr;
}

PersistentManager* GetPersistentManager()
{
    return s_PersistentManager;
}
