// Files, folders, paths and streams through the managed classes: whole-file reads and
// writes, 64-bit lengths, copy, move and replace-with-backup, the I/O exceptions with
// the path in their message, and memory streams.

#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"
#include "tests/platform/runtime/ClassLibraryTestSupport.h"
#include "tests/platform/runtime/RuntimeTestClasses.h"
#include "platform/runtime/detail/FileFaults.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

using namespace System::IO;

namespace RuntimeTest
{
namespace
{
// Runs the managed file classes against real files in a temporary folder and checks both contents
// and raised exceptions. P turns a short name into a managed path in that folder, and Read and
// Write go through the managed File class too. The save tests install a hook that is told of each
// low-level file step and can make one fail, with its counters in the s_ variables below. Since
// Read and Write would pass through the same hook, it is installed after the starting files are
// written and removed before results are read.
class FileTest : public RuntimeFixture
{
protected:
    void SetUp() override { m_Dir = MakeTestTempDir("runtime-files"); }
    // Builds a new managed string on every call, and a std::string on the way, so code that counts
    // heap allocations must call it beforehand.
    System::String* P(const std::string& name) { return S((m_Dir + "/" + name).c_str()); }
    std::string Read(const std::string& name) { return TextOf(File::ReadAllBytes(P(name))); }
    void Write(const std::string& name, const std::string& text) { File::WriteAllBytes(P(name), BytesFromText(text)); }

    std::string m_Dir;
};

TEST_F(FileTest, WholeFilesRoundTripAndExistsSeesOnlyRegularFiles)
{
    std::string payload;
    // The pattern repeats every 251 bytes, which does not line up with power-of-two buffer sizes,
    // so a chunk that is lost, repeated or out of order changes the content. It includes zero
    // bytes.
    for (int i = 0; i < 200000; ++i)
        payload += static_cast<char>(i % 251);
    Write("data.bin", payload);
    Managed::Collect();
    EXPECT_EQ(payload, Read("data.bin"));
    EXPECT_TRUE(File::Exists(P("data.bin")));
    EXPECT_FALSE(File::Exists(P("missing.bin")));
    EXPECT_FALSE(File::Exists(S(m_Dir.c_str())));
    // A null path is answered with false, not with an exception.
    EXPECT_FALSE(File::Exists(nullptr));
    Write("data.bin", "short");
    EXPECT_EQ("short", Read("data.bin")) << "writing truncates";
    EXPECT_EQ(5, FileInfo::New(P("data.bin"))->get_Length());
}

TEST_F(FileTest, LengthsBeyond32BitsAreReported)
{
    const std::string path = m_Dir + "/sparse.bin";
    const int descriptor = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(descriptor, 0);
    // Cut to 32 bits this length would read 705032827, so a narrow type anywhere on the way shows
    // up.
    const int64_t length = 5'000'000'123LL;
    // The result is kept so that the descriptor is closed on both paths before the test may skip.
    // Extending with ftruncate writes no data, so the file takes little disk space where sparse
    // files are supported.
    const bool sized = ::ftruncate(descriptor, length) == 0;
    ::close(descriptor);
    if (!sized)
        GTEST_SKIP() << "the file system refuses sparse files";
    EXPECT_EQ(length, FileInfo::New(P("sparse.bin"))->get_Length());
    FileStream* stream = File::OpenRead(P("sparse.bin"));
    EXPECT_EQ(length, stream->get_Length());
    stream->Close();
    // The size exceeds 2147483647, the largest length an int32_t can give a byte array, so a
    // whole-file read must raise instead of returning a shortened array.
    System::Object* error = CatchManaged([&]() { File::ReadAllBytes(P("sparse.bin")); });
    EXPECT_TRUE(Managed::IsInstance<IOException>(error)) << DescribeException(error);
}

// A save at every level change checks its file, writes a temporary one and replaces the old
// with it, keeping a backup: after the first save, the paths of the next take nothing from
// the heap however long they are (saves not synced, as in a batch run).
TEST_F(FileTest, ASavesPathsTakeNothingFromTheHeapAfterTheFirstSave)
{
    const bool synced = Managed::SyncsToStorage();
    Managed::SetSyncToStorage(false);
    // The sync setting is global and outlives the test, so a destructor puts the old value back on
    // every way out.
    struct Restore
    {
        bool synced;
        ~Restore() { Managed::SetSyncToStorage(synced); }
    } restore{synced};
    // A short name would fit in std::string's inline buffer and cost no heap even in code that
    // copies paths, so the count would prove nothing.
    const std::string name = "a-save-file-whose-name-is-longer-than-any-short-string-holds";
    // The three paths are made before counting starts and reused by both saves, which keeps their
    // own allocations out of the result.
    System::String* store = P(name);
    System::String* temporary = P(name + ".tmp");
    System::String* backup = P(name + ".bak");
    Write(name, "first");
    auto save = [&](const char* text) {
        const bool existed = File::Exists(store);
        FileStream* stream = FileStream::New(temporary, FileMode::Create, FileAccess::Write);
        // The temporary string does not reach the heap as long as the text is short. Both saved
        // texts are six characters; a long one would add allocations of the test's own.
        stream->Write(BytesFromText(text), 0, static_cast<int32_t>(std::string(text).size()));
        stream->Close();
        File::Replace(temporary, store, backup);
        return existed;
    };
    EXPECT_TRUE(save("second"));
    // Taken after the first save, so buffers that are set up once and then reused are not counted.
    const long long before = CountedAllocations();
    EXPECT_TRUE(save("third!"));
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_EQ("third!", Read(name));
    // The third text replaced the second, so the backup holds the state just before the last save,
    // not "first".
    EXPECT_EQ("second", Read(name + ".bak"));
}

TEST_F(FileTest, ReplaceKeepsThePreviousFileAsTheBackupAndOverwritesAnOlderBackup)
{
    Write("store", "first");
    Write("store.tmp", "second");
    File::Replace(P("store.tmp"), P("store"), P("store.bak"));
    EXPECT_EQ("second", Read("store"));
    EXPECT_EQ("first", Read("store.bak"));
    EXPECT_FALSE(File::Exists(P("store.tmp")));

    Write("store.tmp", "third");
    File::Replace(P("store.tmp"), P("store"), P("store.bak"));
    EXPECT_EQ("third", Read("store"));
    EXPECT_EQ("second", Read("store.bak"));

    // Later writes to the new file leave the backup alone.
    Write("store", "fourth");
    // Write truncates the file in place, so this would read "fourth" if the store and its backup
    // were still two names for one file.
    EXPECT_EQ("second", Read("store.bak"));

    Write("store.tmp", "fifth");
    // Without a backup path the previous content, "fourth", is dropped and the existing backup
    // stays as it was.
    File::Replace(P("store.tmp"), P("store"), nullptr);
    EXPECT_EQ("fifth", Read("store"));
    EXPECT_EQ("second", Read("store.bak"));
}

using Managed::detail::FileStep;

// The number, counted from 1, of the step that fails. Zero fails none, because the counter is
// raised before it is compared.
int s_FailAt = 0;
int s_Steps = 0;
// Points at a vector local to a test, so it must be set back to null before that vector goes away.
std::vector<FileStep>* s_Seen = nullptr;

// Returns 0 to let a step go ahead or an errno value to make it fail. Counting goes on after the
// failure, so with s_FailAt = 3 the third step gets EIO and the fourth succeeds, which lets
// cleanup after an error run normally.
int FailTheNthStep(FileStep step)
{
    if (s_Seen != nullptr)
        s_Seen->push_back(step);
    return ++s_Steps == s_FailAt ? EIO : 0;
}

// A save as the game's stores make it: the temporary file, then replace keeping a backup,
// or a move on the first save.
void SafeSave(System::String* store, System::String* temporary, System::String* backup, const std::string& text)
{
    // The store is not touched until the new content is completely written under another name.
    File::WriteAllBytes(temporary, BytesFromText(text));
    if (File::Exists(store))
        File::Replace(temporary, store, backup);
    else
        File::Move(temporary, store);
}

TEST_F(FileTest, ASaveFailingAtAnyStepLeavesTheOldOrTheNewCompleteFile)
{
    for (const bool firstSave : {true, false})
    {
        int failures = 0;
        // Fails step 1, then step 2 and so on, until a save finishes with fewer steps than n. The
        // limit of 64 merely keeps the loop finite.
        for (int n = 1; n < 64; ++n)
        {
            // Every round starts from the same files, whatever the failed save before it left
            // behind.
            File::Delete(P("store"));
            File::Delete(P("store.tmp"));
            File::Delete(P("store.bak"));
            if (!firstSave)
            {
                Write("store", "old content");
                Write("store.bak", "older content");
            }
            s_FailAt = n;
            s_Steps = 0;
            Managed::detail::SetFileFaultHook(&FailTheNthStep);
            System::Object* error = CatchManaged([&]() { SafeSave(P("store"), P("store.tmp"), P("store.bak"), "new content"); });
            // Removed before the checks, whose own file operations would otherwise be counted and
            // might fail.
            Managed::detail::SetFileFaultHook(nullptr);
            // Tells whether step n was reached. If a save takes 7 steps, n = 8 leaves s_Steps at
            // 7, so nothing failed and the loop can end.
            const bool fired = s_Steps >= n;
            if (error == nullptr)
            {
                // Only a failed folder sync is swallowed: the rename had completed.
                EXPECT_EQ("new content", Read("store")) << n;
                if (!fired)
                    break;
                continue;
            }
            ++failures;
            EXPECT_TRUE(Managed::IsInstance<IOException>(error)) << n << ": " << DescribeException(error);
            if (firstSave)
            {
                // With no earlier file, a save that reports an error must leave no store at all,
                // since a partial one would look like a valid save.
                EXPECT_FALSE(File::Exists(P("store"))) << "step " << n;
                continue;
            }
            const std::string store = Read("store");
            EXPECT_TRUE(store == "old content" || store == "new content") << "step " << n << ": " << store;
            const std::string backup = File::Exists(P("store.bak")) ? Read("store.bak") : "<none>";
            EXPECT_TRUE(backup == "older content" || backup == "old content" || backup == "<none>")
                << "step " << n << ": " << backup;
        }
        // A lower bound on the failures seen, so the test cannot pass because the hook was not
        // reached. A later save has more steps that can fail, as it also keeps a backup.
        EXPECT_GE(failures, firstSave ? 3 : 5) << (firstSave ? "first save" : "later save");
    }
}

TEST_F(FileTest, ReplaceSyncsTheNewFileBeforeTheRenameAndTheFolderAfterIt)
{
    Write("store", "old");
    Write("store.tmp", "new");
    std::vector<FileStep> steps;
    s_Seen = &steps;
    s_FailAt = 0;
    s_Steps = 0;
    Managed::detail::SetFileFaultHook(&FailTheNthStep);
    File::Replace(P("store.tmp"), P("store"), P("store.bak"));
    Managed::detail::SetFileFaultHook(nullptr);
    s_Seen = nullptr;
    // Gives the position of a step's first occurrence, or the list's size when it is absent. An
    // absent step therefore can't be less than the rename's position, and the comparisons below
    // fail for it.
    const auto at = [&](FileStep step) { return std::find(steps.begin(), steps.end(), step) - steps.begin(); };
    // Fatal, because size() - 2 below would wrap around on a shorter list.
    ASSERT_GE(steps.size(), 3u);
    // Were the rename to reach the disk before the data, a crash could leave the store's name on
    // an incomplete file.
    EXPECT_LT(at(FileStep::SyncFile), at(FileStep::Rename));
    EXPECT_LT(at(FileStep::Link), at(FileStep::Rename)) << "the backup name exists before the swap";
    EXPECT_EQ(FileStep::Rename, steps[steps.size() - 2]);
    // The rename is a change to the folder, so it is durable once the folder itself has been
    // synced.
    EXPECT_EQ(FileStep::SyncFolder, steps.back());
    EXPECT_EQ("new", Read("store"));
    EXPECT_EQ("old", Read("store.bak"));
}

TEST_F(FileTest, MoveCopyAndDeleteFollowTheManagedRules)
{
    Write("a", "alpha");
    File::Move(P("a"), P("b"));
    EXPECT_FALSE(File::Exists(P("a")));
    EXPECT_EQ("alpha", Read("b"));

    Write("c", "gamma");
    System::Object* onExisting = CatchManaged([&]() { File::Move(P("c"), P("b")); });
    EXPECT_TRUE(Managed::IsInstance<IOException>(onExisting)) << DescribeException(onExisting);
    // The refused move must leave the destination's content alone.
    EXPECT_EQ("alpha", Read("b"));

    System::Object* noOverwrite = CatchManaged([&]() { File::Copy(P("c"), P("b"), false); });
    EXPECT_TRUE(Managed::IsInstance<IOException>(noOverwrite)) << DescribeException(noOverwrite);
    File::Copy(P("c"), P("b"), true);
    EXPECT_EQ("gamma", Read("b"));
    EXPECT_EQ("gamma", Read("c"));

    File::Delete(P("c"));
    EXPECT_FALSE(File::Exists(P("c")));
    File::Delete(P("c")); // a missing file is no error
}

TEST_F(FileTest, FailuresRaiseTheFittingIOExceptionNamingThePath)
{
    struct Case
    {
        const char* what;
        std::function<void()> call;
        Managed::Class* expected;
        std::string path;
    };
    const std::string missing = m_Dir + "/missing.bin";
    const std::string deep = m_Dir + "/no/such/folder/file.bin";
    Write("present", "x");
    // The calls capture the path strings by reference and run in the loop below, while those
    // strings still exist. In the replace row the source "present" does exist, so the error has to
    // name the destination. A missing file and a missing folder on the way to it are told apart by
    // exception class.
    const Case cases[] = {
        {"read a missing file", [&]() { File::ReadAllBytes(S(missing.c_str())); },
         Managed::ClassOf<FileNotFoundException>(), missing},
        {"write into a missing folder", [&]() { File::WriteAllBytes(S(deep.c_str()), BytesFromText("x")); },
         Managed::ClassOf<DirectoryNotFoundException>(), deep},
        {"replace a missing destination", [&]() { File::Replace(P("present"), S(missing.c_str()), nullptr); },
         Managed::ClassOf<FileNotFoundException>(), missing},
        {"length of a missing file", [&]() { FileInfo::New(S(missing.c_str()))->get_Length(); },
         Managed::ClassOf<FileNotFoundException>(), missing},
        {"delete in a missing folder", [&]() { File::Delete(S(deep.c_str())); },
         Managed::ClassOf<DirectoryNotFoundException>(), deep},
        {"open a folder as a file", [&]() { File::OpenRead(S(m_Dir.c_str())); }, Managed::ClassOf<IOException>(),
         m_Dir},
    };
    for (const Case& c : cases)
    {
        System::Object* error = CatchManaged(c.call);
        ASSERT_NE(nullptr, error) << c.what;
        EXPECT_TRUE(Managed::IsInstanceOf(error, c.expected)) << c.what << ": " << DescribeException(error);
        EXPECT_NE(std::string::npos, DescribeException(error).find(c.path)) << c.what << ": " << DescribeException(error);
    }
}

TEST_F(FileTest, FoldersAreCreatedWithTheirParentsAndPathsCombine)
{
    const std::string nested = m_Dir + "/one/two/three";
    Directory::CreateDirectory(S(nested.c_str()));
    // Creating a folder that already exists is no error.
    Directory::CreateDirectory(S(nested.c_str()));
    EXPECT_TRUE(Directory::Exists(S(nested.c_str())));
    Write("one/two/three/f", "in the folder");
    EXPECT_EQ("in the folder", Read("one/two/three/f"));
    // The flag asks for the contents to be deleted too; the folder still holds two/three/f.
    Directory::Delete(S((m_Dir + "/one").c_str()), true);
    EXPECT_FALSE(Directory::Exists(S((m_Dir + "/one").c_str())));

    struct Case
    {
        const char* a;
        const char* b;
        const char* combined;
    };
    // A separator is added only where one is lacking, an empty part adds nothing, and an absolute
    // second path replaces the first.
    for (const Case& c : {Case{"a", "b", "a/b"}, Case{"a/", "b", "a/b"}, Case{"", "b", "b"}, Case{"a", "", "a"},
                          Case{"a", "/abs", "/abs"}})
        EXPECT_EQ(c.combined, Managed::ToUtf8(Path::Combine(S(c.a), S(c.b)))) << c.a << " + " << c.b;
    EXPECT_EQ("f.txt", Managed::ToUtf8(Path::GetFileName(S("/x/y/f.txt"))));
    EXPECT_EQ("/x/y", Managed::ToUtf8(Path::GetDirectoryName(S("/x/y/f.txt"))));
}

TEST_F(FileTest, StreamsWriteReadSeekAndRefuseUseAfterClose)
{
    MemoryStream* memory = MemoryStream::New();
    for (int i = 0; i < 100; ++i)
        memory->Write(BytesFromText("0123456789"), 2, 5);
    Managed::Collect();
    System::ByteArray* bytes = memory->ToArray();
    ASSERT_EQ(500, bytes->Length());
    EXPECT_EQ("2345623456", TextOf(bytes).substr(0, 10));

    FileStream* file = FileStream::New(P("stream.bin"), FileMode::Create, FileAccess::ReadWrite);
    file->Write(bytes, 0, bytes->Length());
    // The content begins "2345623456", so four bytes from position 3 are "5623", running across
    // the border between two writes.
    file->set_Position(3);
    System::ByteArray* back = System::ByteArray::New(4);
    EXPECT_EQ(4, file->Read(back, 0, 4));
    EXPECT_EQ("5623", TextOf(back));
    file->Close();
    // A second Close must do nothing, while the write after it raises.
    file->Close();
    System::Object* error = CatchManaged([&]() { file->Write(bytes, 0, 1); });
    EXPECT_TRUE(Managed::IsInstance<System::ObjectDisposedException>(error)) << DescribeException(error);

    // A stream made over an existing array is for reading here, unlike the growing one made
    // without arguments.
    MemoryStream* reader = MemoryStream::New(BytesFromText("abc"));
    System::Object* readOnly = CatchManaged([&]() { reader->Write(bytes, 0, 1); });
    EXPECT_TRUE(Managed::IsInstance<System::NotSupportedException>(readOnly)) << DescribeException(readOnly);
}
} // namespace
} // namespace RuntimeTest
