#pragma once
// The small state-machine runtime under the payment transactions: named state objects, a
// context holding the current and previous state, and the errors of a machine used wrongly.
// No lock: one thread drives a machine at a time.

#include <forward_list>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

namespace statemap
{

class State
{
public:
    // Names are kept cut to kMaxNameLength characters.
    State(const char* name, int id);
    virtual ~State() = default;
    const std::string& getName() const { return name; }
    int getId() const { return id; }

    static constexpr size_t kMaxNameLength = 100;

private:
    std::string name;
    int id;
};

class SmcException : public std::runtime_error
{
public:
    explicit SmcException(const std::string& message) : std::runtime_error(message) {}
};

// An event arrived while a transition was running its actions.
class StateUndefinedException : public SmcException
{
public:
    StateUndefinedException() : SmcException("transition invoked while in transition") {}
};

class TransitionUndefinedException : public SmcException
{
public:
    TransitionUndefinedException(const char* state, const char* transition);
    // Empty optionals stand for null names.
    const std::optional<std::string>& getState() const { return m_State; }
    const std::optional<std::string>& getTransition() const { return m_Transition; }

private:
    std::optional<std::string> m_State;
    std::optional<std::string> m_Transition;
};

class IndexOutOfBoundsException : public SmcException
{
public:
    IndexOutOfBoundsException(int index, int minIndex, int maxIndex)
        : SmcException("index out of bounds"), m_Index(index), m_Min(minIndex), m_Max(maxIndex)
    {
    }
    int getIndex() const { return m_Index; }
    int getMinIndex() const { return m_Min; }
    int getMaxIndex() const { return m_Max; }

private:
    int m_Index;
    int m_Min;
    int m_Max;
};

class FSMContext
{
public:
    FSMContext();
    virtual ~FSMContext() = default;

    // Makes the state current; the one it replaces becomes the previous state.
    void setState(const State& state);
    // Between a transition's exit and its target: no state is current.
    void clearState();
    bool hasState() const { return currentState != nullptr; }
    const State* getCurrentState() const { return currentState; }
    // The running transition's name; transitions here set none.
    const char* getTransition() const { return transitionName; }

    void setDebugFlag(bool enabled) { debugEnabled = enabled; }
    bool getDebugFlag() const { return debugEnabled; }
    void setDebugStream(std::ostream& stream) { debugStream = &stream; }

protected:
    const State* currentState = nullptr;
    const State* previousState = nullptr;
    std::forward_list<const State*> stateStack; // the machine here never pushes
    const char* transitionName = nullptr;
    bool debugEnabled = false;
    std::ostream* debugStream;
};

} // namespace statemap
