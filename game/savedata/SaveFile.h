#pragma once
// Writing a save file so that a crash or a failing disk never leaves it half written: the
// bytes go to path + ".tmp", which is flushed to disk and renamed over the file; with a
// backup path the current file gets a second name first (a copy in bounded blocks where
// the file system has no links) that becomes the backup only after the rename. Reading a
// save file refuses what is not a regular file or is larger than its reader allows, and
// what cannot be read is renamed aside, never overwritten. Main thread (one writer per path).

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/List.h"
#include "platform/runtime/ManagedException.h"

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

// Suffix of a file set aside: path + this + a number no earlier file took.
inline constexpr const char* kDamagedSuffix = ".damaged-";

// The whole file, which must be a regular file of at most limit bytes; IOException (the
// message saying why) otherwise, without opening anything that is not a regular file.
System::ByteArray* ReadWhole(System::String* path, int64_t limit);

// Renames whatever holds the path's name (a file, a folder, a pipe) to path +
// kDamagedSuffix + the first free number and logs one error line naming both and the
// reason. False when nothing is there. A name that cannot be renamed is logged as left
// in place (true).
bool SetAside(System::String* path, const std::string& reason);

// Whether anything (of any kind) holds the path's name.
bool Occupied(System::String* path);

// A file-system failure (IOException, UnauthorizedAccessException): what a save that
// keeps the previous file reports and goes on from.
bool IsFileError(const Managed::ManagedException& error);
// The one error line of a failed save of the file: the reason, and that the previous save
// is kept and the next save tries again.
void ReportSaveFailure(System::String* path, const Managed::ManagedException& error);
} // namespace SaveFile
