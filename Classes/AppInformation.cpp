/*
 * Keeps one mutable information table for the whole program and derives the status bar answers
 * from it. GetStatusBarAnswers freezes its result at its first call, so later table changes reach
 * only callers of StatusBarAnswersFor or ApplyStatusBarSettings.
 */
#include "Classes/AppInformation.h"

#include "platform/uikit/Application.h"

AppInformation& GetAppInformation()
{
    static AppInformation information;
    return information;
}

StatusBarAnswers StatusBarAnswersFor(const AppInformation& information)
{
    StatusBarAnswers answers;
    answers.hidden = information.statusBarHidden.value_or(true);
    const std::string& style = information.statusBarStyle;
    // Exact, case-sensitive match: an empty or unknown name gives 0.
    answers.style = style == "UIStatusBarStyleBlackOpaque" || style == "UIStatusBarStyleBlackTranslucent" ? 1 : 0;
    return answers;
}

const StatusBarAnswers& GetStatusBarAnswers()
{
    static const StatusBarAnswers answers = StatusBarAnswersFor(GetAppInformation());
    return answers;
}

void ApplyStatusBarSettings(UIKit::Application& app, const AppInformation& information)
{
    const StatusBarAnswers answers = StatusBarAnswersFor(information);
    app.SetStatusBarStyle(answers.style, false);
    app.SetStatusBarHidden(answers.hidden, false);
}
