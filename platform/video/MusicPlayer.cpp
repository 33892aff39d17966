#include "platform/video/MusicPlayer.h"

#include <gio/gio.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace MediaPlayer
{
namespace
{
constexpr const char* kPlayerNamePrefix = "org.mpris.MediaPlayer2.";
constexpr const char* kPlayerPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr int kListTimeoutMilliseconds = 500;

// A session bus is known: named in the environment, or the user's runtime folder holds one.
// Anything else would make GLib try to launch a bus of its own.
bool sessionBusKnown()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return false;
    struct stat info;
    return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}
} // namespace

void PauseMusicPlayer()
{
    if (!sessionBusKnown())
        return;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr)
    {
        g_clear_error(&error);
        return;
    }
    // A bus that goes away must not end the process (GLib's default for this connection).
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ListNames", nullptr,
                                                  G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
                                                  kListTimeoutMilliseconds, nullptr, &error);
    if (reply == nullptr)
    {
        g_clear_error(&error);
        g_object_unref(bus);
        return;
    }
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    const gchar* name = nullptr;
    while (g_variant_iter_loop(names, "&s", &name))
    {
        if (std::strncmp(name, kPlayerNamePrefix, std::strlen(kPlayerNamePrefix)) != 0)
            continue;
        // No reply is awaited: a player that does not answer holds nothing up.
        g_dbus_connection_call(bus, name, kPlayerPath, kPlayerInterface, "Pause", nullptr, nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    }
    g_variant_iter_free(names);
    g_variant_unref(reply);
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
}

} // namespace MediaPlayer
