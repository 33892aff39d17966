#pragma once
// Process-wide set-up shared by every test executable. Libraries that need a
// step before tests (memory manager install, runtime start) add it here.

#include <string>

void RunTestEnvironmentSetUp();
void RunTestEnvironmentTearDown();

// Repository root and build folder, from the environment CTest sets.
std::string TestSourceDir();
std::string TestBuildDir();
// A fresh empty folder under the system's temporary folder, removed with the others when the
// test program ends (kept when ZZ_KEEP_TEST_TEMP is set, for inspection).
std::string MakeTestTempDir(const char* tag);
