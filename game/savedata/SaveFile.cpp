/*
 * Replaces files by writing a temporary neighbour first and renaming it into place, and moves
 * unreadable files out of the way. A write goes through WriteSynced, then a rename, then a second
 * rename that turns the former file into the backup. Readers go through ReadWhole, and a caller
 * that cannot use the result hands the path and its reason to SetAside. The functions keep no
 * state between calls; the file names on disk carry all of it.
 */
#include "game/savedata/SaveFile.h"

#include "managed/engine/Debug.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <filesystem>

namespace
{
// Added to the backup's name, so a backup "s.bak" is prepared as "s.bak.tmp" and the older "s.bak"
// stays until the last rename.
constexpr const char* kNextBackupSuffix = ".tmp";

// The flush to disk must come before the caller's rename, or a crash could leave the new name on a
// file whose bytes never arrived. An error while writing or flushing closes the stream and travels
// on to the caller.
void WriteSynced(System::String* file, SaveFile::BlockList* blocks)
{
    System::IO::FileStream* stream =
        System::IO::FileStream::New(file, System::IO::FileMode::Create, System::IO::FileAccess::Write);
    try
    {
        for (System::ByteArray* block : *blocks)
            stream->Write(block, 0, block->Length());
        stream->FlushToDisk();
    }
    catch (...)
    {
        stream->Close();
        throw;
    }
    stream->Close();
}

// Renames source over target, which may or may not exist.
void RenameOver(System::String* source, System::String* target)
{
    if (System::IO::File::Exists(target))
        System::IO::File::Replace(source, target, nullptr);
    else
        System::IO::File::Move(source, target);
}

// Used for clean-up on failure paths, so its own errors are swallowed and cannot hide the error
// being handled.
void RemoveIfThere(System::String* file)
{
    try
    {
        if (System::IO::File::Exists(file))
            System::IO::File::Delete(file);
    }
    catch (const Managed::ManagedException&)
    {
    }
}
} // namespace

namespace SaveFile
{
// Strips leading slashes from name and adds a separator only when folder lacks one: "/data" with
// "/a.xml" and "/data/" with "a.xml" both give "/data/a.xml".
std::string InFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return std::string();
    const size_t start = name.find_first_not_of('/');
    const std::string plain = start == std::string::npos ? std::string() : name.substr(start);
    return folder.back() == '/' ? folder + plain : folder + "/" + plain;
}

System::String* InFolder(System::String* folder, const char* name)
{
    const std::string path = InFolder(folder != nullptr ? Managed::ToUtf8(folder) : std::string(), name);
    return Managed::NewString(path.c_str(), path.size());
}

BlockList* Blocks(System::ByteArray* bytes)
{
    BlockList* blocks = BlockList::New();
    blocks->Add(bytes);
    return blocks;
}

// Until the rename, only the two temporary names are touched, so any earlier failure can be undone
// by deleting them.
void WriteAtomically(System::String* path, BlockList* blocks, System::String* backup)
{
    if (path == nullptr || path->Length() == 0)
        Managed::RaiseNew<System::IO::IOException>("There is no save folder to write the file into.");
    System::String* temporary = Managed::ConcatStrings(path, Managed::NewString(kTemporarySuffix));
    System::String* nextBackup =
        backup != nullptr ? Managed::ConcatStrings(backup, Managed::NewString(kNextBackupSuffix)) : nullptr;
    bool renaming = false;
    try
    {
        WriteSynced(temporary, blocks);
        renaming = true;
        // The current file gets the next backup's name as a second name (or a copy), not
        // moved, so the path always holds a whole file.
        if (nextBackup != nullptr && System::IO::File::Exists(path))
        {
            // One call puts the new file at path and leaves the former one under nextBackup; the
            // real backup is not touched yet.
            System::IO::File::Replace(temporary, path, nextBackup);
        }
        else
        {
            // With no current file or no backup wanted there is nothing to promote, and null makes
            // the function return before the backup rename.
            nextBackup = nullptr;
            RenameOver(temporary, path);
        }
    }
    catch (const Managed::ManagedException&)
    {
        // A failure after the rename (syncing the folder) leaves the new file in place.
        const bool renamed = renaming && !System::IO::File::Exists(temporary) && System::IO::File::Exists(path);
        if (!renamed)
        {
            RemoveIfThere(temporary);
            // The name is built again from backup because nextBackup may have been set to null
            // above.
            if (backup != nullptr)
                RemoveIfThere(Managed::ConcatStrings(backup, Managed::NewString(kNextBackupSuffix)));
            throw;
        }
    }
    if (nextBackup == nullptr)
        return;
    // The new file is already in place here, so a failure only costs the newer backup and is not
    // raised.
    try
    {
        RenameOver(nextBackup, backup);
    }
    catch (const Managed::ManagedException&)
    {
        RemoveIfThere(nextBackup);
    }
}

// The length is checked before the bytes are read, so an oversized file is never loaded into
// memory; a file of exactly limit bytes is accepted.
System::ByteArray* ReadWhole(System::String* path, int64_t limit)
{
    if (!System::IO::File::Exists(path))
    {
        if (Occupied(path))
            Managed::RaiseNew<System::IO::IOException>("not a regular file");
        System::IO::File::ReadAllBytes(path); // raises the missing file's error
    }
    const int64_t length = System::IO::FileInfo::New(path)->get_Length();
    if (length > limit)
        Managed::RaiseNew<System::IO::IOException>(
            (std::to_string(length) + " bytes, more than the " + std::to_string(limit) + " a file of its kind may hold")
                .c_str());
    return System::IO::File::ReadAllBytes(path);
}

// symlink_status does not follow links, so a link with a missing target still counts. An entry
// that cannot be examined for another reason also counts, since only not_found means free.
bool Occupied(System::String* path)
{
    if (path == nullptr || path->Length() == 0)
        return false;
    std::error_code error;
    return std::filesystem::symlink_status(Managed::ToUtf8(path), error).type() !=
           std::filesystem::file_type::not_found;
}

// With ".damaged-1" and ".damaged-2" taken, the loop picks ".damaged-3", so earlier damaged files
// are kept.
bool SetAside(System::String* path, const std::string& reason)
{
    if (!Occupied(path))
        return false;
    const std::string original = Managed::ToUtf8(path);
    std::string aside;
    for (int n = 1;; ++n)
    {
        aside = original + kDamagedSuffix + std::to_string(n);
        if (!Occupied(Managed::NewString(aside.c_str(), aside.size())))
            break;
    }
    try
    {
        System::IO::Directory::Move(path, Managed::NewString(aside.c_str(), aside.size()));
    }
    catch (const Managed::ManagedException& e)
    {
        // The entry vanished between the check and the move, which is the same as nothing being
        // there, so no line is logged.
        if (Managed::IsInstance<System::IO::FileNotFoundException>(e.Object()) ||
            Managed::IsInstance<System::IO::DirectoryNotFoundException>(e.Object()))
            return false;
        ZozezEngine::Debug::LogError(Managed::NewString(("Save data file \"" + original + "\" is damaged (" + reason +
                                                         ") and could not be kept aside; it is left in place.")
                                                            .c_str()));
        return true;
    }
    ZozezEngine::Debug::LogError(Managed::NewString(
        ("Save data file \"" + original + "\" is damaged (" + reason + "); kept as \"" + aside + "\".").c_str()));
    return true;
}

bool IsFileError(const Managed::ManagedException& error)
{
    return Managed::IsInstance<System::IO::IOException>(error.Object()) ||
           Managed::IsInstance<System::UnauthorizedAccessException>(error.Object());
}

// An exception without a message is reported with the reason "unknown".
void ReportSaveFailure(System::String* path, const Managed::ManagedException& error)
{
    System::String* message = Managed::GetExceptionMessage(error.Object());
    ZozezEngine::Debug::LogError(
        Managed::NewString(("Save data file \"" + Managed::ToUtf8(path) + "\" could not be saved (" +
                            (message != nullptr ? Managed::ToUtf8(message) : std::string("unknown")) +
                            "); the previous save is kept and the next save tries again.")
                               .c_str()));
}
} // namespace SaveFile
