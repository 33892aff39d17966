// Where the camera roll's pictures go.

#include "game/levels/CameraRoll.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Points the process-wide XDG_PICTURES_DIR at an absolute and then a relative path, checking the
// folder after each.
TEST(CameraRollTest, SnapshotsGoUnderThePicturesFolder)
{
    const char* saved = std::getenv("XDG_PICTURES_DIR");
    // Copied because the setenv calls below may invalidate getenv's pointer; after them, saved
    // only tells a set variable from an unset one.
    const std::string before = saved != nullptr ? saved : "";
    setenv("XDG_PICTURES_DIR", "/tmp/pictures-of-test", 1);
    EXPECT_EQ("/tmp/pictures-of-test/Zozez", CameraRoll::Folder());
    setenv("XDG_PICTURES_DIR", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
    {
        EXPECT_EQ(std::string(home) + "/Pictures/Zozez", CameraRoll::Folder()) << "a relative setting is not used";
    }
    if (saved != nullptr)
        setenv("XDG_PICTURES_DIR", before.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
}
} // namespace
