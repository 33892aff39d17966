// The root view controllers' orientation answers, the rotation question of old systems and
// the status-bar answers of the information dictionary, which the launch gives the status bar.

#include "Classes/AppInformation.h"
#include "Classes/UI/ZozezViewController.h"
#include "platform/uikit/Application.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ViewControllerTest, SupportedOrientationsFollowTheRequest)
{
    struct Case
    {
        int requested;
        int allowedBits;
        uint32_t mask;
    };
    const Case cases[] = {
        {5, 4 | 8, 24},          // auto rotation, only the two landscapes allowed
        {5, 1 | 2 | 4 | 8, 30},
        {5, 0, 0},
        {3, 0, 8},               // a fixed request answers its own mask
        {1, 15, 2},
        {4, 15, 16},
        {0, 15, 2},              // anything else: portrait
        {9, 15, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, SupportedOrientationsForRequest(c.requested, c.allowedBits)) << c.requested;
    // Each orientation has its own controller class, answering that orientation's mask.
    const uint32_t masks[] = {2, 4, 8, 16};
    for (int orientation = 1; orientation <= 4; ++orientation)
    {
        const std::unique_ptr<ZozezFixedOrientationViewController> controller(
            CreateFixedOrientationViewController(orientation));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetFixedOrientation(), orientation);
        EXPECT_EQ(controller->SupportedInterfaceOrientations(), masks[orientation - 1]);
    }
    EXPECT_NE(dynamic_cast<ZozezPortraitOnlyViewController*>(
                  std::unique_ptr<ZozezFixedOrientationViewController>(CreateFixedOrientationViewController(1)).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<ZozezLandscapeLeftOnlyViewController*>(
                  std::unique_ptr<ZozezFixedOrientationViewController>(CreateFixedOrientationViewController(3)).get()),
              nullptr);
    EXPECT_EQ(CreateFixedOrientationViewController(0), nullptr);
    EXPECT_EQ(CreateFixedOrientationViewController(5), nullptr);
}

TEST(ViewControllerTest, OldRotationQuestionFollowsTheRequest)
{
    struct Case
    {
        int requested;
        int allowedBits;
        int asked;
        bool answer;
    };
    const Case cases[] = {
        {5, 4 | 8, 3, true},  // landscape left's bit 4 is allowed
        {5, 4 | 8, 1, false},
        {5, 1, 7, true},      // an unknown orientation counts as portrait, bit 1
        {3, 15, 3, true},
        {3, 15, 4, false},
        {1, 0, 9, true},      // portrait again
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, ShouldAutorotateToInterfaceOrientation(c.requested, c.allowedBits, c.asked))
            << c.requested << " " << c.asked;
}

// The controllers' answers and the status bar the launch starts with, from the dictionary.
TEST(ViewControllerTest, StatusBarAnswersComeFromTheDictionary)
{
    UIKit::HostOptions options;
    options.kind = UIKit::HostKind::kHeadless;
    UIKit::Application* app = UIKit::Application::Create(options, nullptr);
    ASSERT_NE(nullptr, app);
    struct Case
    {
        std::optional<bool> hidden;
        const char* style;
        bool answerHidden;
        int answerStyle;
    };
    const Case cases[] = {
        {std::nullopt, "", true, 0}, // nothing said: hidden, default style
        {false, "UIStatusBarStyleBlackOpaque", false, 1},
        {true, "UIStatusBarStyleBlackTranslucent", true, 1},
        {false, "UIStatusBarStyleDefault", false, 0},
    };
    for (const Case& c : cases)
    {
        AppInformation information;
        information.statusBarHidden = c.hidden;
        information.statusBarStyle = c.style;
        const StatusBarAnswers answers = StatusBarAnswersFor(information);
        EXPECT_EQ(c.answerHidden, answers.hidden) << c.style;
        EXPECT_EQ(c.answerStyle, answers.style) << c.style;
        app->SetStatusBarHidden(!c.answerHidden);
        app->SetStatusBarStyle(1 - c.answerStyle);
        ApplyStatusBarSettings(*app, information);
        EXPECT_EQ(c.answerHidden, app->IsStatusBarHidden()) << c.style;
        EXPECT_EQ(c.answerStyle, app->GetStatusBarStyle()) << c.style;
    }
    UIKit::Application::Destroy();
}
