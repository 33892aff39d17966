#pragma once
// The fixed texts of the game's cloud glue in one place: the player options, the start-up's
// configured names, the placements, the catalog's file and member names and the messages.
// Client identifiers and the catalog password are not here: they are settings of the game's
// data (CloudServicesSettings, DataCatalog). The client secret is a setting of the machine
// (kEnvClientSecret); the shipped data carries none. None of them is ever logged.

namespace CloudNames
{
// Player options: the SDK's server address (https), a PEM file of the authority the SDK
// trusts instead of the system's, and the store layer's service (https).
inline constexpr const char* kArgCloud = "cloud";
inline constexpr const char* kArgCloudAuthority = "cloud-ca";
inline constexpr const char* kArgStore = "store";
// The environment variable that holds the SDK's client secret; unset: the scene's setting
// (none in the shipped data), so a login needs the variable while the game plays offline.
inline constexpr const char* kEnvClientSecret = "ZOZEZ_CLOUD_CLIENT_SECRET";
// The store service's user of this player.
inline constexpr const char* kStoreUser = "player";

// The SDK's data folders and its web request time-out.
inline constexpr const char* kPublisherName = "Zozez";
inline constexpr const char* kProductName = "Zozez";
inline constexpr int kNetworkTimeoutMilliseconds = 120000;

// App tracking parameters of the start-up.
inline constexpr const char* kAppTrackSdk = "zozez";
inline constexpr const char* kAppTrackAppId = "zozez-app";
inline constexpr const char* kAppTrackPublisherId = "zozez-publisher";

// The login without an identity service, and the level's offline reason.
inline constexpr const char* kNoIdentityMessage = "no identity service";
inline constexpr const char* kLoginFailedReason = "login failed: ";
// How long the level's view of the login waits for its answer (seconds of the player's
// clock, which a batch run keeps in game frames) before it goes offline, as without a
// server; a level paused for the login (settings switch B) plays on then. The login goes on,
// and its success still brings the services online.
inline constexpr float kLoginPatienceSeconds = 10.0F;
inline constexpr const char* kLoginUnansweredMessage = "the server did not answer the login";
// The services' states by CloudServices::get_State, and the one that holds a level at its
// start: when the services leave it, StateChanged tells (this name, 0) to the level.
inline constexpr const char* kServicesStateNames[] = {"CloudNotStarted", "CloudLoggingIn", "CloudOnline", "CloudOffline"};
inline constexpr const char* kServicesBlockingState = kServicesStateNames[1];

// Channel sounds: resources under this prefix.
inline constexpr const char* kChannelSoundPrefix = "Audio/Channel/";

// Purchases: the configuration text's prefix and the two configured messages.
inline constexpr const char* kStoreConfigurationPrefix = "store:";
inline constexpr const char* kPurchaseFailedMessage = "The purchase could not be completed.";
inline constexpr const char* kRestoreFailedMessage = "Earlier purchases could not be restored.";
// The progress store's record of consumable vouchers whose consumption has not been
// confirmed to the game yet: a JSON object of voucher id to product id.
inline constexpr const char* kConsumeRecordKey = "PurchaseConsuming";
inline constexpr int kNoCloudServices = -101;
inline constexpr int kRedeemMaxRedeems = -33;
inline constexpr int kRedeemMaxAccounts = -34;

// Downloaded remote data files: the shipped copy is <streaming assets>/<prefix><name>.
inline constexpr const char* kStreamingPrefix = "RemoteData/";
// The code and message with which a remote data file asks for its shipped copy.
inline constexpr int kFallbackCode = -1;
inline constexpr const char* kFallbackMessage = "use the shipped copy";

// The configuration's remote data file.
inline constexpr const char* kConfigAssetName = "GameConfig";

// The data catalog: its file (downloaded and shipped under one name) and JSON members.
inline constexpr const char* kCatalogAssetName = "DataCatalog";
inline constexpr const char* kCatalogEntries = "entries";
inline constexpr const char* kCatalogKey = "key";
inline constexpr const char* kCatalogText = "text";
inline constexpr const char* kCatalogValue = "value";
inline constexpr const char* kCatalogKind = "kind";
inline constexpr const char* kCatalogDetails = "details";
// A text id's text names its entry after the last separator.
inline constexpr const char* kCatalogTextIdSeparator = ".";
inline constexpr const char* kCatalogDumpSeparator = ": ";
inline constexpr const char* kCatalogEntryPrefix = "DataEntry ";
inline constexpr const char* kCatalogEntrySeparator = ", ";
} // namespace CloudNames

namespace CloudNames
{
// The catalog entries' kinds by name; an unknown name reads as kind 0.
inline constexpr const char* kCatalogKindNames[] = {"None", "Reward", "Offer", "Message", "Event"};
inline constexpr int kCatalogKindCount = 5;
static_assert(sizeof(kCatalogKindNames) / sizeof(kCatalogKindNames[0]) == kCatalogKindCount);
// The details enumeration: member names of an entry's details that name a progress counter,
// each with its value (its index): "Coins" the currency. GetDetailPairs answers with these.
inline constexpr const char* kCatalogDetailNames[] = {"Coins"};
inline constexpr int kCatalogDetailCount = 1;
static_assert(sizeof(kCatalogDetailNames) / sizeof(kCatalogDetailNames[0]) == kCatalogDetailCount);
} // namespace CloudNames
