// Fuzz target: arbitrary bytes as a serialized file opened from memory by the persistent
// manager, every loadable object read (with its references resolved), and the same
// bytes read as the data of each test class. A fresh persistent manager per input keeps
// runs independent.

#include "Runtime/BaseClasses/Object.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedFileReader.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace
{
// Reports of hostile data are expected by the thousand; they are not printed.
int SwallowConsole(int, const char*, va_list)
{
    return 0;
}

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // The hook goes in before the engine starts, so console output during startup is swallowed
    // too.
    SetConsolePrintHook(&SwallowConsole);
    StartSerializeTestEngine();
}

// Unregisters the objects with positive IDs, last listed first, and leaves the rest alone. Each ID
// is looked up again just before use, so one whose object has gone in the meantime is skipped.
void DestroyFileObjects()
{
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjectIDs(kClassIDObject, &ids, true);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        if (*it > 0)
            if (Object* object = Object::IDToPointer(*it))
                Object::UnregisterObject(object);
}

void LoadAllObjects(const std::vector<uint8_t>& bytes)
{
    const uint32_t blockSize = SerializedFileFormat::kMemoryBlockSize;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t*> table;
    // Cuts the input into equal blocks, the last padded with zeros: blockSize + 1 bytes give two
    // blocks, the second holding one input byte. Empty input still gets one zero block, after
    // which the break ends the loop.
    for (size_t at = 0; at < bytes.size() || blocks.empty(); at += blockSize)
    {
        blocks.emplace_back(blockSize, 0);
        const size_t count = std::min<size_t>(blockSize, bytes.size() - std::min(at, bytes.size()));
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size())), count, blocks.back().begin());
        // This pointer survives the growth of blocks, because moving a vector keeps its heap
        // buffer.
        table.push_back(blocks.back().data());
        if (at >= bytes.size())
            break;
    }
    const std::string path = "fuzz.assets";
    PersistentManager& manager = *GetPersistentManager();
    if (!manager.LoadMemoryFile(path, table.data(), 0, static_cast<uint32_t>(bytes.size())))
        return;
    std::vector<int32_t> localIDs;
    {
        // The lock covers the reader lookup and the ID copy, and is released before any object is
        // loaded.
        std::lock_guard<std::recursive_mutex> lock(manager.GetMutex());
        if (SerializedFileReader* reader = manager.GetFileByPath(path))
            reader->CollectLoadableIDs(localIDs);
    }
    // Bounds the work one input can cause, however many objects it lists.
    if (localIDs.size() > 256)
        localIDs.resize(256);
    for (int32_t localID : localIDs)
        PPtrToObject(manager.InstanceIDForPathAndLocalID(path, localID));
    // Objects go while their file is still loaded, and the file is unloaded before return frees
    // the local blocks that table points into.
    DestroyFileObjects();
    manager.UnloadMemoryFile(path);
}

template <class T>
void ReadAsObjectData(const std::vector<uint8_t>& bytes)
{
    T* object = MakeTestObject<T>();
    DeserializeObjectFromBytes(*object, bytes, kNoTransferFlags);
    Object::UnregisterObject(object);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    const std::vector<uint8_t> bytes(data, data + size);
    LoadAllObjects(bytes);
    // Replaced between the two halves, so the direct reads below do not see the manager that
    // loaded the file.
    DestroyPersistentManager();
    CreatePersistentManager();
    ReadAsObjectData<TestAllFields>(bytes);
    ReadAsObjectData<TestNode>(bytes);
    ReadAsObjectData<TestBehaviour>(bytes);
    return 0;
}
