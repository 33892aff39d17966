#pragma once
// Writes engine objects into a serialized file that the persistent manager opens:
// each object through its write transfer in file mode, with references to objects of
// the same file as (0, local identifier) and to objects of other files through the
// file's external references. Used by the data tools and tests on the main thread; one
// writer at a time (it takes over the reference conversion while it writes).

#include "Runtime/Serialize/Writer/SerializedFileEncoder.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Object;

class SerializedFileWriter
{
public:
    // path: the name other files use for this file (a data-folder relative path).
    explicit SerializedFileWriter(std::string path, SerializedFileWriteOptions options = {});

    // Adds an object under a local identifier (positive, unique in this file). False,
    // with an error, otherwise.
    bool AddObject(Object& object, int32_t localIdentifier);
    // Declares where an object written to another file lives, for references to it.
    void AddExternalObject(int32_t instanceID, const std::string& path, int32_t localIdentifier);
    // Lists a file among the externals up front (its position fixes its file identifier).
    int32_t AddExternalFile(const ExternalFileRecord& record);

    // Serializes the objects and lays out the file. References to objects that are in no
    // file (neither added, declared nor loaded from one) are stored as null with a warning.
    bool WriteToBytes(std::vector<uint8_t>& file);
    // The same, written atomically to a file on disk.
    bool WriteToFile(const std::string& filePath);

    const std::vector<ExternalFileRecord>& GetExternals() const { return m_Contents.externals; }
    const std::string& GetPath() const { return m_Path; }

    // Reference conversion while writing (installed in the object model's slot).
    bool ConvertReference(int32_t instanceID, int32_t* fileID, int32_t* localIdentifier);

private:
    int32_t FileIDForPath(const std::string& path);

    std::string m_Path;
    SerializedFileWriteOptions m_Options;
    std::map<int32_t, int32_t> m_Objects;   // local identifier -> instance identifier
    std::map<int32_t, int32_t> m_LocalOfInstance;
    std::map<int32_t, std::pair<std::string, int32_t>> m_ExternalObjects;
    SerializedFileContents m_Contents;
};
