#pragma once
// System.IO files, folders and paths. Failures raise FileNotFoundException,
// DirectoryNotFoundException, UnauthorizedAccessException or IOException with the path
// in the message. Replace and Move put the source's data on the disk before the rename
// and the folder's entry after it, so the destination always holds a complete old or new
// file. Any attached thread.

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Streams.h"

#include <string>

namespace System::IO
{
struct File : Object
{
    ZZ_CLASS_EX(File, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // True for an existing regular file; false for null, folders and bad paths.
    static bool Exists(String* path);
    ZZ_METHOD(Exists);
    static ByteArray* ReadAllBytes(String* path);
    ZZ_METHOD(ReadAllBytes);
    // Creates or truncates the file and writes the bytes.
    static void WriteAllBytes(String* path, ByteArray* bytes);
    ZZ_METHOD(WriteAllBytes);
    static void Copy(String* source, String* destination, bool overwrite);
    ZZ_METHOD(Copy);
    // IOException when the destination exists.
    static void Move(String* source, String* destination);
    ZZ_METHOD(Move);
    // Source takes destination's place; the replaced file becomes backup (an older backup
    // is overwritten), or is dropped when backup is null. FileNotFoundException when
    // either file is missing.
    static void Replace(String* source, String* destination, String* backup);
    ZZ_METHOD(Replace);
    // A missing file is no error; a missing folder is.
    static void Delete(String* path);
    ZZ_METHOD(Delete);
    static FileStream* Create(String* path);
    ZZ_METHOD(Create);
    static FileStream* OpenRead(String* path);
    ZZ_METHOD(OpenRead);
};

struct FileInfo : Object
{
    ZZ_CLASS(FileInfo, Object);

public:
    ZZ_PRIVATE_FIELD(String*, m_Path);
    static FileInfo* New(String* path);
    bool get_Exists() { return File::Exists(m_Path); }
    ZZ_METHOD(get_Exists);
    // The 64-bit length; FileNotFoundException when the file is missing.
    int64_t get_Length();
    ZZ_METHOD(get_Length);
    String* get_FullName() { return m_Path; }
    ZZ_METHOD(get_FullName);
};

struct Directory : Object
{
    ZZ_CLASS_EX(Directory, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // Creates the folder and any missing parents; an existing folder is fine.
    static void CreateDirectory(String* path);
    ZZ_METHOD(CreateDirectory);
    static bool Exists(String* path);
    ZZ_METHOD(Exists);
    // The folder must be empty unless recursive.
    static void Delete(String* path, bool recursive);
    ZZ_METHOD(Delete);
    // Renames whatever the source names (a folder, a file, a link) within its file system;
    // the destination must not exist. Nothing at the source raises FileNotFoundException
    // (DirectoryNotFoundException when a folder of the path is missing).
    static void Move(String* source, String* destination);
    ZZ_METHOD(Move);
};

struct Path : Object
{
    ZZ_CLASS_EX(Path, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr char16_t kDirectorySeparatorChar = u'/';
    // a joined to b with one separator; b alone when it is rooted or a is empty.
    static String* Combine(String* a, String* b);
    ZZ_METHOD(Combine);
    static String* GetFileName(String* path);
    ZZ_METHOD(GetFileName);
    // The part before the last separator; null for a root or no separator.
    static String* GetDirectoryName(String* path);
    ZZ_METHOD(GetDirectoryName);
};
} // namespace System::IO

namespace Managed
{
// Raises the exception that fits errno for an operation on path.
[[noreturn]] void RaiseIOError(int error, const std::string& path);
} // namespace Managed
