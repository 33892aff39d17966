#pragma once
// JointLock: the player's joint lock on a contraption's root. While it is there its
// frames show which neighbours they are locked to (a JointLockDecoration on every part of
// type 5 or 18, with side flags left 1, right 2, up 4, down 8); a running contraption that
// carries it has unbreakable joints. Main thread.

#include "managed/engine/MonoBehaviour.h"

class Contraption;

class JointLockDecoration : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(JointLockDecoration, ZozezEngine::MonoBehaviour);

public:
    static constexpr int32_t kLeft = 1;
    static constexpr int32_t kRight = 2;
    static constexpr int32_t kUp = 4;
    static constexpr int32_t kDown = 8;

    // The sides on which a neighbour sits.
    ZZ_FIELD(int32_t, sides);
};

class JointLock : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(JointLock, ZozezEngine::MonoBehaviour);

public:
    // Gives every alive part of type 5 or 18 its decoration with its neighbours' sides.
    static void Decorate(Contraption* contraption);
    ZZ_METHOD(Decorate);
    // Whether the contraption has a part the lock decorates (type 5 or 18).
    static bool HasMatchingPart(Contraption* contraption);
    ZZ_METHOD(HasMatchingPart);
    // Takes the decorations off the contraption's parts.
    static void Undecorate(Contraption* contraption);
    ZZ_METHOD(Undecorate);
};
