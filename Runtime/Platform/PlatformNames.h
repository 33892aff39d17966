#pragma once
// Names this layer shares with other parts of the program: folder names,
// environment variables, file attributes and script-facing call names.

namespace PlatformNames
{
// Sub-folder of the user's XDG folders that holds this application's files.
constexpr const char* kApplicationFolder = "zozez";
constexpr const char* kDataFolder = "Data";
// A data folder is one that holds the main data file.
constexpr const char* kMainDataFile = "mainData";
// Installed data: <folder of $XDG_DATA_DIRS>/zozez, the list's default when it is unset or empty.
constexpr const char* kXdgDataDirs = "XDG_DATA_DIRS";
constexpr const char* kXdgDataDirsDefault = "/usr/local/share/:/usr/share/";

// User folders, as the XDG base-directory convention names them.
constexpr const char* kXdgDataHome = "XDG_DATA_HOME";
constexpr const char* kXdgStateHome = "XDG_STATE_HOME";
constexpr const char* kXdgCacheHome = "XDG_CACHE_HOME";
constexpr const char* kXdgConfigHome = "XDG_CONFIG_HOME";
constexpr const char* kXdgDataHomeDefault = ".local/share";
constexpr const char* kXdgStateHomeDefault = ".local/state";
constexpr const char* kXdgCacheHomeDefault = ".cache";

// The preferred-language sources, most specific first.
constexpr const char* kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Marks a file as excluded from backups; user extended attributes need the "user." namespace.
constexpr const char* kDoNotBackUpAttribute = "user.com.apple.MobileBackup";

// Hardware facts.
constexpr const char* kProductNameFile = "/sys/class/dmi/id/product_name";
constexpr const char* kIpv4RouteTable = "/proc/net/route";
constexpr const char* kIpv6RouteTable = "/proc/net/ipv6_route";
constexpr const char* kUnknownProcessor = "UNKNOWN";

// Script-facing internal calls answered here.
constexpr const char* kReplyToUserAuthorizationRequestCall =
    "ZozezEngine.Application::ReplyToUserAuthorizationRequest(System.Boolean,System.Boolean)";
constexpr const char* kGetUserAuthorizationRequestModeCall =
    "ZozezEngine.Application::GetUserAuthorizationRequestMode_Internal()";

// The user-authorization dialog object.
constexpr const char* kUserAuthorizationDialogComponents[] = {"Transform", "UserAuthorizationDialog", nullptr};
constexpr int kMonoBehaviourClassID = 114;
} // namespace PlatformNames
