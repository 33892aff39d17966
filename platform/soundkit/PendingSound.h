#pragma once
// Sounds made off the calling thread: CreateSoundLater queues the work of Sound::Create on
// the kit's loading workers (at most four threads, started when first needed) and returns
// at once; Take gives what Create would have given for the same description. Any thread.

#include "platform/soundkit/Sound.h"

#include <memory>
#include <string>

namespace SoundKit
{

class PendingSound
{
public:
    // Waits for the sound and gives it, or null with Create's message. A sound no worker has
    // started yet is made on the calling thread. Once only: a second call gives null.
    std::shared_ptr<const Sound> Take(std::string& error);

    struct State;
    explicit PendingSound(std::shared_ptr<State> state) : m_State(std::move(state)) {}

private:
    std::shared_ptr<State> m_State;
};

// The clip's bytes are copied here, so the description's memory may go at once. Dropping
// the result abandons the sound.
std::unique_ptr<PendingSound> CreateSoundLater(const SoundDesc& desc);

} // namespace SoundKit
