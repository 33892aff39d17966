#pragma once
// Writing a save file so that a crash or a failing disk never leaves it half written: the
// bytes go to path + ".tmp", which is flushed to disk and renamed over the file; with a
// backup path the current file is copied aside first and becomes the backup only after
// the rename. Main thread (one writer per path).

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/List.h"

#include <string>

namespace SaveFile
{
using BlockList = System::Collections::Generic::List<System::ByteArray*>;

inline constexpr const char* kTemporarySuffix = ".tmp";

// name inside folder, with one separator between them. An empty folder (the platform gave
// none, or it could not be made) gives "", never a path from the current or root folder,
// and "" is a file nothing reads and every save refuses.
std::string InFolder(const std::string& folder, const std::string& name);
System::String* InFolder(System::String* folder, const char* name);

// Writes the blocks one after another as the file at path. A failure before the rename
// raises the file error with the file and the backup as they were (the temporary files are
// removed; an empty path raises at once); a failure after it (syncing the folder, renaming the backup) leaves the new
// file and at worst the older backup, and returns normally.
void WriteAtomically(System::String* path, BlockList* blocks, System::String* backup);

// One block list of the bytes.
BlockList* Blocks(System::ByteArray* bytes);
} // namespace SaveFile
