// The keychain store over a private Secret Service: the key-path front and its value
// buffer, the failures it raises, and the registry's key kept out of it.

#include "Basalt/source/io/File.h"
#include "Basalt/source/pf/Keychain.h"
#include "Basalt/source/util/AES.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/KeychainNames.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/support/SecretServiceSession.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <fstream>
#include <string>

namespace
{
// Turns the outcome of an action into text that a test can compare. Only lang::Exception is
// caught, and anything else goes on to the test framework. An action that raises nothing gives "no
// error", so a missing failure shows up as a plain mismatch.
std::string raiseMessage(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const lang::Exception& e)
    {
        return e.what();
    }
    return "no error";
}

// The session, the bindings and the controller with its value buffer are shared by all tests of
// the process. Each test therefore works under a key of its own, and a test that stops the keyring
// has to start it again before it ends.
class KeychainStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.IsRunning()) << session.Error();
        // The test's name makes the key unique, as in "k-OnlyValuesPathsReachTheKeychain", so
        // entries left in the shared buffer by one test are not met by another.
        key = std::string("k-") + testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override
    {
        // Only a test that called WriteRegistryWithoutKeychain has a saved path; the others
        // changed neither the folder nor the registry key.
        if (!savedAppData.empty())
        {
            Security::DeleteItem(keyItem);
            io::setAppDataPath(savedAppData);
            util::RegistryAccessor::resetKey();
        }
    }
    // A registry holding "kept" in a folder of its own, written while no keychain answers, so
    // under the built-in key; the keychain runs again afterwards and holds no registry key.
    std::string WriteRegistryWithoutKeychain(const char* name)
    {
        // The old path is saved before the new one is set, because TearDown puts it back and also
        // takes it as the sign that there is something to undo.
        const std::string folder = MakeTestTempDir(name);
        savedAppData = io::getAppDataPath();
        io::setAppDataPath(folder);
        Security::DeleteItem(keyItem);
        util::RegistryAccessor::resetKey();
        // The keyring has to be down before the accessor exists, so that no keychain can answer
        // while the registry is opened and written.
        session.StopKeyring();
        {
            // The scope ends the accessor while the keyring is still stopped; ending it after the
            // restart would let the running keychain take part in the write.
            util::RegistryAccessor accessor;
            util::RegistryAccessor::getRegistry()["kept"] = "yes";
        }
        // Kept in a field because the method returns the folder; the caller asserts on it before
        // it relies on the keychain.
        keyringBack = session.StartKeyring();
        util::RegistryAccessor::resetKey();
        return folder;
    }
    // Names the item under which a registry key would be stored. It is deleted before and after
    // the registry test, and looked up at its end to show that it was not made.
    const Security::ItemQuery keyItem{util::keychain::kServiceName, util::keychain::kRegistryKeyAccount};
    std::string savedAppData;
    bool keyringBack = false;
    SecretServiceSession& session = SecretServiceSession::Shared();
    KeychainAccess& access = KeychainAccess::sharedKeychainBindings();
    KeychainAccessController& controller = KeychainAccessController::sharedKeychainBindingsController();
    std::string key;
};

TEST_F(KeychainStoreTest, ValuesAreStoredReadAndRemovedThroughKeyPaths)
{
    // A missing item is an empty optional in the bindings, while KeychainImpl::get turns it into
    // an empty string.
    EXPECT_FALSE(access.stringForKey(key));
    EXPECT_EQ("", pf::KeychainImpl::get(key));

    // Bytes outside ASCII have to come back unchanged.
    const std::string text = "\xE2\x82\xAC caf\xC3\xA9";
    access.setString(text, key);
    EXPECT_EQ(text, pf::KeychainImpl::get(key));
    // Writing to a key that exists replaces its value, even when the accessibility given differs.
    access.setObject(std::string("second"), key, Security::kAccessibleAlways);
    EXPECT_EQ("second", controller.stringForKey(key).value_or(""));
    // The controller's buffer follows each write and removal, next to the stored item.
    EXPECT_EQ("second", controller.values().at(key));

    access.removeObjectForKey(key);
    EXPECT_EQ("", pf::KeychainImpl::get(key));
    EXPECT_EQ(0u, controller.values().count(key));
    // The item is already gone, so a second removal raises an error instead of passing quietly.
    EXPECT_EQ("Keychain could not delete item. Error code:-25300",
              raiseMessage([&] { access.removeObjectForKey(key); }));
}

TEST_F(KeychainStoreTest, OnlyValuesPathsReachTheKeychain)
{
    // The path has to start with "values.". The second path contains that text after an "x", so a
    // search anywhere in the path would wrongly accept it. Both writes are ignored without an
    // error.
    controller.setValueForKeyPath(std::string("v"), "other." + key);
    controller.setValueForKeyPath(std::string("v"), "xvalues." + key);
    EXPECT_FALSE(controller.stringForKey(key));
    access.setString(std::string("stored"), key);
    // The filter holds for reading too: the item exists by now, yet the other path does not find
    // it.
    EXPECT_FALSE(controller.valueForKeyPath("other." + key));
    EXPECT_EQ("stored", controller.valueForKeyPath("values." + key).value_or(""));
}

TEST_F(KeychainStoreTest, BufferFollowsTheItemAndKeepsAnEntryRemovedElsewhere)
{
    // Written straight to the store, past the bindings, so the buffer knows nothing of it until
    // the read below fetches it.
    ASSERT_EQ(Security::kSuccess, Security::AddItem({util::keychain::kServiceName, key}, "outside",
                                                    Security::kAccessibleWhenUnlocked));
    EXPECT_EQ("outside", access.objectForKey(key).value_or(""));
    ASSERT_EQ(Security::kSuccess, Security::DeleteItem({util::keychain::kServiceName, key}));
    // The item is gone from the store, so this value can only come from the buffer: a read that
    // finds nothing does not clear the entry.
    EXPECT_EQ("outside", access.objectForKey(key).value_or(""));
}

// The item's accessibility as the Secret Service keeps it: true when the item of the key has
// the given one.
bool HasAccessibility(const std::string& key, const char* accessibility)
{
    // With this flag libsecret matches on the attributes alone and ignores the schema's name.
    static const SecretSchema schema = {"org.zozez.KeychainItem",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"accessible", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The accessibility is one of the attributes searched for, so an item with the right key but
    // another accessibility is not found. No error is asked for, so a failed lookup also counts as
    // not found.
    gchar* secret = secret_password_lookup_sync(&schema, nullptr, nullptr, "service", util::keychain::kServiceName,
                                                "account", key.c_str(), "accessible", accessibility, nullptr);
    const bool found = secret != nullptr;
    secret_password_free(secret);
    return found;
}

TEST_F(KeychainStoreTest, AnUnchangedValueLeavesTheItemAloneButFillsTheBuffer)
{
    ASSERT_EQ(Security::kSuccess,
              Security::AddItem({util::keychain::kServiceName, key}, "same", Security::kAccessibleAlways));
    // Without an entry here, the one checked below must have been put there by setString.
    controller.values().erase(key);
    // setString writes with kAccessibleWhenUnlocked, as the later write shows. The item was added
    // with kAccessibleAlways, so the accessibility tells whether it was written again.
    access.setString(std::string("same"), key);
    EXPECT_TRUE(HasAccessibility(key, Security::kAccessibleAlways)) << "the item was written again";
    EXPECT_EQ("same", controller.values().at(key));
    access.setString(std::string("other"), key);
    EXPECT_TRUE(HasAccessibility(key, Security::kAccessibleWhenUnlocked)) << "a new value is written";
    access.removeObjectForKey(key);
}

TEST_F(KeychainStoreTest, BundleSeedIsMadeOnceAndLeadsTheAccessGroup)
{
    const Security::ItemQuery seedItem{std::string(), "bundleSeedID"};
    // A seed left from earlier would hide whether bundleSeedID makes one.
    Security::DeleteItem(seedItem);
    const KeychainAccessController::Value seed = controller.bundleSeedID();
    ASSERT_TRUE(seed);
    EXPECT_EQ(10u, seed->size());
    std::string stored;
    ASSERT_EQ(Security::kSuccess, Security::CopyItemData(seedItem, stored));
    // The second call returns the stored seed; a new one each time would change the access group's
    // name.
    EXPECT_EQ(*seed, controller.bundleSeedID().value_or(""));
    EXPECT_EQ(*seed + ".com.talmor.GenericKeychainSuite", controller.getAccessGroupName());
    Security::DeleteItem(seedItem);
}

TEST_F(KeychainStoreTest, StoppedKeychainGivesNoValuesAndRefusesWrites)
{
    access.setString(std::string("before"), key);
    session.StopKeyring();
    // The buffer still holds "before", but stringForKey asks the store and does not fall back on
    // the buffer.
    EXPECT_FALSE(controller.stringForKey(key));
    const std::string message = raiseMessage([&] { controller.storeString(std::string("x"), key); });
    // The failing store comes before the buffer's update: the buffer keeps the value it had.
    const std::string pathMessage = raiseMessage([&] { access.setString(std::string("y"), key); });
    // Read while the keyring is still down. The results are collected first and checked after the
    // restart, so the shared session is running again for the checks and for later tests.
    const std::string buffered = controller.values().count(key) != 0 ? controller.values().at(key) : "none";
    session.StartKeyring();
    EXPECT_EQ("Keychain could not add a string. Error code:-25291", message);
    EXPECT_EQ("Keychain could not add a string. Error code:-25291", pathMessage);
    EXPECT_EQ("before", buffered);
    // The refused writes left the stored item as it was, and it outlives the restart.
    EXPECT_EQ("before", pf::KeychainImpl::get(key));
}

// The registry's key is a setting with a built-in default: a running keychain changes
// nothing, a file written without one opens with one, and no key is put there.
TEST_F(KeychainStoreTest, TheRegistryKeepsItsKeyOutOfTheKeychain)
{
    WriteRegistryWithoutKeychain("registry-keychain");
    ASSERT_TRUE(keyringBack) << session.Error();
    // Starts after the registry was written, so only messages from reading it count.
    LogRecords log;
    {
        util::RegistryAccessor accessor;
        EXPECT_TRUE(util::RegistryAccessor::getRegistry().hasString("kept"));
    }
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.records.empty()) << log.records.front().message;
    std::string stored;
    EXPECT_EQ(Security::kItemNotFound, Security::CopyItemData(keyItem, stored));
}
} // namespace
