#pragma once
// Process-wide set-up shared by every test executable. Libraries that need a
// step before tests (memory manager install, runtime start) add it here.

#include <string>

void RunTestEnvironmentSetUp();
void RunTestEnvironmentTearDown();

// Repository root and build folder, from the environment CTest sets.
std::string TestSourceDir();
std::string TestBuildDir();
// A fresh empty folder under the build's temporary area, removed by the caller or left for inspection.
std::string MakeTestTempDir(const char* tag);
