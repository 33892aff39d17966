#pragma once
// Whole-file and directory helpers over the process-wide current directory.
// Relative paths are resolved against the current directory (set by start-up
// to the data folder); paths beginning with "/" are used as given.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

void SetCurrentDirectory(const std::string& path);
// The shutdown step: forget the current directory.
void ClearCurrentDirectory();
std::string GetCurrentDirectory();

std::string ResolveFilePath(const std::string& path);
// The same without a copy of an absolute path: path itself, else the resolved path written
// into scratch.
const std::string& ResolveFilePath(const std::string& path, std::string& scratch);

// True only when the file holds at least `length` bytes and they were read.
bool ReadFileToBuffer(const std::string& path, void* buffer, size_t length);
// Files ReadTextFile reads at most (preferences, cache records, solutions: a few kilobytes).
constexpr uint64_t kReadTextFileLimit = 64u << 20;
// The whole file, which must be a regular file of at most kReadTextFileLimit bytes (nothing
// else is opened, so a pipe at the name never blocks); see the .cpp for what happens to
// `text` on failure.
bool ReadTextFile(const std::string& path, std::string& text);
// Replaces the file atomically: a temporary file beside it is written, flushed
// to disk and renamed over the path, so readers never see a partial file.
bool WriteBytesToFile(const void* data, size_t length, const std::string& path);
// Whether WriteBytesToFile syncs the file and its folder to storage (on unless set off; a
// run whose files need outlive no power cut turns it off: replacements stay atomic).
void SetFileSyncToStorage(bool sync);
// Length in bytes; 0 when the file cannot be opened.
uint64_t GetFileLength(const std::string& path);

bool IsFileCreated(const std::string& path);
bool IsDirectoryCreated(const std::string& path);
// One level, permissions 0755. False when a regular file is in the way.
bool CreateDirectory(const std::string& path);
// Creates every missing level of the path.
bool CreateDirectoryRecursive(const std::string& path);
// True when the folder exists or was made (0755); false when a file of that name is there.
inline bool CreateDirectoryIfMissing(const std::string& path) { return IsDirectoryCreated(path) || CreateDirectory(path); }

// Adds AppendPathName(path, name) for each entry except ".", ".." and ignored names
// (hidden, "cvs", backups ending in "~", "*.tmp"). False when the folder cannot be opened.
bool GetFolderContents(const std::string& path, std::set<std::string>& names);
// Deletes a file, or a directory with everything in it (symbolic links are not followed).
bool DeleteFileOrDirectory(const std::string& path);
// Renames; the paths are used as given, not resolved.
bool MoveFileOrDirectory(const std::string& from, const std::string& to);
// True when a file (or any file under a directory) is locked by another open description.
bool IsFileOrDirectoryInUse(const std::string& path);
