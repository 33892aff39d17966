// Keychain items against a real Secret Service (a private gnome-keyring): the four item
// operations and their statuses, values kept out of files in clear, and "not available"
// while no service answers.

#include "platform/security/Keychain.h"
#include "tests/support/SecretServiceSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Runs each item operation against a shared keyring session and checks the status it returns and
// what it leaves in the output string. The account name is the name of the running test, so tests
// do not meet each other's items although they share one keyring. Set-up deletes what an earlier
// run may have left under that name. A test that stops the keyring must start it again, because
// later tests use the same session. The last test stands outside the fixture, since it needs a
// process that never opened a session.
class SecurityKeychainTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in set-up keeps the test body from running without a service.
        ASSERT_TRUE(session.IsRunning()) << session.Error();
        // The status is ignored because normally there is nothing to delete.
        Security::DeleteItem(item);
    }
    SecretServiceSession& session = SecretServiceSession::Shared();
    const Security::ItemQuery item{"com.example.tests", testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(SecurityKeychainTest, ItemsAreAddedReadUpdatedAndDeleted)
{
    // A known starting value shows that a failed read leaves the output string alone.
    std::string data = "unchanged";
    EXPECT_EQ(Security::kItemNotFound, Security::CopyItemData(item, data));
    EXPECT_EQ("unchanged", data);
    EXPECT_EQ(Security::kItemNotFound, Security::UpdateItem(item, "x", Security::kAccessibleWhenUnlocked));
    EXPECT_EQ(Security::kItemNotFound, Security::DeleteItem(item));

    EXPECT_EQ(Security::kSuccess, Security::AddItem(item, "first", Security::kAccessibleWhenUnlocked));
    // A second add is refused, and the read that follows shows that the first value was kept.
    EXPECT_EQ(Security::kDuplicateItem, Security::AddItem(item, "again", Security::kAccessibleWhenUnlocked));
    ASSERT_EQ(Security::kSuccess, Security::CopyItemData(item, data));
    EXPECT_EQ("first", data);

    // Two-byte and three-byte UTF-8 sequences must come back unchanged.
    const std::string text = "gr\xC3\xBC\xC3\x9F dich \xE2\x82\xAC";
    // The update changes the accessibility along with the value, and the item stays readable.
    EXPECT_EQ(Security::kSuccess, Security::UpdateItem(item, text, Security::kAccessibleAlways));
    ASSERT_EQ(Security::kSuccess, Security::CopyItemData(item, data));
    EXPECT_EQ(text, data);

    // Items are told apart by service and account.
    const Security::ItemQuery other{"com.example.tests", "other"};
    EXPECT_EQ(Security::kItemNotFound, Security::CopyItemData(other, data));

    EXPECT_EQ(Security::kSuccess, Security::DeleteItem(item));
    EXPECT_EQ(Security::kItemNotFound, Security::CopyItemData(item, data));
}

TEST_F(SecurityKeychainTest, StoredValuesNeverAppearInClearInAnyFile)
{
    const std::string marker = "clear-text-marker-5f1e";
    ASSERT_EQ(Security::kSuccess, Security::AddItem(item, marker, Security::kAccessibleWhenUnlocked));
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(session.KeyringFolder()))
    {
        if (!entry.is_regular_file())
            continue;
        // Counted because an empty or wrong folder would let the loop pass without looking at
        // anything.
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream content;
        // An empty file adds nothing, so content.str() is empty and the check holds.
        content << in.rdbuf();
        EXPECT_EQ(std::string::npos, content.str().find(marker)) << entry.path();
    }
    EXPECT_GT(files, 0);
}

TEST_F(SecurityKeychainTest, StoppedServiceReportsNotAvailableUntilItIsBack)
{
    // Stops the test on failure while the keyring is still running, so the session is not left
    // stopped.
    ASSERT_EQ(Security::kSuccess, Security::AddItem(item, "kept", Security::kAccessibleWhenUnlocked));
    session.StopKeyring();
    std::string data = "unchanged";
    // The checks up to the restart do not end the test when they fail, so StartKeyring is reached
    // and later tests find a running service.
    EXPECT_EQ(Security::kNotAvailable, Security::CopyItemData(item, data));
    EXPECT_EQ("unchanged", data);
    EXPECT_EQ(Security::kNotAvailable, Security::AddItem(item, "x", Security::kAccessibleWhenUnlocked));
    EXPECT_EQ(Security::kNotAvailable, Security::UpdateItem(item, "x", Security::kAccessibleWhenUnlocked));
    EXPECT_EQ(Security::kNotAvailable, Security::DeleteItem(item));

    ASSERT_TRUE(session.StartKeyring()) << session.Error();
    // The value was stored before the stop, so reading it shows that it outlived the restart.
    ASSERT_EQ(Security::kSuccess, Security::CopyItemData(item, data));
    EXPECT_EQ("kept", data);
}

TEST(SecurityKeychainWithoutBusTest, EveryCallReportsNotAvailable)
{
    // Once a session has been started, clearing the environment no longer proves anything, so the
    // test is skipped.
    if (SecretServiceSession::SharedStarted())
        GTEST_SKIP() << "this program already uses a session bus; the test runs in a process of its own";
    // A D-Bus client can find a session bus through each of these three variables, so all of them
    // go. They are not restored and stay unset for the rest of the process.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("DISPLAY");
    const Security::ItemQuery item{"com.example.tests", "token"};
    std::string data;
    EXPECT_EQ(Security::kNotAvailable, Security::CopyItemData(item, data));
    EXPECT_EQ(Security::kNotAvailable, Security::AddItem(item, "x", Security::kAccessibleWhenUnlocked));
    EXPECT_EQ(Security::kNotAvailable, Security::DeleteItem(item));
}
} // namespace
