#include "game/savedata/SaveFile.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"

namespace
{
constexpr const char* kNextBackupSuffix = ".tmp";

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
        // The current file is copied, not moved, so the path always holds a whole file.
        if (nextBackup != nullptr && System::IO::File::Exists(path))
            WriteSynced(nextBackup, Blocks(System::IO::File::ReadAllBytes(path)));
        else
            nextBackup = nullptr;
        renaming = true;
        RenameOver(temporary, path);
    }
    catch (const Managed::ManagedException&)
    {
        // A failure after the rename (syncing the folder) leaves the new file in place.
        const bool renamed = renaming && !System::IO::File::Exists(temporary) && System::IO::File::Exists(path);
        if (!renamed)
        {
            RemoveIfThere(temporary);
            if (backup != nullptr)
                RemoveIfThere(Managed::ConcatStrings(backup, Managed::NewString(kNextBackupSuffix)));
            throw;
        }
    }
    if (nextBackup == nullptr)
        return;
    try
    {
        RenameOver(nextBackup, backup);
    }
    catch (const Managed::ManagedException&)
    {
        RemoveIfThere(nextBackup);
    }
}
} // namespace SaveFile
