#include "tests/support/TestEnvironment.h"
#include "tests/support/FilesBelow.h"
#include "tests/support/RenderingRequired.h"

#include "foundation/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
// One folder per test process under the system's temporary folder.
std::filesystem::path TestTempBase()
{
    return std::filesystem::temp_directory_path() / ("zozez-test-" + std::to_string(getpid()));
}
} // namespace

// Tests run with the main allocators installed, as the engine does after start-up. The
// user's folders point into this process's temporary folder: tests run in parallel, and
// none may read or write the real user's save data, preferences or caches (two processes
// sharing one registry file saw each other's purchases).
void RunTestEnvironmentSetUp()
{
    GetMemoryManager().ThreadInitialize(0);
    std::error_code ignored;
    std::filesystem::remove_all(TestTempBase(), ignored);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    {
        const std::filesystem::path folder = TestTempBase() / "user" / variable;
        std::filesystem::create_directories(folder);
        setenv(variable, folder.c_str(), 1);
    }
}

void RemoveTestTempFolder()
{
    if (std::getenv("ZZ_KEEP_TEST_TEMP") == nullptr)
    {
        std::error_code ignored;
        std::filesystem::remove_all(TestTempBase(), ignored);
    }
}

void RunTestEnvironmentTearDown()
{
    GetMemoryManager().ThreadCleanup();
    RemoveTestTempFolder();
}

bool RenderingRequired()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

std::string TestSourceDir()
{
    const char* dir = std::getenv("ZZ_SOURCE_DIR");
    return dir ? dir : ".";
}

std::vector<std::string> FilesBelow(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string TestBuildDir()
{
    const char* dir = std::getenv("ZZ_BUILD_DIR");
    return dir ? dir : ".";
}

std::string MakeTestTempDir(const char* tag)
{
    static int counter = 0;
    namespace fs = std::filesystem;
    fs::path dir = TestTempBase() / (std::string(tag) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}
