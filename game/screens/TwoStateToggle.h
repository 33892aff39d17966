#pragma once
// TwoStateToggle: shows one of two children of fixed names, found at awake. Main thread.

#include "managed/engine/MonoBehaviour.h"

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
};
