#pragma once
// ObjectiveSlot: an objective's slot on the result screens, with its alternate look and
// its pulse: it grows by one scale unit per second for 0.2 s, swaps to the alternate look,
// then shrinks back for 0.2 s without going below 1. Show builds an objective's icons (and
// a timed objective's limit as minutes:seconds); ShowCoins shows up to five coin marks.
// Main thread.

#include "game/screens/LevelResultNames.h"
#include "managed/engine/MonoBehaviour.h"

#include <string>

class LevelChallenge;

class ObjectiveSlot : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ObjectiveSlot, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kAlternateLookName = "Alternate";
    static constexpr float kPulseSeconds = 0.2F;
    static constexpr const char* kTimeTextName = "TimeText";
    static constexpr const char* kTimeShadowName = "Shadow";
    // A timed objective's limit: its minutes and its seconds to the hundredth.
    static constexpr const char* kTimePattern = "%02d:%05.2f";
    static constexpr const char* kCoinGroupName = "CoinMarks";
    // Mark n is named this prefix and n, 1 to 5.
    static constexpr const char* kCoinMarkPrefix = "Coin";
    static constexpr int32_t kCoinMarks = 5;
    // Icons whose shared material name starts with this get the first material, others the second.
    static constexpr const char* kSharedIconPrefix = "IconShared";
    static constexpr const char* kSharedIconMaterial = "Materials/ObjectiveIconShared";
    static constexpr const char* kIconMaterial = "Materials/ObjectiveIcon";

    ZZ_FIELD(ZozezEngine::GameObject*, alternateLook);
    ZZ_FIELD(bool, pulsing);
    ZZ_FIELD(bool, growing);
    ZZ_FIELD(float, pulseTimer);

    // Finds the alternate look and hides it.
    void Awake();
    ZZ_METHOD(Awake);
    // Own renderer off, the alternate look's on.
    void ShowAlternate();
    ZZ_METHOD(ShowAlternate);
    void StartPulse();
    ZZ_METHOD(StartPulse);
    void Update();
    ZZ_METHOD(Update);
    void Show(LevelChallenge* objective);
    ZZ_METHOD(Show);
    void ShowCoins(bool shown, int32_t amount, bool detach);
    ZZ_METHOD(ShowCoins);
    // A timed objective's limit as the slot and the result text show it: minutes and seconds
    // to the hundredth through kTimePattern ("00:07:50" for 7.5 s).
    static std::string LimitText(float seconds);
    // The look of an objective's kind (a timed objective's for any timed one); null for a
    // kind without one.
    static const LevelResultNames::ObjectiveLook* KindLook(LevelChallenge* objective);
};
