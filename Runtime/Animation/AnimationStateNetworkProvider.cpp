/*
 * Copies the enabled flag, weight and time of an Animation's states to and from a byte buffer, one
 * fixed-size record per state. A record holds no state name, so both ends need the same states in
 * the same index order. A count beyond the number of states is cut down to it, and a negative one
 * copies nothing.
 */
#include "Runtime/Animation/AnimationStateNetworkProvider.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int AnimationStateNetworkProvider::GetStateCount(Animation& animation)
{
    return animation.GetStateCount();
}

void AnimationStateNetworkProvider::GetStates(Animation& animation, uint8_t* buffer, int count)
{
    const int states = std::min(count, animation.GetStateCount());
    for (int i = 0; i < states; ++i)
    {
        AnimationState& state = *animation.GetStateAtIndex(i);
        uint8_t* record = buffer + size_t(i) * kRecordSize;
        record[0] = state.GetEnabled() ? 1 : 0;
        const float weight = state.GetWeight();
        const float time = float(state.GetTime());
        std::memcpy(record + 4, &weight, 4);
        std::memcpy(record + 8, &time, 4);
    }
}

void AnimationStateNetworkProvider::SetStates(Animation& animation, const uint8_t* buffer, int count)
{
    const int states = std::min(count, animation.GetStateCount());
    for (int i = 0; i < states; ++i)
    {
        AnimationState& state = *animation.GetStateAtIndex(i);
        const uint8_t* record = buffer + size_t(i) * kRecordSize;
        // Both values are read and tested before anything is applied, so a refused record leaves
        // the state's enabled flag alone as well.
        float weight = 0.0F, time = 0.0F;
        std::memcpy(&weight, record + 4, 4);
        std::memcpy(&time, record + 8, 4);
        // Values from a peer: never let a NaN or infinity into the blend.
        if (!std::isfinite(weight) || !std::isfinite(time))
            continue;
        state.SetEnabled(record[0] != 0);
        state.SetWeight(weight);
        state.SetTime(time);
    }
}
