#pragma once
// Process-wide set-up shared by every test executable. Libraries that need a
// step before tests (memory manager install, runtime start) add it here.

#include <string>

// The set-up first empties this process's temporary folder: a process that ended without
// its tear-down (a case run in its own process, a crash) may have left one under the same
// process id.
void RunTestEnvironmentSetUp();
void RunTestEnvironmentTearDown();
// Removes this process's temporary folder (kept when ZZ_KEEP_TEST_TEMP is set).
void RemoveTestTempFolder();

// Repository root and build folder, from the environment CTest sets.
std::string TestSourceDir();
std::string TestBuildDir();
// A fresh empty folder under the system's temporary folder, removed with the others when the
// test program ends (kept when ZZ_KEEP_TEST_TEMP is set, for inspection).
std::string MakeTestTempDir(const char* tag);
