// The generated binding layer against the entry points scripts rely on, written out here
// rather than taken from the description table: each one is declared by the generated
// entry-point header and has its stub in the stub class.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

// Reads the generated entry-point header and the generated stub class as plain text and compares
// the names in them with names, counts and orders written out by hand. Matches returns what a
// pattern finds as a set, for questions of presence; InOrder returns the declared entry points as
// a sequence, for questions of position. Both files are located by macros, and no binding function
// is called. A file that cannot be opened reads as empty text, which the tests must turn into a
// failure themselves. Adding, renaming or moving an entry point can therefore mean editing several
// tables here.
const char* const kEntryPoints[] = {
    "CSharp_Ads_addLinkHandler", "CSharp_Ads_addPlacement__SWIG_0", "CSharp_Ads_addPlacement__SWIG_1",
    "CSharp_Ads_addPlacement__SWIG_2", "CSharp_Ads_addPlacement__SWIG_3", "CSharp_Ads_addPlacement__SWIG_4",
    "CSharp_Ads_addPlacement__SWIG_5", "CSharp_Ads_getState", "CSharp_Ads_handleClick", "CSharp_Ads_hide",
    "CSharp_Ads_refresh", "CSharp_Ads_setCustomParameters", "CSharp_Ads_setPlacementParameters",
    "CSharp_Ads_setPlacementRequestParameters", "CSharp_Ads_setRewardCallback",
    "CSharp_Ads_setSizeChangedCallback", "CSharp_Ads_setStateChangedCallback", "CSharp_Ads_show",
    "CSharp_Ads_startSession", "CSharp_Ads_trackEvent__SWIG_0", "CSharp_Ads_trackEvent__SWIG_1",
    "CSharp_delete_Ads",
    // The managed assets, test device, network time and tracking record members' own names.
    "CSharp_Assets_getFilePath", "CSharp_Assets_getFileHash", "CSharp_Assets_fetchInfo__SWIG_0",
    "CSharp_Assets_fetchInfo__SWIG_1", "CSharp_TestDevice_getDeviceName", "CSharp_NetworkTime_sync",
    "CSharp_AppTrack_Params_sdk_get", "CSharp_AppTrack_Params_sdk_set",
    // The managed API's names of members the proxies name otherwise.
    "CSharp_Identity_loginWithUI", "CSharp_Identity_validateNickname", "CSharp_FriendsCache_refresh",
    "CSharp_Mailbox_setMessagesChangedCallback", "CSharp_Mailbox_send", "CSharp_Mailbox_erase",
    "CSharp_Mailbox_startMonitoring", "CSharp_Mailbox_stopMonitoring", "CSharp_Payment_consumeVoucher__SWIG_0",
    "CSharp_Payment_consumeVoucher__SWIG_2", "CSharp_Payment_moveWallet__SWIG_0", "CSharp_Payment_moveWallet__SWIG_2",
    "CSharp_Flow_getSessionId", "CSharp_Flow_setConnectionStateCallback", "CSharp_Flow_setDataCallback",
    "CSharp_Flow_setParticipantCallback", "CSharp_Flow_Participant_state_get", "CSharp_Flow_Participant_state_set",
    // The managed ads members' own names for the same operations.
    "CSharp_Ads_start", "CSharp_Ads_setCustomParams", "CSharp_Ads_setPlacementParams",
    "CSharp_Ads_addOpenLinkCallback", "CSharp_Ads_setRewardResultCallback", "CSharp_Ads_trackEvent",
    "CSharp_Ads_load", "CSharp_Ads_setPlacementRequestParams",
    "CSharp_AgeGenderQuery_Color_a_get", "CSharp_AgeGenderQuery_Color_a_set",
    "CSharp_AgeGenderQuery_Color_b_get", "CSharp_AgeGenderQuery_Color_b_set",
    "CSharp_AgeGenderQuery_Color_black", "CSharp_AgeGenderQuery_Color_blue",
    "CSharp_AgeGenderQuery_Color_g_get", "CSharp_AgeGenderQuery_Color_g_set",
    "CSharp_AgeGenderQuery_Color_lime", "CSharp_AgeGenderQuery_Color_r_get",
    "CSharp_AgeGenderQuery_Color_r_set", "CSharp_AgeGenderQuery_Color_red", "CSharp_AgeGenderQuery_Color_white",
    "CSharp_AgeGenderQuery_Color_yellow", "CSharp_AgeGenderQuery_callCancelledCallback",
    "CSharp_AgeGenderQuery_callCancelledCallbackSwigExplicitAgeGenderQuery",
    "CSharp_AgeGenderQuery_callCompletedCallback",
    "CSharp_AgeGenderQuery_callCompletedCallbackSwigExplicitAgeGenderQuery",
    "CSharp_AgeGenderQuery_director_connect", "CSharp_AgeGenderQuery_setButtonTextColor",
    "CSharp_AgeGenderQuery_setHighlightColor", "CSharp_AgeGenderQuery_setRequiresGender",
    "CSharp_AgeGenderQuery_setTextColor", "CSharp_AgeGenderQuery_show", "CSharp_delete_AgeGenderQuery",
    "CSharp_delete_AgeGenderQuery_Color", "CSharp_new_AgeGenderQuery_Color__SWIG_0",
    "CSharp_new_AgeGenderQuery_Color__SWIG_1", "CSharp_new_AgeGenderQuery__SWIG_0",
    "CSharp_new_AgeGenderQuery__SWIG_1", "CSharp_new_AgeGenderQuery__SWIG_2",
    "CSharp_Analytics_log__SWIG_0", "CSharp_Analytics_log__SWIG_1", "CSharp_delete_Analytics",
    "CSharp_AppTrack_Params_appId_get", "CSharp_AppTrack_Params_appId_set",
    "CSharp_AppTrack_Params_debugMode_get", "CSharp_AppTrack_Params_debugMode_set",
    "CSharp_AppTrack_Params_name_get", "CSharp_AppTrack_Params_name_set",
    "CSharp_AppTrack_Params_publisherId_get", "CSharp_AppTrack_Params_publisherId_set",
    "CSharp_AppTrack_setEventTokens", "CSharp_AppTrack_trackEvent__SWIG_0",
    "CSharp_AppTrack_trackEvent__SWIG_1", "CSharp_AppTrack_trackSale", "CSharp_delete_AppTrack",
    "CSharp_delete_AppTrack_Params", "CSharp_new_AppTrack_Params",
    "CSharp_Assets_Info_hash_get", "CSharp_Assets_Info_hash_set", "CSharp_Assets_Info_name_get",
    "CSharp_Assets_Info_name_set", "CSharp_Assets_Info_size_get", "CSharp_Assets_Info_size_set",
    "CSharp_Assets_Info_toString", "CSharp_Assets_Info_url_get", "CSharp_Assets_Info_url_set",
    "CSharp_Assets_fetchAssetInfo__SWIG_0", "CSharp_Assets_fetchAssetInfo__SWIG_1",
    "CSharp_Assets_getLocalHash", "CSharp_Assets_getLocalPath", "CSharp_Assets_load__SWIG_0",
    "CSharp_Assets_load__SWIG_1", "CSharp_delete_Assets", "CSharp_delete_Assets_Info", "CSharp_new_Assets_Info",
    "CSharp_Channel_callAudioActionCallback", "CSharp_Channel_callAudioActionCallbackSwigExplicitChannel",
    "CSharp_Channel_callContentUpdatedCallback", "CSharp_Channel_callContentUpdatedCallbackSwigExplicitChannel",
    "CSharp_Channel_callLoadResultCallback", "CSharp_Channel_callLoadResultCallbackSwigExplicitChannel",
    "CSharp_Channel_closeChannelView", "CSharp_Channel_director_connect",
    "CSharp_Channel_hasConfigurationEntry", "CSharp_Channel_isChannelViewOpen", "CSharp_Channel_notifyView",
    "CSharp_Channel_openChannelView", "CSharp_Channel_openVideo__SWIG_0", "CSharp_Channel_openVideo__SWIG_6",
    "CSharp_Channel_registerUrlHandler", "CSharp_Channel_setAudioActionHandler", "CSharp_Channel_setTag",
    "CSharp_Channel_updateNewContent", "CSharp_delete_Channel", "CSharp_delete_Channel_Params",
    "CSharp_new_Channel_Params", "CSharp_new_Channel__SWIG_0", "CSharp_new_Channel__SWIG_1",
    "CSharp_DEFAULT_GROUP_ID_get",
    "CSharp_Flow_Participant_accountId_get", "CSharp_Flow_Participant_accountId_set",
    "CSharp_Flow_Participant_status_get", "CSharp_Flow_Participant_status_set", "CSharp_Flow_Response_code_get",
    "CSharp_Flow_Response_code_set", "CSharp_Flow_Response_message_get", "CSharp_Flow_Response_message_set",
    "CSharp_Flow_callBoolCallback", "CSharp_Flow_callBoolCallbackSwigExplicitFlow",
    "CSharp_Flow_callConnectionStateCallback", "CSharp_Flow_callConnectionStateCallbackSwigExplicitFlow",
    "CSharp_Flow_callCreateResponseCallback", "CSharp_Flow_callCreateResponseCallbackSwigExplicitFlow",
    "CSharp_Flow_callDataCallback", "CSharp_Flow_callDataCallbackSwigExplicitFlow",
    "CSharp_Flow_callParticipantCallback", "CSharp_Flow_callParticipantCallbackSwigExplicitFlow",
    "CSharp_Flow_callResponseCallback", "CSharp_Flow_callResponseCallbackSwigExplicitFlow",
    "CSharp_Flow_clearRecipients", "CSharp_Flow_create", "CSharp_Flow_director_connect",
    "CSharp_Flow_getConnectionState", "CSharp_Flow_getFlowId", "CSharp_Flow_getParticipants",
    "CSharp_Flow_join", "CSharp_Flow_send", "CSharp_Flow_setConnectionStateChangedCallback",
    "CSharp_Flow_setDataReceivedCallback", "CSharp_Flow_setParticipantStateChangedCallback",
    "CSharp_Flow_setRecipients", "CSharp_delete_Flow", "CSharp_delete_Flow_Participant",
    "CSharp_delete_Flow_Response", "CSharp_new_Flow", "CSharp_new_Flow_Participant", "CSharp_new_Flow_Response",
    "CSharp_Friends_connect", "CSharp_Friends_disconnect", "CSharp_Friends_getFriends",
    "CSharp_Friends_getProfilePictureUrl", "CSharp_Friends_getSocialNetworks", "CSharp_Friends_isConnected",
    "CSharp_Friends_isInitialized", "CSharp_delete_Friends",
    "CSharp_FriendsCache_getFriend", "CSharp_FriendsCache_getFriends", "CSharp_FriendsCache_getFriendsService",
    "CSharp_FriendsCache_getSocialNetworkFriends__SWIG_0",
    "CSharp_FriendsCache_getSocialNetworkFriends__SWIG_1", "CSharp_FriendsCache_initialize",
    "CSharp_delete_FriendsCache",
    "CSharp_Identity_Params_buildId_get", "CSharp_Identity_Params_buildId_set",
    "CSharp_Identity_Params_clientId_get", "CSharp_Identity_Params_clientId_set",
    "CSharp_Identity_Params_clientSecret_get", "CSharp_Identity_Params_clientSecret_set",
    "CSharp_Identity_Params_clientVersion_get", "CSharp_Identity_Params_clientVersion_set",
    "CSharp_Identity_Params_definition_get", "CSharp_Identity_Params_definition_set",
    "CSharp_Identity_Params_distributionChannel_get", "CSharp_Identity_Params_distributionChannel_set",
    "CSharp_Identity_Params_locale_get", "CSharp_Identity_Params_locale_set",
    "CSharp_Identity_Params_serverUrl_get", "CSharp_Identity_Params_serverUrl_set",
    "CSharp_Identity_fetchAccessToken__SWIG_0", "CSharp_Identity_fetchAccessToken__SWIG_1",
    "CSharp_Identity_getAccessToken", "CSharp_Identity_getAccountState", "CSharp_Identity_getAvatarPath",
    "CSharp_Identity_getConfiguration", "CSharp_Identity_getDistributionChannel", "CSharp_Identity_getNickName",
    "CSharp_Identity_getPublicAccountId", "CSharp_Identity_getSegment", "CSharp_Identity_getServerUrl",
    "CSharp_Identity_getUserProfile", "CSharp_Identity_getUserProfiles", "CSharp_Identity_isLoggedIn",
    "CSharp_Identity_login", "CSharp_Identity_logout", "CSharp_Identity_showLoginUI",
    "CSharp_Identity_unregister", "CSharp_Identity_validateNickName", "CSharp_delete_Identity",
    "CSharp_delete_Identity_Params", "CSharp_new_Identity_Params",
    "CSharp_Leaderboard_Result_getRank", "CSharp_Leaderboard_Result_getScore", "CSharp_Leaderboard_Score_equal",
    "CSharp_Leaderboard_Score_fromJson", "CSharp_Leaderboard_Score_getAccountId",
    "CSharp_Leaderboard_Score_getLevel", "CSharp_Leaderboard_Score_getPoints",
    "CSharp_Leaderboard_Score_getProperties", "CSharp_Leaderboard_Score_getProperty",
    "CSharp_Leaderboard_Score_greaterThan", "CSharp_Leaderboard_Score_greaterThanOrEqual",
    "CSharp_Leaderboard_Score_hasProperty", "CSharp_Leaderboard_Score_lessThan",
    "CSharp_Leaderboard_Score_lessThanOrEqual", "CSharp_Leaderboard_Score_notEqual",
    "CSharp_Leaderboard_Score_setPoints", "CSharp_Leaderboard_Score_setProperty",
    "CSharp_Leaderboard_Score_toJson", "CSharp_Leaderboard_fetchScore", "CSharp_Leaderboard_fetchScores",
    "CSharp_Leaderboard_fetchTopScores", "CSharp_Leaderboard_matchmake", "CSharp_Leaderboard_submitScore",
    "CSharp_Leaderboard_submitScores", "CSharp_delete_Leaderboard", "CSharp_delete_Leaderboard_Result",
    "CSharp_delete_Leaderboard_Score", "CSharp_new_Leaderboard_Result__SWIG_0",
    "CSharp_new_Leaderboard_Result__SWIG_1", "CSharp_new_Leaderboard_Result__SWIG_2",
    "CSharp_new_Leaderboard_Score__SWIG_0", "CSharp_new_Leaderboard_Score__SWIG_1",
    "CSharp_new_Leaderboard_Score__SWIG_2", "CSharp_new_Leaderboard_Score__SWIG_3",
    "CSharp_Mailbox_deleteMessage", "CSharp_Mailbox_getMessages", "CSharp_Mailbox_getState",
    "CSharp_Mailbox_sendMessage", "CSharp_Mailbox_setMessagesReceivedCallback",
    "CSharp_Mailbox_setStateChangedCallback", "CSharp_Mailbox_startPolling", "CSharp_Mailbox_stopPolling",
    "CSharp_Mailbox_update", "CSharp_delete_Mailbox",
    "CSharp_Message_getClass", "CSharp_Message_getContent", "CSharp_Message_getCursor",
    "CSharp_Message_getFrom", "CSharp_Message_getId", "CSharp_Message_getMetadata",
    "CSharp_Message_getMetadataValue", "CSharp_Message_getSender", "CSharp_Message_getTimestamp",
    "CSharp_Message_setId", "CSharp_delete_Message", "CSharp_new_Message__SWIG_0", "CSharp_new_Message__SWIG_1",
    "CSharp_new_Message__SWIG_2", "CSharp_new_Message__SWIG_3",
    "CSharp_Messaging_ActorHandle_getActorType", "CSharp_Messaging_ActorHandle_getId",
    "CSharp_Messaging_ActorHandle_setId", "CSharp_Messaging_ActorInfo_getEntitySize",
    "CSharp_Messaging_ActorInfo_getMetadata", "CSharp_Messaging_ActorInfo_getOwnerAccountId",
    "CSharp_Messaging_ActorInfo_getPermissions", "CSharp_Messaging_ActorInfo_getProperties",
    "CSharp_Messaging_ActorInfo_getRelations", "CSharp_Messaging_ActorPermissions_getPermissions",
    "CSharp_Messaging_ActorPermissions_removePermission", "CSharp_Messaging_ActorPermissions_setPermission",
    "CSharp_Messaging_FetchRequest_getActor", "CSharp_Messaging_FetchRequest_getAmount",
    "CSharp_Messaging_FetchRequest_getCursor", "CSharp_Messaging_FetchRequest_getDirection",
    "CSharp_Messaging_FetchResponse_getActor", "CSharp_Messaging_FetchResponse_getCursor",
    "CSharp_Messaging_FetchResponse_getMessages", "CSharp_Messaging_ask__SWIG_0",
    "CSharp_Messaging_ask__SWIG_1", "CSharp_Messaging_ask__SWIG_2", "CSharp_Messaging_ask__SWIG_3",
    "CSharp_Messaging_ask__SWIG_4", "CSharp_Messaging_ask__SWIG_5", "CSharp_Messaging_ask__SWIG_6",
    "CSharp_Messaging_ask__SWIG_7", "CSharp_Messaging_createActor__SWIG_0",
    "CSharp_Messaging_createActor__SWIG_1", "CSharp_Messaging_createActor__SWIG_2",
    "CSharp_Messaging_createActor__SWIG_3", "CSharp_Messaging_createActor__SWIG_4",
    "CSharp_Messaging_createActor__SWIG_5", "CSharp_Messaging_deleteActor__SWIG_0",
    "CSharp_Messaging_deleteActor__SWIG_1", "CSharp_Messaging_deleteActor__SWIG_2",
    "CSharp_Messaging_deleteMessage__SWIG_0", "CSharp_Messaging_deleteMessage__SWIG_1",
    "CSharp_Messaging_deleteMessage__SWIG_2", "CSharp_Messaging_fetchMany__SWIG_0",
    "CSharp_Messaging_fetchMany__SWIG_1", "CSharp_Messaging_fetchMany__SWIG_2",
    "CSharp_Messaging_fetch__SWIG_0", "CSharp_Messaging_fetch__SWIG_1", "CSharp_Messaging_fetch__SWIG_2",
    "CSharp_Messaging_getServiceName", "CSharp_Messaging_modifyActorPermissions__SWIG_0",
    "CSharp_Messaging_modifyActorPermissions__SWIG_1", "CSharp_Messaging_modifyActorPermissions__SWIG_2",
    "CSharp_Messaging_queryActor__SWIG_0", "CSharp_Messaging_queryActor__SWIG_1",
    "CSharp_Messaging_queryActor__SWIG_2", "CSharp_Messaging_tell__SWIG_0", "CSharp_Messaging_tell__SWIG_1",
    "CSharp_Messaging_tell__SWIG_2", "CSharp_Messaging_tell__SWIG_3", "CSharp_Messaging_tell__SWIG_4",
    "CSharp_Messaging_tell__SWIG_5", "CSharp_delete_Messaging", "CSharp_delete_Messaging_ActorHandle",
    "CSharp_delete_Messaging_ActorInfo", "CSharp_delete_Messaging_ActorPermissions",
    "CSharp_delete_Messaging_FetchRequest", "CSharp_delete_Messaging_FetchResponse",
    "CSharp_new_Messaging_ActorHandle__SWIG_0", "CSharp_new_Messaging_ActorHandle__SWIG_1",
    "CSharp_new_Messaging_ActorHandle__SWIG_2", "CSharp_new_Messaging_ActorHandle__SWIG_3",
    "CSharp_new_Messaging_ActorInfo__SWIG_0", "CSharp_new_Messaging_ActorInfo__SWIG_1",
    "CSharp_new_Messaging_ActorInfo__SWIG_2", "CSharp_new_Messaging_ActorPermissions__SWIG_0",
    "CSharp_new_Messaging_ActorPermissions__SWIG_1", "CSharp_new_Messaging_FetchRequest",
    "CSharp_new_Messaging_FetchResponse",
    "CSharp_NetworkTime_getTime", "CSharp_NetworkTime_isSynchronized", "CSharp_NetworkTime_synchronize",
    "CSharp_delete_NetworkTime",
    "CSharp_Notifications_ServiceInfo_content_get", "CSharp_Notifications_ServiceInfo_content_set",
    "CSharp_Notifications_ServiceInfo_id_get", "CSharp_Notifications_ServiceInfo_id_set",
    "CSharp_Notifications_getMessageToken", "CSharp_Notifications_registerDevice",
    "CSharp_Notifications_serviceIdFromRemoteNotification",
    "CSharp_Notifications_serviceInfoFromRemoteNotification", "CSharp_Notifications_unregisterDevice",
    "CSharp_delete_Notifications", "CSharp_delete_Notifications_ServiceInfo",
    "CSharp_new_Notifications_ServiceInfo",
    "CSharp_OfflineMatchmaker_getAttributes", "CSharp_OfflineMatchmaker_matchUsers__SWIG_0",
    "CSharp_OfflineMatchmaker_matchUsers__SWIG_1", "CSharp_OfflineMatchmaker_setAttributes",
    "CSharp_delete_OfflineMatchmaker",
    "CSharp_OnlineMatchmaker_Response_code_get", "CSharp_OnlineMatchmaker_Response_code_set",
    "CSharp_OnlineMatchmaker_Response_message_get", "CSharp_OnlineMatchmaker_Response_message_set",
    "CSharp_OnlineMatchmaker_fetchLobbies", "CSharp_OnlineMatchmaker_joinLobby",
    "CSharp_OnlineMatchmaker_leaveLobby", "CSharp_delete_OnlineMatchmaker",
    "CSharp_delete_OnlineMatchmaker_Response", "CSharp_new_OnlineMatchmaker_Response",
    "CSharp_Payment_Balance_getAmount", "CSharp_Payment_Balance_getCurrency",
    "CSharp_Payment_Info_getProductId", "CSharp_Payment_Info_getPurchaseId", "CSharp_Payment_Info_getReceiptId",
    "CSharp_Payment_Info_getStatus", "CSharp_Payment_Info_getTransactionId", "CSharp_Payment_Info_getVoucherId",
    "CSharp_Payment_Info_statusToString", "CSharp_Payment_Product_getClientData",
    "CSharp_Payment_Product_getClientDataJson", "CSharp_Payment_Product_getCountryCode",
    "CSharp_Payment_Product_getCurrencyCode", "CSharp_Payment_Product_getDescription",
    "CSharp_Payment_Product_getLocalizedPrice", "CSharp_Payment_Product_getName",
    "CSharp_Payment_Product_getProductId", "CSharp_Payment_Product_getProductToken",
    "CSharp_Payment_Product_getProviderData", "CSharp_Payment_Product_getProviderDataJson",
    "CSharp_Payment_Product_getReferenceName", "CSharp_Payment_Product_getReferencePrice",
    "CSharp_Payment_Product_getStoreProductId", "CSharp_Payment_Product_getType",
    "CSharp_Payment_Product_getUnformattedPrice", "CSharp_Payment_Product_setProviderInfo__SWIG_0",
    "CSharp_Payment_Product_setProviderInfo__SWIG_1", "CSharp_Payment_Product_setProviderInfo__SWIG_2",
    "CSharp_Payment_Product_setProviderInfo__SWIG_3", "CSharp_Payment_Product_toJson",
    "CSharp_Payment_Product_typeToString", "CSharp_Payment_Voucher_getClientData",
    "CSharp_Payment_Voucher_getClientDataJson", "CSharp_Payment_Voucher_getId",
    "CSharp_Payment_Voucher_getProductId", "CSharp_Payment_Voucher_getSourceId",
    "CSharp_Payment_Voucher_getSourceType", "CSharp_Payment_Voucher_isConsumable",
    "CSharp_Payment_Voucher_sourceTypeToString", "CSharp_Payment_buy__SWIG_0", "CSharp_Payment_buy__SWIG_1",
    "CSharp_Payment_buy__SWIG_2", "CSharp_Payment_buy__SWIG_3", "CSharp_Payment_canMakePayments",
    "CSharp_Payment_consume__SWIG_0", "CSharp_Payment_consume__SWIG_1", "CSharp_Payment_consume__SWIG_2",
    "CSharp_Payment_deliverRewardRule__SWIG_0", "CSharp_Payment_deliverRewardRule__SWIG_1",
    "CSharp_Payment_deliverRewardRule__SWIG_2", "CSharp_Payment_fetchWallet__SWIG_0",
    "CSharp_Payment_fetchWallet__SWIG_1", "CSharp_Payment_fetchWallet__SWIG_2",
    "CSharp_Payment_getAvailableLimit", "CSharp_Payment_getBalances",
    "CSharp_Payment_getCachedProducts__SWIG_0", "CSharp_Payment_getCachedProducts__SWIG_1",
    "CSharp_Payment_getCapabilities", "CSharp_Payment_getProducts", "CSharp_Payment_getProviderName",
    "CSharp_Payment_getProviders", "CSharp_Payment_getRewardProducts", "CSharp_Payment_getVouchers",
    "CSharp_Payment_initialize", "CSharp_Payment_isInitialized", "CSharp_Payment_isSupported",
    "CSharp_Payment_move__SWIG_0", "CSharp_Payment_move__SWIG_1", "CSharp_Payment_move__SWIG_2",
    "CSharp_Payment_redeem", "CSharp_Payment_reloadCatalog__SWIG_0", "CSharp_Payment_reloadCatalog__SWIG_1",
    "CSharp_Payment_reloadCatalog__SWIG_2", "CSharp_Payment_reportRewardRule__SWIG_0",
    "CSharp_Payment_reportRewardRule__SWIG_1", "CSharp_Payment_reportRewardRule__SWIG_2",
    "CSharp_Payment_restore__SWIG_0", "CSharp_Payment_restore__SWIG_1", "CSharp_Payment_restore__SWIG_2",
    "CSharp_Payment_restore__SWIG_3", "CSharp_Payment_sendToAnotherAccount__SWIG_0",
    "CSharp_Payment_sendToAnotherAccount__SWIG_1", "CSharp_Payment_sendToAnotherAccount__SWIG_2",
    "CSharp_Payment_verifyRewardCode", "CSharp_Payment_verifyRewardRule", "CSharp_delete_Payment",
    "CSharp_delete_Payment_Balance", "CSharp_delete_Payment_Info", "CSharp_delete_Payment_Product",
    "CSharp_delete_Payment_Voucher", "CSharp_new_Payment_Product__SWIG_0", "CSharp_new_Payment_Product__SWIG_1",
    "CSharp_RETURN_CODE_UNDEFINED_get",
    "CSharp_SERVICE_FACEBOOK_get", "CSharp_SERVICE_KAKAOTALK_get", "CSharp_SERVICE_OTHERS_get",
    "CSharp_SERVICE_PLATFORM_get", "CSharp_SERVICE_TWITTER_get", "CSharp_SERVICE_WEIBO_get",
    "CSharp_ServiceAds_SWIGUpcast", "CSharp_ServiceAds_callLinkHandler",
    "CSharp_ServiceAds_callLinkHandlerSwigExplicitServiceAds", "CSharp_ServiceAds_callRendererCallback",
    "CSharp_ServiceAds_callRendererCallbackSwigExplicitServiceAds", "CSharp_ServiceAds_callRewardCallback",
    "CSharp_ServiceAds_callRewardCallbackSwigExplicitServiceAds", "CSharp_ServiceAds_callSizeCallback",
    "CSharp_ServiceAds_callSizeCallbackSwigExplicitServiceAds", "CSharp_ServiceAds_callStateCallback",
    "CSharp_ServiceAds_callStateCallbackSwigExplicitServiceAds", "CSharp_ServiceAds_director_connect",
    "CSharp_ServiceAds_release", "CSharp_ServiceAds_retain",
    "CSharp_ServiceAnalytics_SWIGUpcast", "CSharp_ServiceAnalytics_release", "CSharp_ServiceAnalytics_retain",
    "CSharp_ServiceAppTrack_SWIGUpcast", "CSharp_ServiceAppTrack_release", "CSharp_ServiceAppTrack_retain",
    "CSharp_ServiceAssets_SWIGUpcast", "CSharp_ServiceAssets_callErrorCallback",
    "CSharp_ServiceAssets_callErrorCallbackSwigExplicitServiceAssets", "CSharp_ServiceAssets_callInfoCallback",
    "CSharp_ServiceAssets_callInfoCallbackSwigExplicitServiceAssets", "CSharp_ServiceAssets_callLoadedCallback",
    "CSharp_ServiceAssets_callLoadedCallbackSwigExplicitServiceAssets",
    "CSharp_ServiceAssets_callProgressCallback",
    "CSharp_ServiceAssets_callProgressCallbackSwigExplicitServiceAssets",
    "CSharp_ServiceAssets_director_connect", "CSharp_ServiceAssets_release", "CSharp_ServiceAssets_retain",
    "CSharp_ServiceFriends_SWIGUpcast", "CSharp_ServiceFriends_callConnectErrorCallback",
    "CSharp_ServiceFriends_callConnectErrorCallbackSwigExplicitServiceFriends",
    "CSharp_ServiceFriends_callConnectSuccessCallback",
    "CSharp_ServiceFriends_callConnectSuccessCallbackSwigExplicitServiceFriends",
    "CSharp_ServiceFriends_callDisconnectErrorCallback",
    "CSharp_ServiceFriends_callDisconnectErrorCallbackSwigExplicitServiceFriends",
    "CSharp_ServiceFriends_callDisconnectSuccessCallback",
    "CSharp_ServiceFriends_callDisconnectSuccessCallbackSwigExplicitServiceFriends",
    "CSharp_ServiceFriends_callGetFriendsErrorCallback",
    "CSharp_ServiceFriends_callGetFriendsErrorCallbackSwigExplicitServiceFriends",
    "CSharp_ServiceFriends_callGetFriendsSuccessCallback",
    "CSharp_ServiceFriends_callGetFriendsSuccessCallbackSwigExplicitServiceFriends",
    "CSharp_ServiceFriends_callIsConnectedErrorCallback",
    "CSharp_ServiceFriends_callIsConnectedErrorCallbackSwigExplicitServiceFriends",
    "CSharp_ServiceFriends_callIsConnectedSuccessCallback",
    "CSharp_ServiceFriends_callIsConnectedSuccessCallbackSwigExplicitServiceFriends",
    "CSharp_ServiceFriends_director_connect", "CSharp_ServiceFriends_release", "CSharp_ServiceFriends_retain",
    "CSharp_ServiceFriendsCache_SWIGUpcast", "CSharp_ServiceFriendsCache_callUpdatedCallback",
    "CSharp_ServiceFriendsCache_callUpdatedCallbackSwigExplicitServiceFriendsCache",
    "CSharp_ServiceFriendsCache_director_connect", "CSharp_ServiceFriendsCache_release",
    "CSharp_ServiceFriendsCache_retain",
    "CSharp_ServiceIdentity_SWIGUpcast", "CSharp_ServiceIdentity_callAccessTokenCallback",
    "CSharp_ServiceIdentity_callAccessTokenCallbackSwigExplicitServiceIdentity",
    "CSharp_ServiceIdentity_callAccessTokenErrorCallback",
    "CSharp_ServiceIdentity_callAccessTokenErrorCallbackSwigExplicitServiceIdentity",
    "CSharp_ServiceIdentity_callLoginCallback",
    "CSharp_ServiceIdentity_callLoginCallbackSwigExplicitServiceIdentity",
    "CSharp_ServiceIdentity_callLoginErrorCallback",
    "CSharp_ServiceIdentity_callLoginErrorCallbackSwigExplicitServiceIdentity",
    "CSharp_ServiceIdentity_callNickNameErrorCallback",
    "CSharp_ServiceIdentity_callNickNameErrorCallbackSwigExplicitServiceIdentity",
    "CSharp_ServiceIdentity_callNickNameValidationCallback",
    "CSharp_ServiceIdentity_callNickNameValidationCallbackSwigExplicitServiceIdentity",
    "CSharp_ServiceIdentity_callUnregisterCallback",
    "CSharp_ServiceIdentity_callUnregisterCallbackSwigExplicitServiceIdentity",
    "CSharp_ServiceIdentity_callUnregisterErrorCallback",
    "CSharp_ServiceIdentity_callUnregisterErrorCallbackSwigExplicitServiceIdentity",
    "CSharp_ServiceIdentity_callUserProfilesCallback",
    "CSharp_ServiceIdentity_callUserProfilesCallbackSwigExplicitServiceIdentity",
    "CSharp_ServiceIdentity_callUserProfilesErrorCallback",
    "CSharp_ServiceIdentity_callUserProfilesErrorCallbackSwigExplicitServiceIdentity",
    "CSharp_ServiceIdentity_director_connect", "CSharp_ServiceIdentity_release",
    "CSharp_ServiceIdentity_retain",
    "CSharp_ServiceLeaderboard_SWIGUpcast", "CSharp_ServiceLeaderboard_callErrorCallback",
    "CSharp_ServiceLeaderboard_callErrorCallbackSwigExplicitServiceLeaderboard",
    "CSharp_ServiceLeaderboard_callResultCallback",
    "CSharp_ServiceLeaderboard_callResultCallbackSwigExplicitServiceLeaderboard",
    "CSharp_ServiceLeaderboard_callResultsCallback",
    "CSharp_ServiceLeaderboard_callResultsCallbackSwigExplicitServiceLeaderboard",
    "CSharp_ServiceLeaderboard_callSuccessCallback",
    "CSharp_ServiceLeaderboard_callSuccessCallbackSwigExplicitServiceLeaderboard",
    "CSharp_ServiceLeaderboard_director_connect", "CSharp_ServiceLeaderboard_release",
    "CSharp_ServiceLeaderboard_retain",
    "CSharp_ServiceMailbox_SWIGUpcast", "CSharp_ServiceMailbox_callSendErrorCallback",
    "CSharp_ServiceMailbox_callSendErrorCallbackSwigExplicitServiceMailbox",
    "CSharp_ServiceMailbox_director_connect", "CSharp_ServiceMailbox_release",
    "CSharp_ServiceManager_getAds", "CSharp_ServiceManager_getAnalytics", "CSharp_ServiceManager_getAppTrack",
    "CSharp_ServiceManager_getAssets", "CSharp_ServiceManager_getFriends",
    "CSharp_ServiceManager_getFriendsCache", "CSharp_ServiceManager_getIdentity",
    "CSharp_ServiceManager_getLeaderboard", "CSharp_ServiceManager_getMailbox",
    "CSharp_ServiceManager_getMessaging__SWIG_0", "CSharp_ServiceManager_getMessaging__SWIG_1",
    "CSharp_ServiceManager_getNetworkTime", "CSharp_ServiceManager_getNotifications",
    "CSharp_ServiceManager_getOfflineMatchmaker", "CSharp_ServiceManager_getOnlineMatchmaker",
    "CSharp_ServiceManager_getPayment__SWIG_0", "CSharp_ServiceManager_getPayment__SWIG_1",
    "CSharp_ServiceManager_getPayment__SWIG_2", "CSharp_ServiceManager_getPayment__SWIG_3",
    "CSharp_ServiceManager_getPayment__SWIG_4", "CSharp_ServiceManager_getPayment__SWIG_5",
    "CSharp_ServiceManager_getPayment__SWIG_6", "CSharp_ServiceManager_getPayment__SWIG_7",
    "CSharp_ServiceManager_getPayment__SWIG_8", "CSharp_ServiceManager_getPayment__SWIG_9",
    "CSharp_ServiceManager_getStorage__SWIG_0", "CSharp_ServiceManager_getStorage__SWIG_1",
    "CSharp_ServiceManager_getTime", "CSharp_delete_ServiceManager", "CSharp_new_ServiceManager",
    "CSharp_ServiceMessaging_SWIGUpcast", "CSharp_ServiceMessaging_callMessageListCallback",
    "CSharp_ServiceMessaging_release",
    "CSharp_ServiceNetworkTime_SWIGUpcast",
    "CSharp_ServiceNotifications_SWIGUpcast",
    "CSharp_ServiceNotifications_callErrorCallbackSwigExplicitServiceNotifications",
    "CSharp_ServiceNotifications_release",
    "CSharp_ServiceOfflineMatchmaker_SWIGUpcast", "CSharp_ServiceOfflineMatchmaker_callGetAttributesCallback",
    "CSharp_ServiceOfflineMatchmaker_callGetAttributesCallbackSwigExplicitServiceOfflineMatchmaker",
    "CSharp_ServiceOfflineMatchmaker_callMatchUsersCallback",
    "CSharp_ServiceOfflineMatchmaker_callMatchUsersCallbackSwigExplicitServiceOfflineMatchmaker",
    "CSharp_ServiceOfflineMatchmaker_callSetAttributesCallback",
    "CSharp_ServiceOfflineMatchmaker_callSetAttributesCallbackSwigExplicitServiceOfflineMatchmaker",
    "CSharp_ServiceOfflineMatchmaker_director_connect", "CSharp_ServiceOfflineMatchmaker_release",
    "CSharp_ServiceOfflineMatchmaker_retain",
    "CSharp_ServiceOnlineMatchmaker_SWIGUpcast", "CSharp_ServiceOnlineMatchmaker_callFetchLobbiesCallback",
    "CSharp_ServiceOnlineMatchmaker_callFetchLobbiesCallbackSwigExplicitServiceOnlineMatchmaker",
    "CSharp_ServiceOnlineMatchmaker_callJoinLobbyCallback",
    "CSharp_ServiceOnlineMatchmaker_callJoinLobbyCallbackSwigExplicitServiceOnlineMatchmaker",
    "CSharp_ServiceOnlineMatchmaker_callLeaveLobbyCallback",
    "CSharp_ServiceOnlineMatchmaker_callLeaveLobbyCallbackSwigExplicitServiceOnlineMatchmaker",
    "CSharp_ServiceOnlineMatchmaker_director_connect", "CSharp_ServiceOnlineMatchmaker_release",
    "CSharp_ServiceOnlineMatchmaker_retain",
    "CSharp_ServicePayment_SWIGUpcast", "CSharp_ServicePayment_callConsumeSuccessCallback",
    "CSharp_ServicePayment_callConsumeSuccessCallbackSwigExplicitServicePayment",
    "CSharp_ServicePayment_callErrorCallback",
    "CSharp_ServicePayment_callErrorCallbackSwigExplicitServicePayment",
    "CSharp_ServicePayment_callPurchaseStatusCallback", "CSharp_ServicePayment_callRedeemSuccessCallback",
    "CSharp_ServicePayment_callStringCallback",
    "CSharp_ServicePayment_callStringCallbackSwigExplicitServicePayment",
    "CSharp_ServicePayment_director_connect", "CSharp_ServicePayment_release", "CSharp_ServicePayment_retain",
    "CSharp_ServiceStorage_SWIGUpcast",
    "CSharp_ServiceStorage_callResolveConflictCallbackSwigExplicitServiceStorage",
    "CSharp_ServiceTime_SWIGUpcast",
    "CSharp_Social_GetFriendsResponse_SWIGUpcast", "CSharp_Social_GetUserProfileResponse_SWIGUpcast",
    "CSharp_Social_GetUserProfileResponse_user_get", "CSharp_Social_SharingResponse_SWIGUpcast",
    "CSharp_Social_User_toString", "CSharp_Social_User_userId_get", "CSharp_Social_User_userId_set",
    "CSharp_Social_Response_code_get", "CSharp_Social_Response_code_set",
    "CSharp_Social_SharingRequest_imageURL_get", "CSharp_Social_SharingRequest_twitterMentions_set",
    "CSharp_Social_SharingRequest_weiboMentions_get",
    // The native layer's names of the same fields.
    "CSharp_Social_Response_result_get", "CSharp_Social_Response_result_set",
    "CSharp_Social_SharingRequest_imageUrl_get", "CSharp_Social_SharingRequest_imageUrl_set",
    "CSharp_Social_SharingRequest_twitterMention_get", "CSharp_Social_SharingRequest_twitterMention_set",
    "CSharp_Social_SharingRequest_weiboMention_get", "CSharp_Social_SharingRequest_weiboMention_set", "CSharp_Social_serviceToString", "CSharp_Social_stringToService",
    "CSharp_Social_callGetFriendsCallback", "CSharp_Social_callGetFriendsCallbackSwigExplicitSocial",
    "CSharp_Social_callGetUserProfileCallback", "CSharp_Social_callGetUserProfileCallbackSwigExplicitSocial",
    "CSharp_Social_callLoginCallback", "CSharp_Social_callLoginCallbackSwigExplicitSocial",
    "CSharp_Social_callResponseCallback", "CSharp_Social_callResponseCallbackSwigExplicitSocial",
    "CSharp_Social_callSharingCallback", "CSharp_Social_callSharingCallbackSwigExplicitSocial",
    "CSharp_Social_callSharingResponsesCallback",
    "CSharp_Social_callSharingResponsesCallbackSwigExplicitSocial", "CSharp_Social_callVoidCallback",
    "CSharp_Social_callVoidCallbackSwigExplicitSocial", "CSharp_Social_configure",
    "CSharp_Social_director_connect", "CSharp_Social_getFriends", "CSharp_Social_getInstance",
    "CSharp_Social_getNumOfServices", "CSharp_Social_getServices", "CSharp_Social_getSocialNetworkParameters",
    "CSharp_Social_getUserProfile", "CSharp_Social_isLoggedIn", "CSharp_Social_login", "CSharp_Social_logout",
    "CSharp_Social_onActivate", "CSharp_Social_onOpenUrl__SWIG_0", "CSharp_Social_onOpenUrl__SWIG_1",
    "CSharp_Social_sendAppInviteRequest", "CSharp_Social_sendAppRequest", "CSharp_Social_serviceToString",
    "CSharp_Social_setClientSecret", "CSharp_Social_setSocialNetworkParameters", "CSharp_Social_share",
    "CSharp_Social_stringToService", "CSharp_Social_unregister", "CSharp_delete_Social",
    "CSharp_delete_Social_User", "CSharp_new_Social_User",
    "CSharp_Storage_get", "CSharp_Storage_getFromAccounts", "CSharp_Storage_set__SWIG_0",
    "CSharp_Storage_set__SWIG_1", "CSharp_Storage_set__SWIG_2", "CSharp_Storage_set__SWIG_3",
    "CSharp_delete_Storage",
    "CSharp_TestDevice_callBoolCallback", "CSharp_TestDevice_callBoolCallbackSwigExplicitTestDevice",
    "CSharp_TestDevice_director_connect", "CSharp_TestDevice_getShortDeviceId", "CSharp_TestDevice_log",
    "CSharp_TestDevice_registerDevice", "CSharp_TestDevice_unregisterDevice", "CSharp_delete_TestDevice",
    "CSharp_new_TestDevice",
    "CSharp_Time_get", "CSharp_delete_Time",
    "CSharp_User_AvatarAsset_dimension_get", "CSharp_User_AvatarAsset_dimension_set",
    "CSharp_User_AvatarAsset_hash_get", "CSharp_User_AvatarAsset_hash_set", "CSharp_User_AvatarAsset_id_get",
    "CSharp_User_AvatarAsset_id_set", "CSharp_User_AvatarAsset_size_get", "CSharp_User_AvatarAsset_size_set",
    "CSharp_User_AvatarAsset_url_get", "CSharp_User_AvatarAsset_url_set",
    "CSharp_User_SocialNetworkProfile_avatarUrl_get", "CSharp_User_SocialNetworkProfile_avatarUrl_set",
    "CSharp_User_SocialNetworkProfile_name_get", "CSharp_User_SocialNetworkProfile_name_set",
    "CSharp_User_SocialNetworkProfile_socialNetwork_get", "CSharp_User_SocialNetworkProfile_socialNetwork_set",
    "CSharp_User_SocialNetworkProfile_toString", "CSharp_User_SocialNetworkProfile_uid_get",
    "CSharp_User_SocialNetworkProfile_uid_set", "CSharp_User_getAccountId", "CSharp_User_getAvatarAssets",
    "CSharp_User_getAvatarUrl", "CSharp_User_getName", "CSharp_User_getSocialNetworkProfiles",
    "CSharp_User_setAvatarAssets", "CSharp_User_toString", "CSharp_User_describe",
    "CSharp_User_SocialNetworkProfile_describe", "CSharp_delete_User",
    "CSharp_delete_User_AvatarAsset", "CSharp_delete_User_SocialNetworkProfile", "CSharp_new_User_AvatarAsset",
    "CSharp_new_User_SocialNetworkProfile",
    "CSharp_UserProfile_birthdayKey_get", "CSharp_UserProfile_firstNameKey_get",
    "CSharp_UserProfile_getAccountId", "CSharp_UserProfile_getAvatarAssets", "CSharp_UserProfile_getAvatarPath",
    "CSharp_UserProfile_getEmail", "CSharp_UserProfile_getFacebookData", "CSharp_UserProfile_getNickName",
    "CSharp_UserProfile_getPersonalData", "CSharp_UserProfile_getPersonalDataMap",
    "CSharp_UserProfile_getPhoneNumberData", "CSharp_UserProfile_getPublicAccountId",
    "CSharp_UserProfile_getSocialNetworkProfile", "CSharp_UserProfile_getSocialNetworkProfiles",
    "CSharp_UserProfile_lastNameKey_get", "CSharp_UserProfile_setAvatarPath",
    "CSharp_UserProfile_setPersonalData", "CSharp_UserProfile_setPhoneNumberData", "CSharp_delete_UserProfile",
    // The managed profile's own names for the same members.
    "CSharp_UserProfile_FIRST_NAME_get", "CSharp_UserProfile_LAST_NAME_get", "CSharp_UserProfile_BIRTHDAY_get",
    "CSharp_UserProfile_getAttribute", "CSharp_UserProfile_setAttribute", "CSharp_UserProfile_getAttributes",
    "CSharp_UserProfile_getPhoneNumberAttributes", "CSharp_UserProfile_setPhoneNumberAttribute",
    "CSharp_UserProfile_getFacebookAttributes", "CSharp_UserProfile_getAvatarUrl", "CSharp_UserProfile_setAvatarUrl",
    "CSharp_Variant_getBool", "CSharp_Variant_getDouble", "CSharp_Variant_getInteger",
    "CSharp_Variant_getString", "CSharp_Variant_getType", "CSharp_delete_Variant", "CSharp_new_Variant__SWIG_0",
    "CSharp_Variant_asString", "CSharp_Variant_asInt64", "CSharp_Variant_asDouble", "CSharp_Variant_asBool",
    "CSharp_new_Variant__SWIG_1", "CSharp_new_Variant__SWIG_2", "CSharp_new_Variant__SWIG_3",
    "CSharp_new_Variant__SWIG_4", "CSharp_new_Variant__SWIG_5",
};

// Runs the pattern over the whole file and keeps the first capture group of each match, so a
// pattern passed in must have a group 1. The result is a set: repeats collapse and the order of
// the file is lost, which is why tests about positions use InOrder instead. A path that cannot be
// opened gives empty text and so an empty set, not an error.
std::set<std::string> Matches(const char* path, const std::regex& pattern)
{
    std::ifstream in(path);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration. The text must be a named string that lives as long as the loop,
    // because the regex iterator and its matches hold positions in it and no copy.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> found;
    // A default-constructed sregex_iterator is the end value. Matches do not overlap: each search
    // goes on where the last match stopped, which for the patterns used here is just after an
    // opening or closing character of a declaration, so the next declaration is still whole.
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.insert((*it)[1].str());
    return found;
}

// Works in one direction. A name in kEntryPoints that is absent from the header or from the stub
// class fails, while a generated entry point that the list does not name makes no difference here.
// Positions play no part either; the tests further down fix the order of the stubs, of the
// services and of the classes.
TEST(EntryPointListTest, EveryEntryPointIsGeneratedWithItsStub)
{
    // The name has to be followed directly by an opening parenthesis, so a bare mention of it is
    // not taken. From "CSharp_Ads_show(" the group keeps "CSharp_Ads_show". Because the name is
    // read up to the parenthesis, "CSharp_Ads_trackEvent__SWIG_0(" counts under its full name and
    // does not satisfy a search for "CSharp_Ads_trackEvent".
    const std::set<std::string> declared = Matches(ZZ_BML_ENTRY_POINTS, std::regex(R"(\b(CSharp_\w+)\()"));
    // Between static and the name neither a semicolon nor a parenthesis may stand, which keeps a
    // match inside one declaration and ends it at the first parenthesis. The word boundary makes
    // the group take the whole identifier: without it the greedy part in front would swallow all
    // but the last letter. "static void Ads_show(" thus gives "Ads_show".
    const std::set<std::string> stubs = Matches(ZZ_BML_PROXIES, std::regex(R"(static [^;(]*\b(\w+)\()"));
    // Ends the test with the path in the message when the header yields too few names, as a wrong
    // path would. Without it, the loop below would report the names of the list one after another
    // and hide the real cause.
    ASSERT_GT(declared.size(), 100u) << ZZ_BML_ENTRY_POINTS;
    // A name that occurs twice in the list is just looked up twice. The checks inside are not
    // fatal, so one run reports each name that is absent and not only the first.
    for (const char* name : kEntryPoints)
    {
        EXPECT_TRUE(declared.count(name)) << name << " is not generated";
        // "CSharp_" has seven characters, so substr(7) turns "CSharp_Ads_show" into "Ads_show",
        // the form in which the stub class names it. Entries of the list must carry the prefix: an
        // entry without it would lose its own first seven letters, and one shorter than seven
        // characters would make substr throw.
        EXPECT_TRUE(stubs.count(std::string(name).substr(7))) << name << " has no stub";
    }
}

// The declared entry points in their order.
std::vector<std::string> InOrder(const char* path)
{
    // Reads the file as Matches does but collects into a vector, which keeps both the order and
    // any repeats. A name followed by a parenthesis in two places of the header would take two
    // positions and push the later ones back by one, so the tests that compare neighbours and
    // indices rely on each entry point being written that way once.
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same pattern as the one the presence tests pass to Matches. The two have to change
    // together, or the tests would disagree about which names count as declared.
    const std::regex pattern(R"(\b(CSharp_\w+)\()");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

// The stub class: the runtime's registration hooks first, then one stub per entry point in the
// entry points' own order, each bearing its entry point's name without "CSharp_".
TEST(EntryPointListTest, StubsStandInTheOrderOfTheirEntryPoints)
{
    // The file is read here directly and not through Matches, since this test has to confine the
    // search to one struct and needs the stubs in their order.
    std::ifstream in(ZZ_BML_PROXIES);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The line break and the brace belong to the text searched for, so a forward declaration or a
    // mere mention of the struct is passed over. It also means that the generated file has to
    // place the opening brace at the start of the next line.
    const std::size_t begin = text.find("struct BmlPINVOKE\n{");
    ASSERT_NE(begin, std::string::npos) << ZZ_BML_PROXIES;
    // Searches onward from the struct's beginning for a closing brace at the very start of a line.
    // An inner block that is indented cannot end the body early, because its brace has spaces
    // before it.
    const std::size_t end = text.find("\n};", begin);
    // Fatal on purpose: with npos as the end, the length computed for substr would be enormous and
    // the body would run on to the end of the file, taking in whatever follows the struct.
    ASSERT_NE(end, std::string::npos);
    const std::string body = text.substr(begin, end - begin);
    // Stricter than the stub pattern of the first test: a line break and some indentation must
    // come before static, so only declarations that begin their own line are taken. The break is
    // part of the match, and as each match ends at the parenthesis, the break before the next stub
    // is still there to be found.
    const std::regex stub(R"(\n\s+static [^;(]*\b(\w+)\()");
    std::vector<std::string> stubs;
    // The end iterator is called last here because end already names the position of the struct's
    // closing brace.
    for (std::sregex_iterator it(body.begin(), body.end(), stub), last; it != last; ++it)
        stubs.push_back((*it)[1].str());
    // The fourth hook takes back the report of a managed answer a director refused.
    const std::vector<std::string> hooks = {"SWIGRegisterExceptionCallbacks_Bml",
                                            "SWIGRegisterExceptionArgumentCallbacks_Bml",
                                            "SWIGRegisterStringCallback_Bml",
                                            "SWIGRegisterPendingReportCallback_Bml"};
    // Demands at least six names, the four hooks and two stubs or more. The next line depends on
    // it, since it copies the first four elements without testing the length.
    ASSERT_GT(stubs.size(), hooks.size() + 1);
    // Compares order as well as names. The 4 is the length of hooks, and the two have to be
    // changed together when a registration hook is added or removed.
    EXPECT_EQ(std::vector<std::string>(stubs.begin(), stubs.begin() + 4), hooks);
    std::vector<std::string> entryStubs;
    for (const std::string& name : stubs)
    {
        // The hooks have no counterpart in the expected list, so they are taken out before the two
        // are compared. rfind with position 0 looks only at the start of the name, so a stub that
        // merely contains the word further on is kept. What remains has the order of the file.
        if (name.rfind("SWIGRegister", 0) != 0)
            entryStubs.push_back(name);
    }
    std::vector<std::string> expected;
    // Built from the generated header and not from kEntryPoints, so the complete sequence is
    // compared and not only the names listed by hand. An entry point "CSharp_Ads_show" at some
    // position asks for the stub "Ads_show" at that same position once the hooks are left out.
    for (const std::string& entry : InOrder(ZZ_BML_ENTRY_POINTS))
        expected.push_back(entry.substr(7));
    // Guards the header's side. The size check above speaks only of the stub class, and a header
    // that could not be read would otherwise show up merely as a difference in length.
    ASSERT_GT(expected.size(), 100u);
    // Has to be fatal and to come before std::mismatch. The form with three iterators reads from
    // expected for as long as entryStubs lasts, so a shorter expected list would be read beyond
    // its end.
    ASSERT_EQ(entryStubs.size(), expected.size());
    const auto mismatch = std::mismatch(entryStubs.begin(), entryStubs.end(), expected.begin());
    // Names the first difference only, because one stub out of place usually makes those after it
    // differ as well. The message reads through both iterators, but it is built only when the
    // check fails, and then both point at an element. The index counts from 0 and leaves out the
    // hooks: index 0 is the first stub after them.
    EXPECT_TRUE(mismatch.first == entryStubs.end())
        << "stub " << *mismatch.first << " stands where " << *mismatch.second << " is expected (index "
        << (mismatch.first - entryStubs.begin()) << ")";
}

// The managed API calls some operations by names of its own: each such entry point stands
// beside the one the native layer names, over the same operation. Both stay.
TEST(EntryPointListTest, SecondNamesStandBesideTheNamesTheyShare)
{
    // One row of the table below, with both names written without "CSharp_", which the loop adds.
    // The managed API's own name is given first in a row, although its field is called second; the
    // field first holds the native layer's name for the same operation. Both are tested in the
    // same way, so the order within a row affects only how the table and its messages read.
    struct Pair
    {
        const char* second;
        const char* first;
    };
    // A getter, a setter and each overload are separate entry points and so have rows of their
    // own: Channel_openLink takes seven, from __SWIG_0 to __SWIG_6. A name without an overload
    // suffix may be paired with one that has it, as Ads_trackEvent is with Ads_trackEvent__SWIG_0.
    // The table is not a copy of kEntryPoints, since rows such as Channel_load name entry points
    // which that list does not hold.
    const Pair pairs[] = {
        {"Identity_loginWithUI", "Identity_showLoginUI"},
        {"Identity_validateNickname", "Identity_validateNickName"},
        {"TestDevice_getDeviceName", "TestDevice_getShortDeviceId"},
        {"User_SocialNetworkProfile_describe", "User_SocialNetworkProfile_toString"},
        {"User_describe", "User_toString"},
        {"User_AvatarAsset_avatarId_set", "User_AvatarAsset_id_set"},
        {"User_AvatarAsset_avatarId_get", "User_AvatarAsset_id_get"},
        {"Social_Response_code_set", "Social_Response_result_set"},
        {"Social_Response_code_get", "Social_Response_result_get"},
        {"Social_SharingRequest_imageURL_set", "Social_SharingRequest_imageUrl_set"},
        {"Social_SharingRequest_imageURL_get", "Social_SharingRequest_imageUrl_get"},
        {"Social_SharingRequest_twitterMentions_set", "Social_SharingRequest_twitterMention_set"},
        {"Social_SharingRequest_twitterMentions_get", "Social_SharingRequest_twitterMention_get"},
        {"Social_SharingRequest_weiboMentions_set", "Social_SharingRequest_weiboMention_set"},
        {"Social_SharingRequest_weiboMentions_get", "Social_SharingRequest_weiboMention_get"},
        {"Variant_asString", "Variant_getString"},
        {"Variant_asInt64", "Variant_getInteger"},
        {"Variant_asDouble", "Variant_getDouble"},
        {"Variant_asBool", "Variant_getBool"},
        {"Ads_start", "Ads_startSession"},
        {"Ads_setCustomParams", "Ads_setCustomParameters"},
        {"Ads_setPlacementParams", "Ads_setPlacementParameters"},
        {"Ads_addOpenLinkCallback", "Ads_addLinkHandler"},
        {"Ads_setRewardResultCallback", "Ads_setRewardCallback"},
        {"Ads_trackEvent", "Ads_trackEvent__SWIG_0"},
        {"Ads_load", "Ads_refresh"},
        {"Ads_setPlacementRequestParams", "Ads_setPlacementRequestParameters"},
        {"AppTrack_Params_sdk_set", "AppTrack_Params_name_set"},
        {"AppTrack_Params_sdk_get", "AppTrack_Params_name_get"},
        {"Assets_getFilePath", "Assets_getLocalPath"},
        {"Assets_getFileHash", "Assets_getLocalHash"},
        {"Assets_fetchInfo__SWIG_0", "Assets_fetchAssetInfo__SWIG_0"},
        {"Assets_fetchInfo__SWIG_1", "Assets_fetchAssetInfo__SWIG_1"},
        {"FriendsCache_refresh", "FriendsCache_initialize"},
        {"Mailbox_setMessagesChangedCallback", "Mailbox_setMessagesReceivedCallback"},
        {"Mailbox_send", "Mailbox_sendMessage"},
        {"Mailbox_erase", "Mailbox_deleteMessage"},
        {"Mailbox_startMonitoring", "Mailbox_startPolling"},
        {"Mailbox_stopMonitoring", "Mailbox_stopPolling"},
        {"Payment_consumeVoucher__SWIG_0", "Payment_consume__SWIG_0"},
        {"Payment_consumeVoucher__SWIG_1", "Payment_consume__SWIG_1"},
        {"Payment_consumeVoucher__SWIG_2", "Payment_consume__SWIG_2"},
        {"Payment_moveWallet__SWIG_0", "Payment_move__SWIG_0"},
        {"Payment_moveWallet__SWIG_1", "Payment_move__SWIG_1"},
        {"Payment_moveWallet__SWIG_2", "Payment_move__SWIG_2"},
        {"NetworkTime_sync", "NetworkTime_synchronize"},
        {"UserProfile_FIRST_NAME_get", "UserProfile_firstNameKey_get"},
        {"UserProfile_LAST_NAME_get", "UserProfile_lastNameKey_get"},
        {"UserProfile_BIRTHDAY_get", "UserProfile_birthdayKey_get"},
        {"UserProfile_getAttribute", "UserProfile_getPersonalData"},
        {"UserProfile_setAttribute", "UserProfile_setPersonalData"},
        {"UserProfile_getAttributes", "UserProfile_getPersonalDataMap"},
        {"UserProfile_getPhoneNumberAttributes", "UserProfile_getPhoneNumberData"},
        {"UserProfile_setPhoneNumberAttribute", "UserProfile_setPhoneNumberData"},
        {"UserProfile_getFacebookAttributes", "UserProfile_getFacebookData"},
        {"UserProfile_getAvatarUrl", "UserProfile_getAvatarPath"},
        {"UserProfile_setAvatarUrl", "UserProfile_setAvatarPath"},
        {"Channel_Params_viewSetting_set", "Channel_Params_text1_set"},
        {"Channel_Params_viewSetting_get", "Channel_Params_text1_get"},
        {"Channel_Params_entryPoint_set", "Channel_Params_text2_set"},
        {"Channel_Params_entryPoint_get", "Channel_Params_text2_get"},
        {"Channel_Params_viewOption_set", "Channel_Params_option_set"},
        {"Channel_Params_viewOption_get", "Channel_Params_option_get"},
        {"Channel_Params_videoId_set", "Channel_Params_channelId_set"},
        {"Channel_Params_videoId_get", "Channel_Params_channelId_get"},
        {"Channel_setAudioActionCallback", "Channel_setAudioActionHandler"},
        {"Channel_load", "Channel_openChannelView"},
        {"Channel_openLink__SWIG_0", "Channel_openVideo__SWIG_0"},
        {"Channel_openLink__SWIG_1", "Channel_openVideo__SWIG_1"},
        {"Channel_openLink__SWIG_2", "Channel_openVideo__SWIG_2"},
        {"Channel_openLink__SWIG_3", "Channel_openVideo__SWIG_3"},
        {"Channel_openLink__SWIG_4", "Channel_openVideo__SWIG_4"},
        {"Channel_openLink__SWIG_5", "Channel_openVideo__SWIG_5"},
        {"Channel_openLink__SWIG_6", "Channel_openVideo__SWIG_6"},
        {"Flow_getSessionId", "Flow_getFlowId"},
        {"Flow_setConnectionStateCallback", "Flow_setConnectionStateChangedCallback"},
        {"Flow_setDataCallback", "Flow_setDataReceivedCallback"},
        {"Flow_setParticipantCallback", "Flow_setParticipantStateChangedCallback"},
        {"Flow_Participant_state_set", "Flow_Participant_status_set"},
        {"Flow_Participant_state_get", "Flow_Participant_status_get"},
    };
    const std::set<std::string> declared = Matches(ZZ_BML_ENTRY_POINTS, std::regex(R"(\b(CSharp_\w+)\()"));
    // The table has many rows with two checks each, so an unread header is caught here once, with
    // its path, before the loop.
    ASSERT_GT(declared.size(), 100u) << ZZ_BML_ENTRY_POINTS;
    // Asks for presence, name by name. That the two names of a row lead to the same operation is
    // what the table records, not something this loop compares.
    for (const Pair& pair : pairs)
    {
        // The prefix is made a std::string first because two character pointers cannot be added.
        // The two names are checked apart, so the message tells which one of the row has gone.
        EXPECT_TRUE(declared.count(std::string("CSharp_") + pair.second)) << pair.second << " is gone";
        EXPECT_TRUE(declared.count(std::string("CSharp_") + pair.first)) << pair.first << " is gone";
    }
}

// The container families, exactly: lists of the SDK's records, enumerations, texts and bytes,
// and the five maps. Actor permissions are an integer map, not a family of their own.
TEST(EntryPointListTest, ContainerFamiliesAreTheSDKsListsAndFiveMaps)
{
    // Eighteen lists and five maps, 23 names in all, spelled as they appear between "CSharp_" and
    // the operation. The set is compared whole, so a new container family fails the test until it
    // is entered here, and so does one that is no longer generated.
    const std::set<std::string> families = {
        "StringList", "ByteList", "Users", "UserSocialNetworks", "UserSocialNetworkProfiles", "UserAvatarAssets",
        "SocialUsers", "SocialServices", "SocialSharingResponses", "PaymentBalances", "PaymentVouchers",
        "PaymentProducts", "LeaderboardScores", "LeaderboardResults", "Messages", "MessagingFetchRequests",
        "MessagingFetchResponses", "FlowParticipants",
        "StringDict", "IntDict", "VariantDict", "AssetsInfoDict", "AppTrackEventDict"};
    // Every family has a size and an emptying operation; no record class has both.
    const std::set<std::string> sized = Matches(ZZ_BML_ENTRY_POINTS, std::regex(R"(\bCSharp_(\w+)_size\()"));
    // "CSharp_StringList_Clear(" gives "StringList", just as "CSharp_StringList_size(" does in the
    // line above. In both patterns the operation must end the name. A record's size field
    // therefore does not count, because in "CSharp_Assets_Info_size_get(" more text follows _size,
    // and "CSharp_Flow_clearRecipients(" fails on the small letter and on the rest of the word.
    const std::set<std::string> cleared = Matches(ZZ_BML_ENTRY_POINTS, std::regex(R"(\bCSharp_(\w+)_Clear\()"));
    std::set<std::string> found;
    // std::set_intersection needs both inputs sorted by the same order, which two sets of strings
    // have when iterated. Only names found in both remain, so a class with a size but no Clear, or
    // the other way round, drops out. The found.begin() given to the inserter is just a hint for
    // where to insert and does not affect the result.
    std::set_intersection(sized.begin(), sized.end(), cleared.begin(), cleared.end(),
                          std::inserter(found, found.begin()));
    // No separate check of the header is needed: if it could not be read, both inputs and so found
    // would be empty, which differs from the 23 names expected.
    EXPECT_EQ(found, families);
}

// Function-pointer stubs: the registration hooks pass 11, 3, 1 and 1 callbacks, and each
// director's connection passes its object and then one pointer per hook of the class.
TEST(EntryPointListTest, ConnectionStubsPassOnePointerPerHook)
{
    std::ifstream in(ZZ_BML_PROXIES);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Accepts void functions whose parameters contain no closing parenthesis and are followed at
    // once by the end of the declaration. A parameter written out as a function pointer has
    // parentheses of its own and would keep the whole stub from matching, so callbacks must appear
    // as plain pointer types. The parameter group may run over line breaks, and a declaration
    // wrapped over several lines is still counted in full.
    const std::regex declaration(R"(static void (\w+)\(([^)]*)\);)");
    // Keyed by the stub's name, so a second declaration under the same name would replace the
    // first count and not add to it.
    std::map<std::string, int> pointers;
    for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
    {
        const std::string name = (*it)[1].str();
        const std::string params = (*it)[2].str();
        // Keeps the two kinds of stub that hand over callbacks and ignores other void functions,
        // whose pointers mean something else. Each asterisk in the parameters counts as one
        // pointer: "void* a, void* b" gives 2. A parameter with two asterisks would count twice,
        // so the numbers expected below hold for parameters with one asterisk each.
        if (name.ends_with("_director_connect") || name.rfind("SWIGRegister", 0) == 0)
            pointers[name] = static_cast<int>(std::count(params.begin(), params.end(), '*'));
    }
    // Four registration hooks and twenty directors. In a sum such as 1 + 8, the 1 is the object
    // and the rest the hooks of the class. ServiceFriends has eight, a success and an error
    // callback for each of connect, disconnect, getFriends and isConnected, so its stub takes nine
    // pointers. Whoever adds a hook to a director has to raise its number here.
    const std::map<std::string, int> expected = {
        {"SWIGRegisterExceptionCallbacks_Bml", 11},
        {"SWIGRegisterExceptionArgumentCallbacks_Bml", 3},
        {"SWIGRegisterStringCallback_Bml", 1},
        {"SWIGRegisterPendingReportCallback_Bml", 1},
        // The object itself comes first.
        {"Flow_director_connect", 1 + 6},
        {"TestDevice_director_connect", 1 + 1},
        {"ServiceIdentity_director_connect", 1 + 10},
        {"ServiceAds_director_connect", 1 + 5},
        {"AgeGenderQuery_director_connect", 1 + 2},
        {"ServiceAssets_director_connect", 1 + 4},
        {"ServiceFriends_director_connect", 1 + 8},
        {"ServiceFriendsCache_director_connect", 1 + 1},
        {"ServiceLeaderboard_director_connect", 1 + 4},
        {"ServiceOfflineMatchmaker_director_connect", 1 + 3},
        {"ServiceMailbox_director_connect", 1 + 6},
        {"ServiceMessaging_director_connect", 1 + 12},
        {"ServiceNotifications_director_connect", 1 + 2},
        {"ServicePayment_director_connect", 1 + 14},
        {"Social_director_connect", 1 + 7},
        {"ServiceStorage_director_connect", 1 + 7},
        {"ServiceTime_director_connect", 1 + 2},
        {"ServiceNetworkTime_director_connect", 1 + 2},
        {"Channel_director_connect", 1 + 3},
        {"ServiceOnlineMatchmaker_director_connect", 1 + 3},
    };
    // Compares the maps whole: a wrong count, a director without a row and a row without a
    // director all fail. An unread file leaves pointers empty and fails too.
    EXPECT_EQ(pointers, expected);
}

// Fixes the social block by its borders. Six constants stand directly before CSharp_delete_Social,
// and the director's connection and one further constant directly after the last social record.
// The order of the records in between is the matter of ClassesStandInTheOrderOfTheirTables.
TEST(EntryPointListTest, TheSocialServiceIsFramedByItsConstants)
{
    const std::vector<std::string> order = InOrder(ZZ_BML_ENTRY_POINTS);
    // Turns a name into its index, and a name that is not there into order.size(). That value lies
    // one past the last real index, so a missing name fails the comparisons below without a branch
    // of its own.
    const auto at = [&](const std::string& name)
    { return static_cast<std::ptrdiff_t>(std::find(order.begin(), order.end(), name) - order.begin()); };
    const std::ptrdiff_t social = at("CSharp_delete_Social");
    // Excludes the not-found value before it serves as a base. Otherwise the six positions would
    // be counted back from the end of the list, and the messages would blame the constants for an
    // absent CSharp_delete_Social.
    ASSERT_LT(social, static_cast<std::ptrdiff_t>(order.size()));
    // The sequence matters here, since the element at i is expected at social - 6 + i.
    const char* const before[] = {"CSharp_SERVICE_FACEBOOK_get", "CSharp_SERVICE_WEIBO_get",
                                  "CSharp_SERVICE_TWITTER_get",  "CSharp_SERVICE_OTHERS_get",
                                  "CSharp_SERVICE_PLATFORM_get", "CSharp_SERVICE_KAKAOTALK_get"};
    // If CSharp_delete_Social is at index 500, CSharp_SERVICE_FACEBOOK_get must be at 494 and
    // CSharp_SERVICE_KAKAOTALK_get at 499. The positions are signed, so a base below 6 gives
    // negative numbers that equal no index, where unsigned ones would wrap round. The 6 appears
    // twice and is the length of the array.
    for (std::ptrdiff_t i = 0; i < 6; ++i)
        EXPECT_EQ(at(before[i]), social - 6 + i) << before[i];
    // Needs no check for a missing name: records would then be order.size(), and as at never
    // returns more than that, the comparisons with records + 1 and records + 2 both fail.
    const std::ptrdiff_t records = at("CSharp_delete_Social_AppLinkData");
    EXPECT_EQ(at("CSharp_Social_director_connect"), records + 1);
    EXPECT_EQ(at("CSharp_RETURN_CODE_UNDEFINED_get"), records + 2);
}

// Starts from the release entries found in the header and not from a list of classes. A new
// service class is therefore held to the layout without being named here; only the total at the
// end has to be raised.
TEST(EntryPointListTest, ServiceClassesCountUsesFirstAndConnectLast)
{
    const std::vector<std::string> order = InOrder(ZZ_BML_ENTRY_POINTS);
    // Used with regex_match, which requires the whole name to fit and not just a part of it.
    // "CSharp_ServiceAds_release" fits and gives "ServiceAds" as the group; a name with anything
    // after _release does not.
    const std::regex release(R"(CSharp_(\w+)_release)");
    int services = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        // Refers to the characters of order[i] and copies nothing. The list does not change during
        // the loop, so the group can still be read below.
        std::smatch match;
        if (!std::regex_match(order[i], match, release))
            continue;
        ++services;
        // release, retain, the hook pairs, the director's connection; the upcast closes the list.
        const std::string prefix = "CSharp_" + match[1].str() + "_";
        // Fatal, because the next line reads order[i + 1]. A release entry at the very end of the
        // list would have nothing after it.
        ASSERT_LT(i + 1, order.size());
        EXPECT_EQ(order[i + 1], prefix + "retain");
        std::size_t end = i + 2;
        // The prefix ends in an underscore, so entries of ServiceFriendsCache are not taken for
        // entries of ServiceFriends. For ServiceFriends, whose eight hooks have two entries each,
        // the calls fill i + 2 to i + 17 and end stops at i + 18. For a class without hooks it
        // stays at i + 2. The bound is tested first, since order[end] need not exist.
        while (end < order.size() && order[end].rfind(prefix + "call", 0) == 0)
            ++end;
        // Searches the whole list and not only the place where the connection belongs. A
        // connection that stands somewhere else still sets this to true, and the position check in
        // the branch below then fails and names what was found in its place.
        const bool director = std::find(order.begin(), order.end(), prefix + "director_connect") != order.end();
        if (director)
        {
            // end is now the first entry that is no hook of this class, and that entry has to be
            // the connection. If the hooks reached the end of the list, the condition avoids
            // reading beyond it and the comparison fails.
            EXPECT_EQ(end < order.size() ? order[end] : "", prefix + "director_connect");
        }
        else
        {
            // Without a director there must be no hooks either, and end still being i + 2 shows
            // that the loop above found none. Of the service classes named in these tests,
            // ServiceAnalytics and ServiceAppTrack have no connection in the table of pointer
            // counts.
            EXPECT_EQ(end, i + 2) << prefix;
        }
        // Goes on to the end of the list and not just to the next class, so an entry of this class
        // that strayed into a later block is found as well. The upcast is let through because the
        // conversions stand together at the end; that each of them exists is checked in
        // TheBaseConversionsCloseTheList, not here.
        for (std::size_t j = end + 1; j < order.size(); ++j)
        {
            if (order[j].rfind(prefix, 0) == 0)
            {
                EXPECT_EQ(order[j], prefix + "SWIGUpcast");
            }
        }
    }
    // Agrees with the conversions test, whose 20 names are 17 service classes and 3 social
    // responses. The count also gives the loop its weight: on an empty list nothing inside would
    // be checked, and only this line would fail.
    EXPECT_EQ(services, 17);
}

// Uses two checks that complete each other. The first compares the last 20 entries with the list
// below, which fixes names, order and place; the second counts the conversions in the whole
// header, which rules out a further one standing earlier.
TEST(EntryPointListTest, TheBaseConversionsCloseTheList)
{
    const std::vector<std::string> order = InOrder(ZZ_BML_ENTRY_POINTS);
    // The order is not by kind: fourteen services come first, then the three social responses,
    // then ServiceStorage, ServiceTime and ServiceNetworkTime. The comparison goes element by
    // element, so a new conversion has to be entered at the place where it is generated and not
    // simply at the end.
    const std::vector<std::string> conversions = {
        "CSharp_ServiceIdentity_SWIGUpcast",
        "CSharp_ServiceAds_SWIGUpcast",
        "CSharp_ServiceAnalytics_SWIGUpcast",
        "CSharp_ServiceAppTrack_SWIGUpcast",
        "CSharp_ServiceAssets_SWIGUpcast",
        "CSharp_ServiceFriends_SWIGUpcast",
        "CSharp_ServiceFriendsCache_SWIGUpcast",
        "CSharp_ServiceLeaderboard_SWIGUpcast",
        "CSharp_ServiceOfflineMatchmaker_SWIGUpcast",
        "CSharp_ServiceOnlineMatchmaker_SWIGUpcast",
        "CSharp_ServiceMailbox_SWIGUpcast",
        "CSharp_ServiceMessaging_SWIGUpcast",
        "CSharp_ServiceNotifications_SWIGUpcast",
        "CSharp_ServicePayment_SWIGUpcast",
        "CSharp_Social_GetUserProfileResponse_SWIGUpcast",
        "CSharp_Social_SharingResponse_SWIGUpcast",
        "CSharp_Social_GetFriendsResponse_SWIGUpcast",
        "CSharp_ServiceStorage_SWIGUpcast",
        "CSharp_ServiceTime_SWIGUpcast",
        "CSharp_ServiceNetworkTime_SWIGUpcast",
    };
    // Fatal, since the next statement steps back from the end by the number of conversions, which
    // is valid only if the list has at least that many entries.
    ASSERT_GT(order.size(), conversions.size());
    EXPECT_EQ(std::vector<std::string>(order.end() - static_cast<std::ptrdiff_t>(conversions.size()), order.end()),
              conversions);
    // With the 20 expected ones at the tail and 20 counted in all, none can be left elsewhere. The
    // size is cast because count_if returns a signed number.
    EXPECT_EQ(std::count_if(order.begin(), order.end(),
                            [](const std::string& name) { return name.ends_with("_SWIGUpcast"); }),
              static_cast<std::ptrdiff_t>(conversions.size()))
        << "no other conversion";
}

// Checks neighbours and not absolute positions. The names of a run must follow each other
// directly, so an entry added within a run breaks it, while one added between two runs does not.
// Longer classes are held by their first and last members and not listed in full. Runs may share a
// name: CSharp_delete_User_AvatarAsset closes one and opens another, which together fix the
// entries on both sides of it.
TEST(EntryPointListTest, ClassesStandInTheOrderOfTheirTables)
{
    // Many runs have two names and mark a border. CSharp_Time_get followed by
    // CSharp_ServiceTime_release, for instance, says that the last entry of the plain class is
    // followed at once by the first of its service class. When a member is added at the end of a
    // class, the run that names the old last member is the one to change.
    const std::vector<std::string> order = InOrder(ZZ_BML_ENTRY_POINTS);
    // Each run follows the one before it without anything between.
    const std::vector<std::vector<std::string>> runs = {
        {"CSharp_Leaderboard_fetchTopScores", "CSharp_new_Leaderboard_Score__SWIG_0", "CSharp_new_Leaderboard_Score__SWIG_1",
         "CSharp_delete_Leaderboard_Score", "CSharp_Leaderboard_Score_equal"},
        {"CSharp_Leaderboard_Score_getProperties", "CSharp_new_Leaderboard_Score__SWIG_2",
         "CSharp_new_Leaderboard_Score__SWIG_3", "CSharp_Leaderboard_Score_fromJson", "CSharp_Leaderboard_Score_toJson",
         "CSharp_delete_Leaderboard_Result", "CSharp_Leaderboard_Result_getRank", "CSharp_Leaderboard_Result_getScore",
         "CSharp_new_Leaderboard_Result__SWIG_0", "CSharp_new_Leaderboard_Result__SWIG_1",
         "CSharp_new_Leaderboard_Result__SWIG_2", "CSharp_ServiceLeaderboard_release"},
        {"CSharp_Storage_getFromAccounts", "CSharp_ServiceStorage_release"},
        {"CSharp_NetworkTime_isSynchronized", "CSharp_NetworkTime_sync", "CSharp_ServiceNetworkTime_release"},
        {"CSharp_Time_get", "CSharp_ServiceTime_release"},
        // Where a class ends and the next one of its table begins.
        {"CSharp_delete_User_SocialNetworkProfile", "CSharp_User_AvatarAsset_avatarId_set"},
        {"CSharp_delete_User_AvatarAsset", "CSharp_User_getAccountId"},
        {"CSharp_Analytics_log__SWIG_1", "CSharp_ServiceAnalytics_release"},
        {"CSharp_ServiceAnalytics_retain", "CSharp_AppTrack_Params_name_set"},
        {"CSharp_delete_AppTrack_Params", "CSharp_delete_AppTrack"},
        {"CSharp_AppTrack_setEventTokens", "CSharp_ServiceAppTrack_release"},
        {"CSharp_Flow_director_connect", "CSharp_Flow_Response_message_set"},
        {"CSharp_delete_Flow_Response", "CSharp_Flow_Participant_accountId_set"},
        {"CSharp_Friends_getProfilePictureUrl", "CSharp_ServiceFriends_release"},
        {"CSharp_ServiceFriends_director_connect", "CSharp_delete_FriendsCache"},
        {"CSharp_FriendsCache_getFriendsService", "CSharp_ServiceFriendsCache_release"},
        {"CSharp_OfflineMatchmaker_matchUsers__SWIG_1", "CSharp_ServiceOfflineMatchmaker_release"},
        {"CSharp_ServiceOfflineMatchmaker_director_connect", "CSharp_OnlineMatchmaker_Response_message_set"},
        {"CSharp_delete_OnlineMatchmaker_Response", "CSharp_delete_OnlineMatchmaker"},
        {"CSharp_OnlineMatchmaker_fetchLobbies", "CSharp_ServiceOnlineMatchmaker_release"},
        {"CSharp_delete_Notifications_ServiceInfo", "CSharp_delete_Notifications"},
        {"CSharp_Payment_Info_statusToString", "CSharp_new_Payment_Product__SWIG_0"},
        {"CSharp_Payment_Product_setProviderInfo__SWIG_3", "CSharp_delete_Payment_Voucher"},
        {"CSharp_Payment_Voucher_sourceTypeToString", "CSharp_delete_Payment_Balance"},
        {"CSharp_ServiceStorage_director_connect", "CSharp_delete_Time"},
        {"CSharp_ServiceTime_director_connect", "CSharp_delete_NetworkTime"},
        // Records: their members, then new and delete; groups split where their tables split them.
        {"CSharp_User_AvatarAsset_dimension_get", "CSharp_new_User_AvatarAsset", "CSharp_delete_User_AvatarAsset"},
        {"CSharp_Identity_Params_buildId_get", "CSharp_new_Identity_Params", "CSharp_delete_Identity_Params"},
        {"CSharp_Assets_Info_toString", "CSharp_new_Assets_Info", "CSharp_delete_Assets_Info"},
        {"CSharp_User_getAvatarAssets", "CSharp_User_toString"},
        {"CSharp_UserProfile_birthdayKey_get", "CSharp_delete_UserProfile"},
        {"CSharp_AgeGenderQuery_Color_yellow", "CSharp_AgeGenderQuery_Color_r_set"},
        {"CSharp_new_Variant__SWIG_0", "CSharp_delete_Variant", "CSharp_new_Variant__SWIG_1"},
        {"CSharp_Message_getMetadata", "CSharp_new_Message__SWIG_2", "CSharp_new_Message__SWIG_3", "CSharp_Message_setId"},
        {"CSharp_Messaging_FetchRequest_getAmount", "CSharp_delete_Messaging_FetchRequest"},
        {"CSharp_Payment_getAvailableLimit", "CSharp_Payment_getCachedProducts__SWIG_0",
         "CSharp_Payment_getCachedProducts__SWIG_1", "CSharp_Payment_getProducts"},
        {"CSharp_delete_Channel", "CSharp_Channel_setTag", "CSharp_Channel_setAudioActionHandler",
         "CSharp_Channel_registerUrlHandler", "CSharp_Channel_openChannelView"},
        // The social records, class after class; each class's members in its own order.
        {"CSharp_delete_Social_User", "CSharp_new_Social_Response", "CSharp_Social_Response_toString",
         "CSharp_Social_Response_result_set"},
        {"CSharp_delete_Social_Response", "CSharp_Social_GetUserProfileResponse_toString",
         "CSharp_Social_GetUserProfileResponse_user_set"},
        {"CSharp_Social_GetUserProfileResponse_appId_get", "CSharp_new_Social_GetUserProfileResponse",
         "CSharp_delete_Social_GetUserProfileResponse", "CSharp_new_Social_SharingRequest",
         "CSharp_delete_Social_SharingRequest", "CSharp_Social_SharingRequest_sharingType_set"},
        {"CSharp_Social_SharingRequest_weiboMentions_get", "CSharp_Social_SharingResponse_toString",
         "CSharp_Social_SharingResponse_sharedPostId_set", "CSharp_Social_SharingResponse_sharedPostId_get",
         "CSharp_new_Social_SharingResponse", "CSharp_delete_Social_SharingResponse",
         "CSharp_new_Social_GetFriendsRequest", "CSharp_Social_GetFriendsRequest_friendsType_set"},
        {"CSharp_Social_GetFriendsRequest_pagination_get", "CSharp_delete_Social_GetFriendsRequest",
         "CSharp_Social_GetFriendsResponse_toString", "CSharp_Social_GetFriendsResponse_friends_set"},
        {"CSharp_Social_GetFriendsResponse_nextPage_get", "CSharp_new_Social_GetFriendsResponse",
         "CSharp_delete_Social_GetFriendsResponse", "CSharp_new_Social_AppRequest",
         "CSharp_Social_AppRequest_interactionMode_set"},
        {"CSharp_Social_AppRequest_customParams_get", "CSharp_delete_Social_AppRequest",
         "CSharp_new_Social_AppInviteRequest", "CSharp_Social_AppInviteRequest_appLinkUrl_set"},
        {"CSharp_Social_AppInviteRequest_previewImageUrl_get", "CSharp_delete_Social_AppInviteRequest",
         "CSharp_new_Social_AppLinkData", "CSharp_Social_AppLinkData_sharingType_set"},
        {"CSharp_Social_AppLinkData_targetUrl_get", "CSharp_delete_Social_AppLinkData"},
        // The channel: its constant, the record's fields, its new and delete, then the channel.
        {"CSharp_DEFAULT_GROUP_ID_get", "CSharp_Channel_Params_locale_set"},
        {"CSharp_Channel_Params_channelId_get", "CSharp_new_Channel_Params", "CSharp_delete_Channel_Params",
         "CSharp_new_Channel__SWIG_0"},
    };
    // Returns an iterator, unlike the helper of the same name in the social test, which returns an
    // index. A name that is not there gives order.end().
    const auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name); };
    // Leaves room for six names between the two, as many as kEntryPoints lists for the leaderboard
    // itself: fetchScore, fetchScores, fetchTopScores, matchmake, submitScore and submitScores.
    // With the delete at index 100, the score's first constructor must be at 107. The first run
    // adds that the entry just before it is CSharp_Leaderboard_fetchTopScores.
    EXPECT_EQ(at("CSharp_delete_Leaderboard") + 7, at("CSharp_new_Leaderboard_Score__SWIG_0"));
    for (const std::vector<std::string>& run : runs)
    {
        // Only the first name of a run is searched for. The others are read by their distance from
        // it, so a name that exists somewhere else in the list does not satisfy the run.
        const auto first = at(run[0]);
        // Fatal, because the loop below counts from this position. A run whose first name is gone
        // ends the test, and the runs after it are not tried; a wrong name inside a run only
        // records a failure and the checks go on.
        ASSERT_NE(first, order.end()) << run[0];
        // Begins at 1, since run[0] has just been found. For the run that starts with
        // CSharp_Time_get, i = 1 asks that the very next entry be CSharp_ServiceTime_release. The
        // distance is held against the end of the list before the entry is read, and the message
        // names the entry that the expected one should follow. One inserted entry makes each later
        // name of its run fail, so the first message is the one to look at.
        for (std::size_t i = 1; i < run.size(); ++i)
            EXPECT_EQ(first + static_cast<std::ptrdiff_t>(i) < order.end() ? *(first + static_cast<std::ptrdiff_t>(i)) : "", run[i])
                << "after " << run[i - 1];
    }
}

} // namespace
