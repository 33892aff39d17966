// The user-authorization dialog: made on its own game object while a request is open, a screen
// smaller than the dialog answers "deny" at once, and the object goes at the next GUI pass.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Platform/UserAuthorizationManager.h"
#include "managed/engine/Application.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/UserAuthorizationDialog.h"
#include "tests/support/LogCapture.h"

namespace UserAuthorizationApiTests
{
// Opens a request by writing the manager's mode masks directly, lets the update call make the
// dialog's behaviour, and then calls its Start by hand so the screen check happens at a known
// moment. From there the test follows the branch that the current screen size selects. Both
// branches leave the request answered, which is what lets the later update call return no dialog.
TEST_F(ManagedApiTest, AnOpenRequestKeepsADialogThatASmallScreenDenies)
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    // The manager outlives the test, so the modes granted beforehand are kept here and put back at
    // the end.
    const uint32_t granted = manager.authorizedModes;
    manager.authorizedModes = 0;
    manager.requestedModes = 3;
    auto* behaviour = static_cast<MonoBehaviour*>(UpdateUserAuthorizationDialog());
    ASSERT_NE(nullptr, behaviour);
    EXPECT_NE(nullptr, Managed::As<ZozezEngine::UserAuthorizationDialog>(
                           reinterpret_cast<System::Object*>(behaviour->GetInstance())));
    EXPECT_EQ(behaviour, UpdateUserAuthorizationDialog()) << "one dialog while the request is open";

    const int32_t width = ZozezEngine::Screen::get_width();
    const int32_t height = ZozezEngine::Screen::get_height();
    // The capture has to exist before Start runs, because the too-small message is logged inside
    // that call.
    LogCapture log;
    behaviour->CallStart();
    if (width < ZozezEngine::UserAuthorizationDialog::kWidth || height < ZozezEngine::UserAuthorizationDialog::kHeight)
    {
        EXPECT_TRUE(log.Contains(ZozezEngine::UserAuthorizationDialogTexts::kScreenTooSmall));
        EXPECT_EQ(0u, manager.requestedModes) << "denied at once";
        EXPECT_EQ(0u, manager.authorizedModes);
    }
    else
    {
        EXPECT_EQ(3u, manager.requestedModes);
        // The reply turns the open mask 3 into the authorized mask, which began at 0.
        ZozezEngine::Application::ReplyToUserAuthorizationRequest(true, false);
        EXPECT_EQ(3u, manager.authorizedModes);
    }
    // Read before the next update call, which takes the dialog away.
    const ZozezEngine::Rect position = Managed::As<ZozezEngine::UserAuthorizationDialog>(
                              reinterpret_cast<System::Object*>(behaviour->GetInstance()))
                              ->GetWindowRect();
    EXPECT_EQ(float(ZozezEngine::UserAuthorizationDialog::kWidth), position.width) << "positioned either way";

    EXPECT_EQ(nullptr, UpdateUserAuthorizationDialog());
    EXPECT_EQ(0, manager.dialogObject) << "the dialog's object goes with the request";
    manager.authorizedModes = granted;
}
} // namespace UserAuthorizationApiTests
