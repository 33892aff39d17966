#pragma once
// The application's information dictionary: the values the player reads under the keys
// "UIStatusBarHidden", "UIStatusBarStyle", "Zozez_LoadingActivityIndicatorStyle",
// "UILaunchStoryboardName" and "UISupportedInterfaceOrientations". Linux bundles carry no
// property list, so the values are this table's; tests may replace them. Main thread.

#include <string>
#include <vector>

struct AppInformation
{
    bool statusBarHidden = true;
    int statusBarStyle = 0;
    // Negative: no activity indicator while loading.
    int loadingActivityIndicatorStyle = -1;
    // No launch-screen interface files here: launch images only.
    std::string launchStoryboardName;
    std::vector<std::string> supportedInterfaceOrientations = {
        "UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
        "UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"};
};

AppInformation& GetAppInformation();
