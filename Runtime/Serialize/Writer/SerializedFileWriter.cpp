#include "Runtime/Serialize/Writer/SerializedFileWriter.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Files/FileUtilities.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
SerializedFileWriter* s_ActiveWriter = nullptr;

bool WriterConvertReference(int32_t instanceID, int32_t* fileID, int32_t* localIdentifier)
{
    return s_ActiveWriter != nullptr && s_ActiveWriter->ConvertReference(instanceID, fileID, localIdentifier);
}

// Puts the writer's conversion into the slot for one write and restores the previous one.
class ActiveWriterScope
{
public:
    explicit ActiveWriterScope(SerializedFileWriter& writer)
        : m_PreviousWriter(s_ActiveWriter), m_PreviousHook(GetPersistenceHooks().instanceIDToLocalIdentifier)
    {
        s_ActiveWriter = &writer;
        GetPersistenceHooks().instanceIDToLocalIdentifier = &WriterConvertReference;
    }
    ~ActiveWriterScope()
    {
        GetPersistenceHooks().instanceIDToLocalIdentifier = m_PreviousHook;
        s_ActiveWriter = m_PreviousWriter;
    }
    ActiveWriterScope(const ActiveWriterScope&) = delete;
    ActiveWriterScope& operator=(const ActiveWriterScope&) = delete;

private:
    SerializedFileWriter* m_PreviousWriter;
    bool (*m_PreviousHook)(int32_t, int32_t*, int32_t*);
};
} // namespace

SerializedFileWriter::SerializedFileWriter(std::string path, SerializedFileWriteOptions options)
    : m_Path(std::move(path)), m_Options(std::move(options))
{
}

bool SerializedFileWriter::AddObject(Object& object, int32_t localIdentifier)
{
    ZZ_FAIL_COND_V(localIdentifier <= 0, false, "SerializedFileWriter: local identifiers must be positive (got %d)",
                   localIdentifier);
    ZZ_FAIL_COND_V(m_Objects.count(localIdentifier) != 0, false,
                   "SerializedFileWriter: local identifier %d is used twice in '%s'", localIdentifier, m_Path.c_str());
    m_Objects[localIdentifier] = object.GetInstanceID();
    m_LocalOfInstance[object.GetInstanceID()] = localIdentifier;
    return true;
}

void SerializedFileWriter::AddExternalObject(int32_t instanceID, const std::string& path, int32_t localIdentifier)
{
    m_ExternalObjects[instanceID] = std::make_pair(path, localIdentifier);
}

int32_t SerializedFileWriter::AddExternalFile(const ExternalFileRecord& record)
{
    const std::string key = ToLower(record.path);
    for (size_t i = 0; i < m_Contents.externals.size(); ++i)
        if (ToLower(m_Contents.externals[i].path) == key)
            return static_cast<int32_t>(i) + 1;
    m_Contents.externals.push_back(record);
    return static_cast<int32_t>(m_Contents.externals.size());
}

int32_t SerializedFileWriter::FileIDForPath(const std::string& path)
{
    if (ToLower(path) == ToLower(m_Path))
        return 0;
    ExternalFileRecord record;
    record.path = path;
    return AddExternalFile(record);
}

bool SerializedFileWriter::ConvertReference(int32_t instanceID, int32_t* fileID, int32_t* localIdentifier)
{
    *fileID = 0;
    *localIdentifier = 0;
    if (instanceID == 0)
        return false;
    auto own = m_LocalOfInstance.find(instanceID);
    if (own != m_LocalOfInstance.end())
    {
        *localIdentifier = own->second;
        return true;
    }
    std::string path;
    int32_t local = 0;
    auto declared = m_ExternalObjects.find(instanceID);
    if (declared != m_ExternalObjects.end())
    {
        path = declared->second.first;
        local = declared->second.second;
    }
    else if (GetPersistentManager() == nullptr || !GetPersistentManager()->InstanceIDToPathAndLocalID(instanceID, path, local))
    {
        ZZ_LOG_WARNING("Object %d is referenced from '%s' but is written to no file; the reference is stored as null.",
                       instanceID, m_Path.c_str());
        return false;
    }
    *fileID = FileIDForPath(path);
    *localIdentifier = local;
    return true;
}

bool SerializedFileWriter::WriteToBytes(std::vector<uint8_t>& file)
{
    m_Contents.objects.clear();
    {
        ActiveWriterScope scope(*this);
        for (const auto& entry : m_Objects)
        {
            Object* object = Object::IDToPointer(entry.second);
            if (object == nullptr)
            {
                ZZ_LOG_ERROR("SerializedFileWriter: object %d of '%s' was destroyed before writing", entry.second,
                             m_Path.c_str());
                return false;
            }
            SerializedFileObjectData data;
            data.localIdentifier = entry.first;
            data.classID = object->GetClassID();
            data.typeID = data.classID;
            SerializeObjectToBytes(*object, data.data, kSerializedFileMode);
            m_Contents.objects.push_back(std::move(data));
        }
    }
    return EncodeSerializedFile(m_Contents, m_Options, file);
}

bool SerializedFileWriter::WriteToFile(const std::string& filePath)
{
    std::vector<uint8_t> file;
    if (!WriteToBytes(file))
        return false;
    return WriteBytesToFile(file.data(), file.size(), filePath);
}
