#pragma once
// What the object model asks of the persistent manager. The serialization library
// fills these slots at start-up; while a slot is empty the object model behaves as
// if no serialized file were open: nothing loads, nothing is available from disk,
// references convert to (0, 0) and back to 0.
// Main thread unless a slot says otherwise.

#include <cstdint>
#include <vector>

class Object;

struct FileObjectEntry
{
    int32_t classID;
    int32_t instanceID;
};

struct PersistenceHooks
{
    // Loads a positive identifier's object from its file; null when it cannot.
    Object* (*loadObject)(int32_t instanceID) = nullptr;
    // The same from any thread.
    Object* (*loadObjectThreadSafe)(int32_t instanceID) = nullptr;
    // Whether the identifier names an object of an open file that could be loaded.
    bool (*isObjectAvailable)(int32_t instanceID) = nullptr;
    // Forgets the object's file identity (mode 0 on unload, 1 on destruction).
    void (*makeObjectUnpersistent)(int32_t instanceID, int mode) = nullptr;
    // Reference conversion relative to the file being written or read.
    bool (*instanceIDToLocalIdentifier)(int32_t instanceID, int32_t* fileID, int32_t* pathID) = nullptr;
    int32_t (*localIdentifierToInstanceID)(int32_t fileID, int32_t pathID) = nullptr;
    // Under the persistent manager's lock: appends (class, instance identifier) of every
    // object of a file; false when the file does not exist.
    bool (*listFileObjects)(const char* path, std::vector<FileObjectEntry>& out) = nullptr;
    // Positive identifiers are handed out from at least this value on.
    void (*reservePositiveInstanceIDs)(int32_t minimum) = nullptr;
};

PersistenceHooks& GetPersistenceHooks();
