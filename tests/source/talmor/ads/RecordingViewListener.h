#pragma once
// A view listener for the ads tests: it keeps the states a view reports and ignores the rest.

#include "source/talmor/ads/AdView.h"

#include <string>
#include <vector>

struct RecordingViewListener : bml::ads::ViewListener
{
    void onStateChanged(bml::ads::View*, bml::ads::AdState state) override { states.push_back(state); }
    void onResize(bml::ads::View*, int, int) override {}
    void onLinkClicked(bml::ads::View*, const std::string&) override {}
    void onVideoLinkClicked(bml::ads::View*, int, const std::string&) override {}
    void onImpression(bml::ads::View*, const std::string&) override {}
    void onVideoProgress(bml::ads::View*, int, const std::string&) override {}
    void onTrackingLink(bml::ads::View*, const std::string&) override {}
    void onOpenUrl(bml::ads::View*, const std::string&, bool) override {}
    std::vector<bml::ads::AdState> states;
};
