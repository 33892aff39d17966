#pragma once
// DeveloperOverlay: while the developer switch (settings flag C) is on, an immediate-mode
// panel for checking a build by hand. A button under the developer scene button opens and
// closes it; the panel runs the storage test (a flag stored in the progress store's remote
// form, read back and deleted there; the store gives no word when the flag has landed, so a
// read that finds it missing is asked again a second later, up to kReadBackTries reads in
// all), saves the progress, resets it to a first run's, clears
// the settings and stores a companion-app reward to claim. Its last outcome shows on a line
// under the buttons. Main thread.

#include "managed/engine/MonoBehaviour.h"

#include <cstdint>

class DeveloperOverlay : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(DeveloperOverlay, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kToggleCaption = "Dev tools";
    static constexpr const char* kStorageTestCaption = "Storage test";
    static constexpr const char* kSaveCaption = "Save progress";
    static constexpr const char* kResetCaption = "Reset progress";
    static constexpr const char* kClearSettingsCaption = "Clear settings";
    static constexpr const char* kRewardCaption = "Companion reward";
    // The progress key the storage test writes remotely; nothing else uses it.
    static constexpr const char* kStorageTestKey = "DeveloperStorageTest";
    // The reward the reward button stores: kind 0, one of it.
    static constexpr int32_t kRewardKind = 0;
    static constexpr int32_t kRewardAmount = 1;

    static constexpr int32_t kReadBackTries = 10;
    static constexpr float kReadBackSeconds = 1.0F;

    // Storage test states.
    static constexpr int32_t kStorageIdle = 0;
    static constexpr int32_t kStorageWaiting = 1;
    static constexpr int32_t kStoragePassed = 2;
    static constexpr int32_t kStorageFailed = 3;

    // Layout, in GUI points: the toggle below the developer scene button at (0, 80, 120, 100),
    // the panel's buttons in a column to its right.
    static constexpr float kToggleY = 190.0F;
    static constexpr float kToggleWidth = 120.0F;
    static constexpr float kToggleHeight = 50.0F;
    static constexpr float kPanelX = 130.0F;
    static constexpr float kPanelY = 80.0F;
    static constexpr float kButtonWidth = 200.0F;
    static constexpr float kButtonHeight = 40.0F;
    static constexpr float kButtonStep = 46.0F;

    ZZ_FIELD(bool, open);
    ZZ_FIELD(int32_t, storageState);
    // Reads of the flag still allowed, and the real time of the next one while one is due.
    ZZ_FIELD(int32_t, readsLeft);
    ZZ_FIELD(bool, readDue);
    ZZ_FIELD(float, nextReadTime);
    // The last outcome, shown under the buttons; null before the first.
    ZZ_FIELD(System::String*, status);

    void OnGUI();
    ZZ_METHOD(OnGUI);
    // Asks for the flag again once a due read's time has come.
    void Update();
    ZZ_METHOD(Update);

    // Stores true under kStorageTestKey remotely and asks for it back; the answer ends the test.
    void RunStorageTest();
    ZZ_METHOD(RunStorageTest);
    // The read-back: the flag true passes the test; missing, it is read again later while reads
    // are left, else the test fails. Either end deletes the key remotely. An answer when no
    // test is waiting is ignored.
    void OnStorageTestAnswer(bool value);
    ZZ_METHOD(OnStorageTestAnswer);
    void SaveProgress();
    ZZ_METHOD(SaveProgress);
    // Clears the progress, initialises it as on a first run and saves it.
    void ResetProgress();
    ZZ_METHOD(ResetProgress);
    // Clears every setting and saves the empty store.
    void ClearSettings();
    ZZ_METHOD(ClearSettings);
    // Stores the companion reward (kRewardKind, kRewardAmount) and saves, for the title to offer.
    void StoreCompanionReward();
    ZZ_METHOD(StoreCompanionReward);

private:
    void ReadBack();
};
