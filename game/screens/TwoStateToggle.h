#pragma once
// TwoStateToggle: shows one of two children of fixed names, found at awake. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/List.h"

class TwoStateToggle : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TwoStateToggle, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kFirstName = "StateA";
    static constexpr const char* kSecondName = "StateB";

    ZZ_FIELD(ZozezEngine::GameObject*, first);
    ZZ_FIELD(ZozezEngine::GameObject*, second);

    void Awake();
    ZZ_METHOD(Awake);
    void ShowFirst();
    ZZ_METHOD(ShowFirst);
    void ShowSecond();
    ZZ_METHOD(ShowSecond);

    // Page indicators: the current one shows its first state, the others their second.
    static void ShowCurrent(System::Collections::Generic::List<TwoStateToggle*>* toggles, int32_t current);
};
