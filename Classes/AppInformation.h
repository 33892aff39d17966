#pragma once
// The application's information dictionary: the values the player reads under the keys
// "UIStatusBarHidden", "UIStatusBarStyle", "Zozez_LoadingActivityIndicatorStyle",
// "UILaunchStoryboardName" and "UISupportedInterfaceOrientations". Linux bundles carry no
// property list, so the values are this table's; tests may replace them. Main thread.

#include <optional>
#include <string>
#include <vector>

namespace UIKit
{
class Application;
}

struct AppInformation
{
    // Empty: the key is missing (and the status bar counts as hidden).
    std::optional<bool> statusBarHidden;
    // The style's name; empty when the key is missing.
    std::string statusBarStyle;
    // Negative: no activity indicator while loading.
    int loadingActivityIndicatorStyle = -1;
    // No launch-screen interface files here: launch images only.
    std::string launchStoryboardName;
    std::vector<std::string> supportedInterfaceOrientations = {
        "UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
        "UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"};
};

AppInformation& GetAppInformation();

// What the view controllers answer about the status bar: hidden as the dictionary says (yes
// when it says nothing), and the light style (1) for the two black styles, else 0.
struct StatusBarAnswers
{
    bool hidden = true;
    int style = 0;
};
StatusBarAnswers StatusBarAnswersFor(const AppInformation& information);
// The answers of the application's dictionary, worked out on first use and kept.
const StatusBarAnswers& GetStatusBarAnswers();
// Gives the application's status bar the dictionary's hidden state and style, without
// animation: the launch's first step.
void ApplyStatusBarSettings(UIKit::Application& app, const AppInformation& information);
