#include "source/talmor/payment/StateMap.h"

#include <iostream>

namespace statemap
{

namespace
{
std::string cutName(const char* name) { return std::string(name).substr(0, State::kMaxNameLength); }
} // namespace

State::State(const char* name, int id) : m_Name(cutName(name)), m_Id(id) {}

TransitionUndefinedException::TransitionUndefinedException(const char* state, const char* transition)
    : SmcException("no such transition in current state")
{
    if (state != nullptr)
        m_State = cutName(state);
    if (transition != nullptr)
        m_Transition = cutName(transition);
}

FSMContext::FSMContext() : m_DebugStream(&std::cerr) {}

void FSMContext::setState(const State& state)
{
    if (m_Current != nullptr)
        m_Previous = m_Current;
    m_Current = &state;
    if (m_DebugEnabled)
    {
        *m_DebugStream << "ENTER STATE     : " << state.getName() << "\n";
        m_DebugStream->flush();
    }
}

void FSMContext::clearState()
{
    m_Previous = m_Current;
    m_Current = nullptr;
}

} // namespace statemap
