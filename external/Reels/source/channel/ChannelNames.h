#pragma once
// Names the channel's core, view and overlay agree on: the page calls, ad placements,
// sounds, folders, entry points and the deep-link prefix.

namespace channel::names
{
// Page calls, below ChannelWebView::kCallPrefix.
inline constexpr const char* kReady = "ready";
inline constexpr const char* kPlaySound = "playSound";
inline constexpr const char* kSetViewData = "setViewData";
inline constexpr const char* kOpenVideo = "openVideo";
inline constexpr const char* kLogEvent = "logEvent";
inline constexpr const char* kLogDebug = "v2.logDebug";
inline constexpr const char* kClose = "close";
inline constexpr const char* kAllVideosWatched = "allVideosWatched";
inline constexpr const char* kAllEpisodesWatched = "allEpisodesWatched";
inline constexpr const char* kSetCurrentChannel = "v2.setCurrentChannel";
inline constexpr const char* kOpenVideoV2 = "v2.openVideo";
inline constexpr const char* kShare = "v2.share";
inline constexpr const char* kLaunchUrl = "v2.launchURL";
inline constexpr const char* kShowCredits = "showCredits";

// Ad placements and the first channel of the ads targeting.
inline constexpr const char* kGamingPreroll = "ChannelGamingPreroll";
inline constexpr const char* kGamingMidroll = "ChannelGamingMidroll";
inline constexpr const char* kPreroll = "ChannelInterstitial";
inline constexpr const char* kMidroll = "ChannelMidroll";
inline constexpr const char* kFeaturedChannel = "featured";

// Sounds: folder, then file and name of each.
inline constexpr const char* kSoundFolder = "reelsdata/audio/";
inline constexpr const char* kToggleFile = "channel_toggle_button.mp3";
inline constexpr const char* kToggleSound = "channel_toggle_button";
inline constexpr const char* kSwipeFile = "channel_swipe.mp3";
inline constexpr const char* kSwipeSound = "channel_swipe";
inline constexpr const char* kTransitionFile = "reels_transition.mp3";
inline constexpr const char* kTransitionSound = "reels_transition";

inline constexpr const char* kImageFolder = "reelsdata/images";
inline constexpr const char* kShareImage = "/share_vid_player.png";
inline constexpr const char* kShareButton = "share";

// Entry points and reasons of the analytics events.
inline constexpr const char* kEntryDeepLink = "deeplink";
inline constexpr const char* kEntryAdsDeepLink = "Ads deeplink";
inline constexpr const char* kEntryVideoPlayer = "videoplayer";
inline constexpr const char* kSkipFirstTimeUse = "FirstTimeUse";
inline constexpr const char* kSkipNoAds = "VideoNoAds";

inline constexpr const char* kDeepLinkPrefix = "OpenReels";
inline constexpr const char* kDefaultLocale = "en_EN";
inline constexpr const char* kShareMessage = "Say something about this...";
} // namespace channel::names
