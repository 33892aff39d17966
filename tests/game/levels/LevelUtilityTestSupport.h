#pragma once
// The headless player of the level utilities' tests, with their script classes: a recorder
// of online answers and a stand-in counter widget that records what the fly effect asks.

#include "tests/game/GameTestPlayer.h"

#include "game/levels/OnlineCheck.h"
#include "platform/runtime/Delegate.h"

#include <string>
#include <vector>

// Every line heard by the classes below, in order.
std::vector<std::string>& UtilityHeard();

class OnlineRecorder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(OnlineRecorder, ZozezEngine::MonoBehaviour);

public:
    static void Hear(const char* who, bool online)
    {
        UtilityHeard().push_back(std::string(who) + (online ? " on" : " off"));
    }
    void OnA(bool online) { Hear("A", online); }
    ZZ_METHOD(OnA);
    void OnB(bool online) { Hear("B", online); }
    ZZ_METHOD(OnB);
    void OnStatus(bool online) { Hear("status", online); }
    ZZ_METHOD(OnStatus);
    // Hears what the check reports as its result while it answers.
    void OnReads(bool /*online*/) { Hear("reads", OnlineCheck::instance->get_IsOnline()); }
    ZZ_METHOD(OnReads);
    // Asks again from inside its answer.
    void OnAgain(bool online)
    {
        Hear("again", online);
        OnlineCheck::Start(static_cast<OnlineCheckCallback*>(
            Managed::CreateDelegate(Managed::ClassOf<OnlineCheckCallback>(), this,
                                    Managed::FindMethod(Managed::ClassOf<OnlineRecorder>(), "OnB", 1, 0))));
    }
    ZZ_METHOD(OnAgain);
};

// Answers to the counter widget's names.
class CounterStandIn : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CounterStandIn, ZozezEngine::MonoBehaviour);

public:
    void Add(int32_t amount) { UtilityHeard().push_back("add " + std::to_string(amount)); }
    ZZ_METHOD(Add);
    void Refresh() { UtilityHeard().push_back("refresh"); }
    ZZ_METHOD(Refresh);
};

void StartLevelUtilityPlayer();
