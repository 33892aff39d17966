/*
 * Drops the pointers of destroyed ads from the lists, which own nothing and would otherwise keep
 * them dangling.
 */
#include "platform/ads/ScriptedAds.h"

#include <algorithm>

namespace iAd
{
namespace
{
template <class T>
void EraseValue(std::vector<T*>& list, T* value)
{
    // Removes every match; an absent value changes nothing.
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}
} // namespace

void ScriptedAds::ForgetBanner(BannerView& banner)
{
    EraseValue(banners, &banner);
}

void ScriptedAds::ForgetInterstitial(InterstitialAd& ad)
{
    EraseValue(interstitials, &ad);
    EraseValue(presented, &ad);
}

} // namespace iAd
