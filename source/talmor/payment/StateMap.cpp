#include "source/talmor/payment/StateMap.h"

#include <iostream>

namespace statemap
{

namespace
{
std::string cutName(const char* name) { return std::string(name).substr(0, State::kMaxNameLength); }
} // namespace

State::State(const char* name, int id) : name(cutName(name)), id(id) {}

TransitionUndefinedException::TransitionUndefinedException(const char* state, const char* transition)
    : SmcException("no such transition in current state")
{
    if (state != nullptr)
        m_State = cutName(state);
    if (transition != nullptr)
        m_Transition = cutName(transition);
}

FSMContext::FSMContext() : debugStream(&std::cerr) {}

void FSMContext::setState(const State& state)
{
    if (currentState != nullptr)
        previousState = currentState;
    currentState = &state;
    if (debugEnabled)
    {
        *debugStream << "ENTER STATE     : " << state.getName() << "\n";
        debugStream->flush();
    }
}

void FSMContext::clearState()
{
    previousState = currentState;
    currentState = nullptr;
}

} // namespace statemap
