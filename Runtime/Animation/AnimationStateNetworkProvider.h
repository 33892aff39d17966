#pragma once
// The networking side's view of legacy animation states: 12 bytes per state (byte 0
// enabled, bytes 4-7 weight, bytes 8-11 time, little-endian; bytes 1-3 not written).
// One instance lives while the animation module is initialised. Main thread.

#include <cstdint>

class Animation;

class IAnimationStateNetworkProvider
{
public:
    static constexpr int kRecordSize = 12;
    virtual ~IAnimationStateNetworkProvider() = default;
    virtual int GetStateCount(Animation& animation) = 0;
    // Writes records for the first count states (count is clamped to the state count).
    virtual void GetStates(Animation& animation, uint8_t* buffer, int count) = 0;
    // Applies records to the first count states; a weight or time that is not finite is
    // refused for that state.
    virtual void SetStates(Animation& animation, const uint8_t* buffer, int count) = 0;
};

class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Animation& animation) override;
    void GetStates(Animation& animation, uint8_t* buffer, int count) override;
    void SetStates(Animation& animation, const uint8_t* buffer, int count) override;
};
