/*
 * Moves bytes between managed arrays and one of two backings, a managed array or a POSIX
 * descriptor. The Stream calls look at m_Closed, then pick the backing by m_Kind and cast to the
 * concrete type, so the factories must set m_Kind before a stream is handed out. Memory streams
 * keep their own position and length, while file streams leave both to the kernel and ask for them
 * through the descriptor. A descriptor is released by Close or by the finalizer, whichever comes
 * first. The process-wide sync switch at the end decides whether FlushToDisk calls fsync.
 */
#include "platform/runtime/Streams.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/detail/FileFaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace System::IO
{
namespace
{
// Upper bound for a memory stream's position and for the capacity WriteBytes allocates. Seek and
// WriteBytes both hold to it, which keeps their int32_t casts lossless.
constexpr int32_t kMaxMemoryLength = 0x7FFFFFC7;

bool IsFile(Stream* stream)
{
    return stream->m_Kind == static_cast<int32_t>(Stream::Kind::File);
}

FileStream* AsFile(Stream* stream)
{
    return static_cast<FileStream*>(stream);
}

MemoryStream* AsMemory(Stream* stream)
{
    return static_cast<MemoryStream*>(stream);
}

// Resetting to -1 makes a second call harmless. Without it the finalizer could close a number that
// the system had since given to another file.
void CloseDescriptor(FileStream* file)
{
    if (file->m_Descriptor >= 0)
    {
        ::close(file->m_Descriptor);
        file->m_Descriptor = -1;
    }
}
} // namespace

void Stream::CheckOpen()
{
    if (m_Closed)
        Managed::RaiseNew<ObjectDisposedException>("Cannot access a closed Stream.");
}

void Stream::Write(ByteArray* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        Managed::RaiseArgumentNull("buffer");
    // The range is checked before any pointer arithmetic on the buffer, and a bad range raises
    // even on a closed stream because this comes before CheckOpen.
    Managed::CheckRange(buffer->Length(), offset, count);
    CheckOpen();
    if (!get_CanWrite())
        Managed::RaiseStandard(Managed::StandardException::NotSupported, "Stream does not support writing.");
    if (!IsFile(this))
    {
        AsMemory(this)->WriteBytes(buffer->Data() + offset, static_cast<size_t>(count));
        return;
    }
    FileStream* file = AsFile(this);
    size_t done = 0;
    // write may accept fewer bytes than asked, so the loop continues from what was taken: with
    // count 10 and a first result of 4, the next call passes offset + 4 and 6 bytes. If a later
    // call fails, the bytes already written stay in the file.
    while (done < static_cast<size_t>(count))
    {
        const ssize_t written =
            Managed::detail::InjectedFileFault(Managed::detail::FileStep::Write) != 0
                ? -1
                : ::write(file->m_Descriptor, buffer->Data() + offset + done, static_cast<size_t>(count) - done);
        if (written < 0)
        {
            // A signal arrived before anything was written; done is unchanged, so the same piece
            // is tried again.
            if (errno == EINTR)
                continue;
            Managed::RaiseIOError(errno, Managed::ToUtf8(file->m_Name));
        }
        done += static_cast<size_t>(written);
    }
}

int32_t Stream::Read(ByteArray* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        Managed::RaiseArgumentNull("buffer");
    Managed::CheckRange(buffer->Length(), offset, count);
    CheckOpen();
    if (!get_CanRead())
        Managed::RaiseStandard(Managed::StandardException::NotSupported, "Stream does not support reading.");
    if (!IsFile(this))
    {
        MemoryStream* memory = AsMemory(this);
        // The position may lie past the end after a Seek. With length 10 and position 20 the
        // difference is -10, and the outer max turns it into 0, which reads as the end.
        const int32_t take = std::max(0, std::min(count, memory->m_Length - memory->m_Position));
        if (take > 0)
            std::memcpy(buffer->Data() + offset, memory->m_Buffer->Data() + memory->m_Position, static_cast<size_t>(take));
        memory->m_Position += take;
        return take;
    }
    FileStream* file = AsFile(this);
    // Loops only to retry an interrupted call. One successful read is returned as it is, even when
    // shorter than count, so a caller that wants everything must repeat until it gets 0.
    for (;;)
    {
        const ssize_t got = ::read(file->m_Descriptor, buffer->Data() + offset, static_cast<size_t>(count));
        if (got >= 0)
            return static_cast<int32_t>(got);
        if (errno != EINTR)
            Managed::RaiseIOError(errno, Managed::ToUtf8(file->m_Name));
    }
}

int64_t Stream::get_Length()
{
    CheckOpen();
    if (!IsFile(this))
        return AsMemory(this)->m_Length;
    struct stat info;
    if (::fstat(AsFile(this)->m_Descriptor, &info) != 0)
        Managed::RaiseIOError(errno, Managed::ToUtf8(AsFile(this)->m_Name));
    return static_cast<int64_t>(info.st_size);
}

int64_t Stream::get_Position()
{
    // A move by zero from the current place reports the position for both kinds, and raises on a
    // closed stream as Seek does.
    return Seek(0, SeekOrigin::Current);
}

void Stream::set_Position(int64_t position)
{
    Seek(position, SeekOrigin::Begin);
}

int64_t Stream::Seek(int64_t offset, SeekOrigin origin)
{
    CheckOpen();
    if (IsFile(this))
    {
        const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
        const off_t at = ::lseek(AsFile(this)->m_Descriptor, static_cast<off_t>(offset), whence);
        if (at < 0)
            Managed::RaiseIOError(errno, Managed::ToUtf8(AsFile(this)->m_Name));
        return at;
    }
    MemoryStream* memory = AsMemory(this);
    const int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? memory->m_Position
                                                                                          : memory->m_Length;
    // A negative offset counts back from the base: length 10 and offset -3 from End give 7. A
    // target past the end is accepted up to the limit; the length changes only when something is
    // written there.
    const int64_t at = base + offset;
    if (at < 0 || at > kMaxMemoryLength)
        Managed::RaiseNew<IOException>("An attempt was made to move the position before the beginning of the stream.");
    memory->m_Position = static_cast<int32_t>(at);
    return at;
}

bool Stream::get_CanRead()
{
    if (m_Closed)
        return false;
    // ReadWrite is 3, the bits of Read (1) and Write (2) together, so one mask test covers it. A
    // memory stream is readable as long as it is open.
    return !IsFile(this) || (AsFile(this)->m_Access & static_cast<int32_t>(FileAccess::Read)) != 0;
}

bool Stream::get_CanWrite()
{
    if (m_Closed)
        return false;
    return IsFile(this) ? (AsFile(this)->m_Access & static_cast<int32_t>(FileAccess::Write)) != 0
                        : AsMemory(this)->m_Writable;
}

void Stream::Flush()
{
    // Write passes its bytes on at once and nothing is buffered here, so only the closed check
    // remains. Reaching the disk is the work of FlushToDisk.
    CheckOpen();
}

void Stream::Close()
{
    if (m_Closed)
        return;
    m_Closed = true;
    if (IsFile(this))
        CloseDescriptor(AsFile(this));
}

MemoryStream* MemoryStream::New()
{
    MemoryStream* stream = Managed::New<MemoryStream>();
    stream->m_Kind = static_cast<int32_t>(Kind::Memory);
    // An empty array rather than null, so WriteBytes and ToArray can use m_Buffer without a test.
    // Length and position rely on a new object's fields being zero.
    stream->m_Buffer = ByteArray::New(0);
    stream->m_Writable = true;
    return stream;
}

MemoryStream* MemoryStream::New(ByteArray* bytes)
{
    if (bytes == nullptr)
        Managed::RaiseArgumentNull("buffer");
    MemoryStream* stream = Managed::New<MemoryStream>();
    stream->m_Kind = static_cast<int32_t>(Kind::Memory);
    // The array is shared with the caller, and m_Writable stays false, so Write refuses and the
    // array is not changed through it.
    stream->m_Buffer = bytes;
    stream->m_Length = bytes->Length();
    return stream;
}

// Copies at the position and grows the array when needed. It doesn't look at m_Writable or
// m_Closed; Write has checked them before calling.
void MemoryStream::WriteBytes(const uint8_t* bytes, size_t count)
{
    if (count > static_cast<size_t>(kMaxMemoryLength - m_Position))
        Managed::RaiseNew<IOException>("Stream was too long.");
    const int32_t end = m_Position + static_cast<int32_t>(count);
    if (end > m_Buffer->Length())
    {
        // At least doubles, so many small writes cost few copies. From an empty array a 10-byte
        // write allocates 256; from 256 with an end of 1000, doubling gives 512 and the end wins.
        // The sum is done in 64 bits because twice a large length would overflow int32_t.
        int64_t capacity = std::max<int64_t>(256, static_cast<int64_t>(m_Buffer->Length()) * 2);
        capacity = std::min<int64_t>(std::max<int64_t>(capacity, end), kMaxMemoryLength);
        ByteArray* grown = ByteArray::New(static_cast<int32_t>(capacity));
        std::memcpy(grown->Data(), m_Buffer->Data(), static_cast<size_t>(m_Length));
        // An array obtained earlier from GetBuffer is no longer the stream's after this.
        m_Buffer = grown;
    }
    // Writing past the end leaves zeros in the gap, as the zeroed array holds.
    if (count > 0)
        std::memcpy(m_Buffer->Data() + m_Position, bytes, count);
    m_Position = end;
    m_Length = std::max(m_Length, end);
}

ByteArray* MemoryStream::ToArray()
{
    return Managed::NewByteArray(m_Buffer->Data(), static_cast<size_t>(m_Length));
}

FileStream* FileStream::New(String* path, FileMode mode)
{
    // Append gets write access only, as its writes go to the end of the file.
    return New(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite);
}

FileStream* FileStream::New(String* path, FileMode mode, FileAccess access)
{
    if (path == nullptr)
        Managed::RaiseArgumentNull("path");
    // Kept by the thread: the save files opened at every level change.
    thread_local std::string name;
    Managed::ToUtf8(path, name);
    if (name.empty())
        Managed::RaiseStandard(Managed::StandardException::Argument, "Empty path name is not legal.");
    // Keeps the descriptor from being inherited by a program started with exec.
    int flags = O_CLOEXEC;
    switch (access)
    {
        case FileAccess::Read: flags |= O_RDONLY; break;
        case FileAccess::Write: flags |= O_WRONLY; break;
        default: flags |= O_RDWR; break;
    }
    switch (mode)
    {
        case FileMode::CreateNew: flags |= O_CREAT | O_EXCL; break;
        case FileMode::Create: flags |= O_CREAT | O_TRUNC; break;
        case FileMode::Open: break;
        case FileMode::OpenOrCreate: flags |= O_CREAT; break;
        // No O_CREAT here or for Open, so a missing file is an error.
        case FileMode::Truncate: flags |= O_TRUNC; break;
        case FileMode::Append: flags |= O_CREAT | O_APPEND; break;
    }
    // Created before the open, so a failed allocation can't leave a descriptor without an owner.
    FileStream* stream = Managed::New<FileStream>();
    stream->m_Kind = static_cast<int32_t>(Kind::File);
    // Zero is a valid descriptor. If the open fails and raises, the finalizer must find -1 here
    // and close nothing.
    stream->m_Descriptor = -1;
    stream->m_Access = static_cast<int32_t>(access);
    stream->m_Name = path;
    int descriptor;
    do
        descriptor = Managed::detail::InjectedFileFault(Managed::detail::FileStep::Open) != 0
                         ? -1
                         : ::open(name.c_str(), flags, 0644);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        Managed::RaiseIOError(errno, name);
    struct stat info;
    // POSIX lets a directory be opened for reading, so it is refused here instead of at the first
    // read.
    if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode))
    {
        ::close(descriptor);
        Managed::RaiseIOError(EISDIR, name);
    }
    stream->m_Descriptor = descriptor;
    return stream;
}

void FileStream::FlushToDisk()
{
    CheckOpen();
    if (Managed::detail::InjectedFileFault(Managed::detail::FileStep::SyncFile) != 0 ||
        (Managed::SyncsToStorage() && ::fsync(m_Descriptor) != 0))
        Managed::RaiseIOError(errno, Managed::ToUtf8(m_Name));
}

// Run by the collector. After Close the descriptor is already -1 and nothing happens.
void FileStream::ZzFinalize(Object* object)
{
    CloseDescriptor(static_cast<FileStream*>(object));
}
} // namespace System::IO

namespace Managed
{
namespace
{
// Relaxed access is enough, as the flag stands alone and no other data is published through it.
std::atomic<bool> s_SyncToStorage{true};
} // namespace

void SetSyncToStorage(bool sync)
{
    s_SyncToStorage.store(sync, std::memory_order_relaxed);
}

bool SyncsToStorage()
{
    return s_SyncToStorage.load(std::memory_order_relaxed);
}
} // namespace Managed
