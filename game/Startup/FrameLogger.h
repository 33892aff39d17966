#pragma once
// FrameLogger: a script that writes one log line every m_Interval updates, so a batch
// run shows that the first scene's scripts are alive.

#include "managed/engine/MonoBehaviour.h"

#include <cstdint>
#include <string>

class FrameLogger : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FrameLogger, ZozezEngine::MonoBehaviour);

public:
    // Updates between two lines; below 1 counts as 1.
    ZZ_FIELD(int32_t, m_Interval);
    // Put before the update count in each line.
    ZZ_FIELD(System::String*, m_Prefix);
    ZZ_PRIVATE_FIELD(int32_t, m_Updates);

    void Update();
    ZZ_METHOD(Update);

    // The line written when the update count reaches `updates`.
    static std::string LineFor(const std::string& prefix, int32_t updates);
};
