/*
 * Implements file, folder and path operations on POSIX calls and std::filesystem, turning errno
 * values into managed exceptions through RaiseIOError. Path arguments are mostly checked and
 * converted to UTF-8 first, then tested on disk, and only then is anything changed. File::Move and
 * File::Replace share one order: sync the source's data, rename, then sync the destination's
 * folder. CopyBytes stands in where a rename or hard link is not possible. InjectedFileFault is
 * asked before many of the system calls, and a nonzero answer takes the same branch as a failed
 * call.
 */
#include "platform/runtime/Files.h"

#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/detail/FileFaults.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Managed
{
// The cases need no break, since each ends in a RaiseNew that leaves by exception. Unlisted codes
// such as ENOSPC become an IOException carrying the system's own text.
void RaiseIOError(int error, const std::string& path)
{
    using namespace System::IO;
    std::string message;
    switch (error)
    {
        case ENOENT:
        {
            // A missing parent folder is a folder error; a missing file a file error.
            const std::filesystem::path parent = std::filesystem::path(path).parent_path();
            // The error_code overload keeps is_directory from throwing a C++ filesystem_error
            // here. A bare name such as "a.dat" has an empty parent and goes straight to the file
            // error.
            std::error_code ignored;
            if (!parent.empty() && !std::filesystem::is_directory(parent, ignored))
            {
                message = "Could not find a part of the path \"" + path + "\".";
                RaiseNew<DirectoryNotFoundException>(message.c_str());
            }
            message = "Could not find file \"" + path + "\".";
            RaiseNew<FileNotFoundException>(message.c_str());
        }
        case ENOTDIR:
            message = "Could not find a part of the path \"" + path + "\".";
            RaiseNew<DirectoryNotFoundException>(message.c_str());
        case EACCES:
        case EPERM:
        case EROFS:
            message = "Access to the path \"" + path + "\" is denied.";
            RaiseNew<System::UnauthorizedAccessException>(message.c_str());
        default:
            message = std::string(std::strerror(error)) + " : \"" + path + "\"";
            RaiseNew<IOException>(message.c_str());
    }
}
} // namespace Managed

namespace System::IO
{
namespace
{
using Managed::detail::FileStep;
using Managed::detail::InjectedFileFault;

// Null and empty paths raise before any system call sees them; parameter is the argument name
// reported for null.
std::string PathText(String* path, const char* parameter)
{
    if (path == nullptr)
        Managed::RaiseArgumentNull(parameter);
    std::string text = Managed::ToUtf8(path);
    if (text.empty())
        Managed::RaiseStandard(Managed::StandardException::Argument, "Empty path name is not legal.");
    return text;
}

// The same in a buffer the thread keeps for the argument's place (0 to 2): the files a save
// replaces at every level change take nothing from the heap for their names.
const std::string& KeptPathText(String* path, const char* parameter, int place)
{
    // A returned reference stays good until the same thread asks for the same place again, so
    // names needed together must use different places.
    thread_local std::string texts[3];
    std::string& text = texts[place];
    if (path == nullptr)
        Managed::RaiseArgumentNull(parameter);
    Managed::ToUtf8(path, text);
    if (text.empty())
        Managed::RaiseStandard(Managed::StandardException::Argument, "Empty path name is not legal.");
    return text;
}

// stat follows symbolic links, so a link to a file counts. Folders, devices, dangling links and
// paths that cannot be examined all give false.
bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Puts a file's data on the disk.
void SyncFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        Managed::RaiseIOError(errno, path);
    // With SyncsToStorage off, the fsync is skipped and the step counts as done.
    const bool synced =
        InjectedFileFault(FileStep::SyncFile) == 0 && (!Managed::SyncsToStorage() || ::fsync(descriptor) == 0);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(descriptor);
    if (!synced)
        Managed::RaiseIOError(error, path);
}

// Puts the folder's entries on the disk after a rename; folders that refuse fsync are fine.
void SyncParentFolder(const std::string& path)
{
    // Nothing in this function raises: the rename has already happened, so an error here would
    // report a finished change as failed.
    if (InjectedFileFault(FileStep::SyncFolder) != 0 || !Managed::SyncsToStorage())
        return;
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent part, and its entry lies in the current folder.
    if (folder.empty())
        folder = ".";
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// Copies in blocks of up to 64 KiB. With overwrite an existing target is emptied; without it
// O_EXCL makes the open itself fail if the name is taken, so no separate existence test is needed.
void CopyBytes(const std::string& from, const std::string& to, bool overwrite)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        Managed::RaiseIOError(errno, from);
    const int out = InjectedFileFault(FileStep::Open) != 0
                        ? -1
                        : ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL), 0644);
    if (out < 0)
    {
        const int error = errno;
        ::close(in);
        if (error == EEXIST)
            Managed::RaiseNew<IOException>(("The file \"" + to + "\" already exists.").c_str());
        Managed::RaiseIOError(error, to);
    }
    char buffer[65536];
    int error = 0;
    for (;;)
    {
        const ssize_t got = ::read(in, buffer, sizeof(buffer));
        // A signal interrupted the read before any data arrived; try again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            error = got < 0 ? errno : 0;
            break;
        }
        ssize_t done = 0;
        // write may accept less than it was given. If 65536 bytes were read and the first write
        // takes 40000, the next starts at offset 40000 with 25536 left. EINTR changes neither done
        // nor error, so the loop repeats the call.
        while (done < got && error == 0)
        {
            const ssize_t written = InjectedFileFault(FileStep::Write) != 0
                                        ? -1
                                        : ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (written < 0 && errno != EINTR)
                error = errno;
            else if (written > 0)
                done += written;
        }
        if (error != 0)
            break;
    }
    ::close(in);
    // close can report a delayed write failure, so its result counts, but an earlier error is kept
    // because it came first.
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0)
        Managed::RaiseIOError(error, to);
}
} // namespace

bool File::Exists(String* path)
{
    if (path == nullptr || path->Length() <= 0)
        return false;
    // Kept per thread so that repeated checks can reuse the string's storage.
    thread_local std::string text;
    Managed::ToUtf8(path, text);
    return IsRegularFile(text);
}

ByteArray* File::ReadAllBytes(String* path)
{
    FileStream* stream = FileStream::New(path, FileMode::Open, FileAccess::Read);
    const int64_t length = stream->get_Length();
    // Tested before the cast to int32_t below, which could not hold every 64-bit length.
    if (length > 0x7FFFFFC7)
    {
        stream->Close();
        Managed::RaiseNew<IOException>("The file is too long for one array.");
    }
    ByteArray* bytes = ByteArray::New(static_cast<int32_t>(length));
    int32_t filled = 0;
    // Read may return fewer bytes than asked, so it is repeated until the array is full or 0 marks
    // the end. Bytes added to the file after its length was taken are not read.
    while (filled < bytes->Length())
    {
        const int32_t got = stream->Read(bytes, filled, bytes->Length() - filled);
        if (got == 0)
            break;
        filled += got;
    }
    stream->Close();
    // The file ended early: with a length of 100 and only 60 bytes read, the caller gets a new
    // array of 60 rather than one with 40 unused bytes.
    if (filled < bytes->Length())
        return Managed::NewByteArray(bytes->Data(), static_cast<size_t>(filled));
    return bytes;
}

void File::WriteAllBytes(String* path, ByteArray* bytes)
{
    // Checked before the stream is opened, because opening with Create would already have emptied
    // an existing file.
    if (bytes == nullptr)
        Managed::RaiseArgumentNull("bytes");
    FileStream* stream = FileStream::New(path, FileMode::Create, FileAccess::Write);
    // Closes the stream when the function ends, also when Write throws.
    struct Closer
    {
        FileStream* stream;
        ~Closer() { stream->Close(); }
    } closer{stream};
    stream->Write(bytes, 0, bytes->Length());
}

void File::Copy(String* source, String* destination, bool overwrite)
{
    const std::string from = PathText(source, "sourceFileName");
    const std::string to = PathText(destination, "destFileName");
    // A missing source or a folder is refused before CopyBytes can create or empty the
    // destination. Unlike Move, Copy does not sync the result.
    if (!IsRegularFile(from))
        Managed::RaiseIOError(ENOENT, from);
    CopyBytes(from, to, overwrite);
}

void File::Move(String* source, String* destination)
{
    const std::string from = PathText(source, "sourceFileName");
    const std::string to = PathText(destination, "destFileName");
    if (!IsRegularFile(from))
        Managed::RaiseIOError(ENOENT, from);
    struct stat info;
    // rename would silently replace an existing file, so the name is tested first. lstat does not
    // follow links, so even a dangling link counts as taken.
    if (::lstat(to.c_str(), &info) == 0)
        Managed::RaiseNew<IOException>(("Cannot create \"" + to + "\" because a file with the same name already exists.").c_str());
    // The data must reach the disk before the new name does; otherwise a crash could leave the
    // destination name on incomplete content.
    SyncFile(from);
    if (InjectedFileFault(FileStep::Rename) != 0 || ::rename(from.c_str(), to.c_str()) != 0)
    {
        if (errno != EXDEV)
            Managed::RaiseIOError(errno, to);
        // Another file system: copy, then remove the source.
        CopyBytes(from, to, false);
        // The copy is synced before the source is unlinked, so one complete file exists
        // throughout.
        SyncFile(to);
        if (InjectedFileFault(FileStep::Unlink) == 0)
            ::unlink(from.c_str());
    }
    SyncParentFolder(to);
}

// Both files must exist before anything changes. The backup is made before the rename, because
// afterwards the old content would have no name left. There is no copying fallback for the swap
// itself: a source on another file system raises IOException.
void File::Replace(String* source, String* destination, String* backup)
{
    const std::string& from = KeptPathText(source, "sourceFileName", 0);
    const std::string& to = KeptPathText(destination, "destinationFileName", 1);
    if (!IsRegularFile(from))
        Managed::RaiseIOError(ENOENT, from);
    if (!IsRegularFile(to))
        Managed::RaiseIOError(ENOENT, to);
    SyncFile(from);
    if (backup != nullptr)
    {
        // link refuses an existing name, so an older backup is removed first; ENOENT only means
        // there was none.
        const std::string& kept = KeptPathText(backup, "destinationBackupFileName", 2);
        // The backup is a second name of the current file, so the destination keeps its
        // complete old content until the rename below swaps in the new one.
        if ((InjectedFileFault(FileStep::Unlink) != 0 || ::unlink(kept.c_str()) != 0) && errno != ENOENT)
            Managed::RaiseIOError(errno, kept);
        // Some file systems have no hard links. The fallback is a full copy, synced so that the
        // backup is complete on disk before the rename drops the old content.
        if (InjectedFileFault(FileStep::Link) != 0 || ::link(to.c_str(), kept.c_str()) != 0)
        {
            CopyBytes(to, kept, true);
            SyncFile(kept);
        }
    }
    if (InjectedFileFault(FileStep::Rename) != 0 || ::rename(from.c_str(), to.c_str()) != 0)
        Managed::RaiseIOError(errno, to);
    SyncParentFolder(to);
}

void File::Delete(String* path)
{
    const std::string text = PathText(path, "path");
    if (InjectedFileFault(FileStep::Unlink) == 0 && ::unlink(text.c_str()) == 0)
        return;
    // ENOENT covers both a missing file and a missing folder. The first ends quietly; for the
    // second, as with "gone/a.dat" when "gone" is absent, RaiseIOError repeats the parent test and
    // raises DirectoryNotFoundException.
    if (errno != ENOENT)
        Managed::RaiseIOError(errno, text);
    {
        const std::filesystem::path parent = std::filesystem::path(text).parent_path();
        std::error_code ignored;
        if (!parent.empty() && !std::filesystem::is_directory(parent, ignored))
            Managed::RaiseIOError(ENOENT, text);
    }
}

FileStream* File::Create(String* path)
{
    return FileStream::New(path, FileMode::Create, FileAccess::ReadWrite);
}

FileStream* File::OpenRead(String* path)
{
    return FileStream::New(path, FileMode::Open, FileAccess::Read);
}

FileInfo* FileInfo::New(String* path)
{
    // Called only for its checks on null and empty; the file itself need not exist yet.
    PathText(path, "fileName");
    FileInfo* info = Managed::New<FileInfo>();
    info->m_Path = path;
    return info;
}

// Asks the file system on each call, so the value follows changes to the file.
int64_t FileInfo::get_Length()
{
    const std::string text = Managed::ToUtf8(m_Path);
    struct stat info;
    if (::stat(text.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        Managed::RaiseNew<FileNotFoundException>(("Could not find file \"" + text + "\".").c_str());
    return static_cast<int64_t>(info.st_size);
}

void Directory::CreateDirectory(String* path)
{
    const std::string text = PathText(path, "path");
    std::error_code error;
    std::filesystem::create_directories(text, error);
    // An error is ignored if the folder is there after all, for example because another process
    // created it at the same moment.
    if (error && !std::filesystem::is_directory(text))
        Managed::RaiseIOError(error.value(), text);
}

bool Directory::Exists(String* path)
{
    if (path == nullptr || path->Length() == 0)
        return false;
    std::error_code ignored;
    return std::filesystem::is_directory(Managed::ToUtf8(path), ignored);
}

void Directory::Move(String* source, String* destination)
{
    const std::string from = PathText(source, "sourceDirName");
    const std::string to = PathText(destination, "destDirName");
    struct stat info;
    // ENOTDIR is kept; other lstat failures are reported as ENOENT, so RaiseIOError picks the file
    // or folder exception by looking at the parent.
    if (::lstat(from.c_str(), &info) != 0)
        Managed::RaiseIOError(errno == ENOTDIR ? ENOTDIR : ENOENT, from);
    if (::lstat(to.c_str(), &info) == 0)
        Managed::RaiseNew<IOException>(
            ("Cannot create \"" + to + "\" because a file with the same name already exists.").c_str());
    // One rename carries the whole tree. Across file systems it fails with EXDEV, which surfaces
    // as IOException because nothing is copied here.
    if (InjectedFileFault(FileStep::Rename) != 0 || ::rename(from.c_str(), to.c_str()) != 0)
        Managed::RaiseIOError(errno, to);
    SyncParentFolder(to);
}

void Directory::Delete(String* path, bool recursive)
{
    const std::string text = PathText(path, "path");
    std::error_code error;
    // remove and remove_all would also delete a plain file, so anything that is not a folder is
    // turned away first.
    if (!std::filesystem::is_directory(text, error))
        Managed::RaiseIOError(ENOTDIR, text);
    if (recursive)
        std::filesystem::remove_all(text, error);
    else
        std::filesystem::remove(text, error);
    if (error)
        Managed::RaiseIOError(error.value(), text);
}

String* Path::Combine(String* a, String* b)
{
    if (a == nullptr)
        Managed::RaiseArgumentNull("path1");
    if (b == nullptr)
        Managed::RaiseArgumentNull("path2");
    // "a" with "/b" gives "/b". The length test on b guards the read of its first character.
    if (a->Length() == 0 || (b->Length() > 0 && b->Chars()[0] == kDirectorySeparatorChar))
        return b;
    if (b->Length() == 0)
        return a;
    // "a/" with "b" is joined as it stands, while "a" with "b" needs the separator added below;
    // both give "a/b".
    if (a->Chars()[a->Length() - 1] == kDirectorySeparatorChar)
        return Managed::ConcatStrings(a, b);
    return Managed::ConcatStrings(Managed::ConcatStrings(a, Managed::NewString("/")), b);
}

String* Path::GetFileName(String* path)
{
    if (path == nullptr)
        return nullptr;
    // Scans back to just after the last separator: "/a/b" stops at 3 and gives "b". A path ending
    // in a separator leaves zero characters, and one without any is returned whole.
    int32_t start = path->Length();
    while (start > 0 && path->Chars()[start - 1] != kDirectorySeparatorChar)
        --start;
    return Managed::NewStringUtf16(path->Chars() + start, path->Length() - start);
}

String* Path::GetDirectoryName(String* path)
{
    if (path == nullptr)
        return nullptr;
    // end stops just after the last separator. "/a/b" gives end 3 and so "/a"; "/a" gives end 1
    // and keeps the root "/"; "/" alone gives null. Without a separator end is 0: "a" gives the
    // empty string and an empty path gives null.
    int32_t end = path->Length();
    while (end > 0 && path->Chars()[end - 1] != kDirectorySeparatorChar)
        --end;
    if (end == 0)
        return end == path->Length() ? nullptr : Managed::EmptyString();
    if (end == 1)
        return path->Length() == 1 ? nullptr : Managed::NewString("/");
    return Managed::NewStringUtf16(path->Chars(), end - 1);
}
} // namespace System::IO
