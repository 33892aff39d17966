#pragma once
// The fixed texts of the interim cloud client and of the remote data files, in one place:
// the player options, the service routes and headers, the local folders and the texts the
// remote data file and the configuration use.

namespace CloudNames
{
// Player options: the services' base address (https or file URL) and a PEM file of an
// extra certificate authority to trust for it.
inline constexpr const char* kArgCloud = "cloud";
inline constexpr const char* kArgCloudAuthority = "cloud-ca";

// Routes under the base address: <base><route><name or key>.
inline constexpr const char* kLoginRoute = "/identity/v1/login";
inline constexpr const char* kAssetRoute = "/assets/v1/";
inline constexpr const char* kStorageRoute = "/storage/v1/";
// The identity's access token on every call after the login.
inline constexpr const char* kAccessTokenHeader = "X-Access-Token";

// Downloaded assets: <persistent data><folder>/<asset name>.
inline constexpr const char* kAssetCacheFolder = "/CloudAssets";

// Error codes handed to the callers' error callbacks.
inline constexpr int kErrorNoService = 1;     // no address: the services are offline
inline constexpr int kErrorNotFound = 404;    // the service has no such asset or value
inline constexpr int kErrorTransfer = 2;      // the connection failed or the answer was unusable
inline constexpr int kErrorBadName = 3;       // a name that cannot be a file or a route
inline constexpr int kErrorNotLoggedIn = 4;   // the identity has not logged in

// Remote data files: the shipped copy is <streaming assets>/<prefix><name>.
inline constexpr const char* kStreamingPrefix = "RemoteData/";
// The code and message with which a remote data file asks for its shipped copy.
inline constexpr int kFallbackCode = -1;
inline constexpr const char* kFallbackMessage = "use the shipped copy";

// The configuration's remote data file.
inline constexpr const char* kConfigAssetName = "GameConfig";
} // namespace CloudNames
