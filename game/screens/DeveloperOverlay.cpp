/*
 * Draws a small button panel in immediate mode, so OnGUI tests for presses and draws in the same
 * pass, and each action leaves its outcome in a status text for the next pass. The storage test
 * runs across frames: a write is followed by a read, whose answer either ends the test or marks
 * another read as due, and Update issues that read once its time has come. The two sides share the
 * test state, the reads left and the due mark.
 */
#include "game/screens/DeveloperOverlay.h"

#include "game/flow/GameProgress.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/GrubsaveReward.h"
#include "game/services/GameSettings.h"
#include "managed/engine/GUI.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <iterator>

namespace
{
using ZozezEngine::Rect;

System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

bool DeveloperSwitchOn()
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) && settings->settings != nullptr && settings->get_FlagC();
}
} // namespace

void DeveloperOverlay::OnGUI()
{
    if (!DeveloperSwitchOn())
        return;
    if (ZozezEngine::GUI::Button(Rect(0.0F, kToggleY, kToggleWidth, kToggleHeight), Text(kToggleCaption)))
        open = !open;
    if (!open)
        return;
    // Captions and actions are paired by index and the loop counts the captions, so both arrays
    // must keep the same order and length.
    const char* captions[] = {kStorageTestCaption, kSaveCaption, kResetCaption, kClearSettingsCaption, kRewardCaption};
    void (DeveloperOverlay::*actions[])() = {&DeveloperOverlay::RunStorageTest, &DeveloperOverlay::SaveProgress,
                                             &DeveloperOverlay::ResetProgress, &DeveloperOverlay::ClearSettings,
                                             &DeveloperOverlay::StoreCompanionReward};
    // The rows start at 80 and step by 46: 80, 126, 172, 218, 264. The loop leaves y at 310, where
    // the status goes.
    float y = kPanelY;
    for (size_t i = 0; i < std::size(captions); ++i, y += kButtonStep)
        if (ZozezEngine::GUI::Button(Rect(kPanelX, y, kButtonWidth, kButtonHeight), Text(captions[i])))
            (this->*actions[i])();
    if (status != nullptr)
        ZozezEngine::GUI::Label(Rect(kPanelX, y, kButtonWidth * 2.0F, kButtonHeight), status);
}

void DeveloperOverlay::Update()
{
    if (storageState == kStorageWaiting && readDue && ZozezEngine::Time::get_realtimeSinceStartup() >= nextReadTime)
        ReadBack();
}

void DeveloperOverlay::RunStorageTest()
{
    storageState = kStorageWaiting;
    readsLeft = kReadBackTries;
    status = Text("Storage test: waiting for the storage service");
    GameProgress::SetBool(Text(kStorageTestKey), true, ProgressTarget::Remote);
    ReadBack();
}

void DeveloperOverlay::ReadBack()
{
    // Cleared before the request: an answer delivered inside GetBool would otherwise be dropped by
    // OnStorageTestAnswer, and a due mark it set would be lost.
    readDue = false;
    --readsLeft;
    auto* answer = static_cast<ProgressBoolCallback*>(Managed::CreateDelegate(
        Managed::ClassOf<ProgressBoolCallback>(), this,
        Managed::FindMethod(Managed::ClassOf<DeveloperOverlay>(), "OnStorageTestAnswer", 1, 0)));
    GameProgress::GetBool(Text(kStorageTestKey), false, ProgressTarget::Remote, answer);
}

void DeveloperOverlay::OnStorageTestAnswer(bool value)
{
    if (storageState != kStorageWaiting || readDue)
        return;
    // The count was lowered when the read was issued, so the tenth read answers with 0 left and a
    // false value then fails the test.
    if (!value && readsLeft > 0)
    {
        readDue = true;
        nextReadTime = ZozezEngine::Time::get_realtimeSinceStartup() + kReadBackSeconds;
        return;
    }
    GameProgress::DeleteKey(Text(kStorageTestKey), ProgressTarget::Remote);
    storageState = value ? kStoragePassed : kStorageFailed;
    status = Text(value ? "Storage test: passed" : "Storage test: failed (the flag did not come back)");
}

void DeveloperOverlay::SaveProgress()
{
    status = Text(GameProgress::Save() ? "Progress saved" : "Progress not saved");
}

void DeveloperOverlay::ResetProgress()
{
    GameProgress::DeleteAll();
    GameProgress::InitialiseNewProgress();
    status = Text(GameProgress::Save() ? "Progress reset" : "Progress reset, not saved");
}

void DeveloperOverlay::ClearSettings()
{
    SettingsStore::DeleteAll();
    status = Text(SettingsStore::Save() ? "Settings cleared" : "Settings cleared, not saved");
}

void DeveloperOverlay::StoreCompanionReward()
{
    GrubsaveReward::Store(kRewardKind, kRewardAmount);
    GameProgress::Save();
    status = Text("Companion reward stored");
}
