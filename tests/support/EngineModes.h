#pragma once
// The engine's play-mode and editor answers replaced for a scope, for tests of code that acts
// differently in the editor or outside play.

#include "managed/engine/InternalCall.h"

// An internal call answering through another function while this lives.
template <class Cell> class ScopedInternalCall
{
public:
    explicit ScopedInternalCall(void* function) : m_Saved(Cell::s_Function.exchange(function)) {}
    ~ScopedInternalCall() { Cell::s_Function.store(m_Saved); }
    ScopedInternalCall(const ScopedInternalCall&) = delete;
    ScopedInternalCall& operator=(const ScopedInternalCall&) = delete;

private:
    void* m_Saved;
};

// Application.isPlaying answers false while this lives.
class EditMode : ScopedInternalCall<ZozezEngine::detail::InternalCallCell<"ZozezEngine.Application::get_isPlaying()">>
{
public:
    EditMode() : ScopedInternalCall(reinterpret_cast<void*>(+[] { return false; })) {}
};

// Application.isEditor answers true while this lives.
class InEditor : ScopedInternalCall<ZozezEngine::detail::InternalCallCell<"ZozezEngine.Application::get_isEditor()">>
{
public:
    InEditor() : ScopedInternalCall(reinterpret_cast<void*>(+[] { return true; })) {}
};
