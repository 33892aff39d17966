#pragma once
// System.IO streams: an in-memory stream over a growable managed byte array and a file
// stream over a POSIX descriptor. Stream dispatches on its kind (managed classes have no
// virtual functions). A file stream closes its descriptor when disposed or, failing that,
// when the collector finds it unreachable. One thread at a time per stream.

#include "platform/runtime/ClassLibrary.h"

namespace System::IO
{
enum class FileMode : int32_t
{
    CreateNew = 1,
    Create = 2,
    Open = 3,
    OpenOrCreate = 4,
    Truncate = 5,
    Append = 6,
};
ZZ_ENUM(FileMode);

enum class FileAccess : int32_t
{
    Read = 1,
    Write = 2,
    ReadWrite = 3,
};
ZZ_ENUM(FileAccess);

enum class SeekOrigin : int32_t
{
    Begin = 0,
    Current = 1,
    End = 2,
};
ZZ_ENUM(SeekOrigin);

struct Stream : Object
{
    ZZ_CLASS_EX(Stream, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    enum class Kind : int32_t
    {
        Memory,
        File,
    };
    ZZ_PRIVATE_FIELD(int32_t, m_Kind);
    ZZ_PRIVATE_FIELD(bool, m_Closed);

    // Writes count bytes from offset. ArgumentException for a range outside the buffer,
    // NotSupportedException on a stream without write access, IOException when the file
    // system fails, ObjectDisposedException after Close.
    void Write(ByteArray* buffer, int32_t offset, int32_t count);
    ZZ_METHOD(Write);
    // Reads up to count bytes into buffer at offset; 0 at the end.
    int32_t Read(ByteArray* buffer, int32_t offset, int32_t count);
    ZZ_METHOD(Read);
    int64_t get_Length();
    ZZ_METHOD(get_Length);
    int64_t get_Position();
    ZZ_METHOD(get_Position);
    void set_Position(int64_t position);
    ZZ_METHOD(set_Position);
    int64_t Seek(int64_t offset, SeekOrigin origin);
    ZZ_METHOD(Seek);
    bool get_CanRead();
    ZZ_METHOD(get_CanRead);
    bool get_CanWrite();
    ZZ_METHOD(get_CanWrite);
    void Flush();
    ZZ_METHOD(Flush);
    // Closing twice does nothing.
    void Close();
    ZZ_METHOD(Close);
    void Dispose() { Close(); }
    ZZ_METHOD(Dispose);

    void CheckOpen();
};

struct MemoryStream : Stream
{
    ZZ_CLASS(MemoryStream, Stream);

public:
    ZZ_PRIVATE_FIELD(ByteArray*, m_Buffer);
    ZZ_PRIVATE_FIELD(int32_t, m_Length);
    ZZ_PRIVATE_FIELD(int32_t, m_Position);
    ZZ_PRIVATE_FIELD(bool, m_Writable);

    // An empty, growable, writable stream.
    static MemoryStream* New();
    // A read-only stream over the array itself (not copied).
    static MemoryStream* New(ByteArray* bytes);
    // A copy of the bytes written (the length, not the capacity). Works after Close too.
    ByteArray* ToArray();
    ZZ_METHOD(ToArray);
    // The underlying array, possibly longer than the stream.
    ByteArray* GetBuffer() { return m_Buffer; }
    ZZ_METHOD(GetBuffer);

    void WriteBytes(const uint8_t* bytes, size_t count);
};

struct FileStream : Stream
{
    ZZ_CLASS(FileStream, Stream);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_Descriptor);
    ZZ_PRIVATE_FIELD(int32_t, m_Access);
    ZZ_PRIVATE_FIELD(String*, m_Name);

    // Opens the file as the mode says: FileNotFoundException, DirectoryNotFoundException,
    // UnauthorizedAccessException or IOException when it cannot.
    static FileStream* New(String* path, FileMode mode, FileAccess access);
    static FileStream* New(String* path, FileMode mode);
    String* get_Name() { return m_Name; }
    ZZ_METHOD(get_Name);
    // Writes the file's data through to the disk (nothing once syncing is off:
    // Managed::SetSyncToStorage).
    void FlushToDisk();

    static void ZzFinalize(Object* object);
};
} // namespace System::IO

namespace Managed
{
// Whether written files are synced to storage (fsync of the file, and of its folder after a
// rename); on unless the process says otherwise. A run whose files need outlive no power
// cut (a batch run in virtual time) turns it off: writes and replacements stay whole for
// every other reader, and a killed process still leaves whole files.
void SetSyncToStorage(bool sync);
bool SyncsToStorage();
} // namespace Managed
