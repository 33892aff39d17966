#pragma once
// Tests that draw skip, with the reason, where EGL or a display cannot start. Under CI
// (CI=true) the install step has put Mesa, Xvfb and xdotool in place: there the same
// statement fails the test with the reason, so that a broken install cannot pass with the
// rendering tests unrun. Used where GTEST_SKIP would be, in a test body or a SetUp:
//     if (!gles.Start(16, 16, folder, whyNot))
//         ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;

#include <gtest/gtest.h>

// True under CI (CI=true), where a test that cannot draw fails instead of skipping.
bool RenderingRequired();

#define ZZ_SKIP_WITHOUT_RENDERING()                                                                  \
    return GTEST_MESSAGE_(RenderingRequired() ? "Rendering cannot start under CI=true, where it must: " \
                                              : "",                                                   \
                          RenderingRequired() ? ::testing::TestPartResult::kFatalFailure              \
                                              : ::testing::TestPartResult::kSkip)
