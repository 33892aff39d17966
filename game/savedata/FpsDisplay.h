#pragma once
// FpsDisplay: shows the measured frame rate in the lower-left corner through the GUIText
// on its object, updated every half second of game time with frames per real second. It
// runs in development builds, or in any build when showInReleaseBuilds is set; otherwise
// it disables itself at start. Kept across scene loads once started. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/GUIElement.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Stopwatch.h"

class FpsDisplay : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FpsDisplay, ZozezEngine::MonoBehaviour);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&ZozezEngine::RequireComponent::Init<ZozezEngine::GUIText>));

public:
    static constexpr const char* kInitialText = "FPS";
    static constexpr const char* kRateFormat = "F1";
    static constexpr const char* kRateSuffix = " FPS";

    ZZ_FIELD(bool, showInReleaseBuilds);
    ZZ_PRIVATE_FIELD(ZozezEngine::GUIText*, label);
    ZZ_PRIVATE_FIELD(float, interval);
    ZZ_PRIVATE_FIELD(float, frames);
    ZZ_PRIVATE_FIELD(float, timeLeft);
    ZZ_PRIVATE_FIELD(System::Diagnostics::Stopwatch*, stopwatch);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);

private:
    void PlaceLabel();
};
