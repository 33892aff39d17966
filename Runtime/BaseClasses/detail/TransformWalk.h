#pragma once
// Bounds for the transform library's own hierarchy walks (see kMaxTransformDepth).
// Main thread only, like transforms.

#include "Runtime/BaseClasses/Transform.h"

// The parent of an up walk's current transform, or null once the walk has taken
// kMaxTransformDepth steps.
template <class T>
T* NextAncestorWithin(T* transform, int& steps)
{
    return ++steps < kMaxTransformDepth ? transform->GetParent() : nullptr;
}

// Transforms one outermost recursive walk may visit: child lists that name a transform
// twice inside a cycle would otherwise branch without end below the depth bound.
constexpr int kMaxTransformWalkVisits = 1 << 22;

// Nesting of recursive walks (down the children, or up through parents): each level
// holds one; a level past kMaxTransformDepth, or past the visit budget of the
// outermost walk, stops its walk.
class TransformWalkLevel
{
public:
    TransformWalkLevel()
    {
        State& state = GetState();
        if (state.nesting++ == 0)
            state.visits = 0;
        ++state.visits;
    }
    ~TransformWalkLevel() { --GetState().nesting; }
    TransformWalkLevel(const TransformWalkLevel&) = delete;
    TransformWalkLevel& operator=(const TransformWalkLevel&) = delete;
    bool TooDeep() const
    {
        const State& state = GetState();
        return state.nesting > kMaxTransformDepth || state.visits > kMaxTransformWalkVisits;
    }

private:
    struct State
    {
        int nesting = 0;
        int visits = 0;
    };
    static State& GetState();
};
