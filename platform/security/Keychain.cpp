#include "platform/security/Keychain.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <mutex>

namespace Security
{
const char* const kAccessibleWhenUnlocked = "when-unlocked";
const char* const kAccessibleAfterFirstUnlock = "after-first-unlock";
const char* const kAccessibleAlways = "always";

namespace
{
const SecretSchema* itemSchema()
{
    static const SecretSchema schema = {
        "org.zozez.KeychainItem",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"accessible", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

std::mutex g_CallMutex;

// The session bus must not end the process when it goes away (GLib's default for the shared
// connection); false when there is no session bus at all.
bool sessionBusReady()
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        GError* error = nullptr;
        GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (connection == nullptr)
        {
            g_clear_error(&error);
            return false;
        }
        g_dbus_connection_set_exit_on_close(connection, FALSE);
        const bool open = !g_dbus_connection_is_closed(connection);
        g_object_unref(connection);
        if (open)
            return true;
        // The bus went away: drop the service that still holds the old connection, so the
        // next request opens a new one.
        secret_service_disconnect();
    }
    return false;
}

// Maps a failed call; a lost service is dropped so the next call connects afresh.
int32_t statusOf(GError* error)
{
    const bool locked = error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED;
    g_error_free(error);
    if (locked)
        return kInteractionNotAllowed;
    secret_service_disconnect();
    return kNotAvailable;
}

int32_t lookup(const ItemQuery& query, std::string* data)
{
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(itemSchema(), nullptr, &error, "service", query.service.c_str(),
                                                "account", query.account.c_str(), nullptr);
    if (error != nullptr)
        return statusOf(error);
    if (secret == nullptr)
        return kItemNotFound;
    if (data != nullptr)
        data->assign(secret);
    secret_password_free(secret);
    return kSuccess;
}

int32_t store(const ItemQuery& query, const std::string& data, const std::string& accessibility)
{
    const std::string label = query.service + " " + query.account;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        itemSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), data.c_str(), nullptr, &error, "service",
        query.service.c_str(), "account", query.account.c_str(), "accessible", accessibility.c_str(), nullptr);
    if (error != nullptr)
        return statusOf(error);
    return stored ? kSuccess : kNotAvailable;
}

int32_t clear(const ItemQuery& query)
{
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(itemSchema(), nullptr, &error, "service",
                                                        query.service.c_str(), "account", query.account.c_str(),
                                                        nullptr);
    if (error != nullptr)
        return statusOf(error);
    return removed ? kSuccess : kItemNotFound;
}
// Runs an operation under the call lock; a service lost since the last call (a restarted
// daemon or bus) gets one fresh connection before "not available" is reported.
template <class Operation> int32_t run(Operation operation)
{
    std::lock_guard<std::mutex> lock(g_CallMutex);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (!sessionBusReady())
            return kNotAvailable;
        const int32_t status = operation();
        if (status != kNotAvailable)
            return status;
    }
    return kNotAvailable;
}
} // namespace

int32_t CopyItemData(const ItemQuery& query, std::string& data)
{
    return run([&] { return lookup(query, &data); });
}

int32_t AddItem(const ItemQuery& query, const std::string& data, const std::string& accessibility)
{
    return run([&] {
        const int32_t found = lookup(query, nullptr);
        if (found == kSuccess)
            return static_cast<int32_t>(kDuplicateItem);
        if (found != kItemNotFound)
            return found;
        return store(query, data, accessibility);
    });
}

int32_t UpdateItem(const ItemQuery& query, const std::string& data, const std::string& accessibility)
{
    return run([&] {
        const int32_t found = lookup(query, nullptr);
        if (found != kSuccess)
            return found;
        // The accessibility is part of the stored attributes: replace the item as a whole.
        const int32_t cleared = clear(query);
        if (cleared != kSuccess)
            return cleared;
        return store(query, data, accessibility);
    });
}

int32_t DeleteItem(const ItemQuery& query)
{
    return run([&] { return clear(query); });
}
} // namespace Security
