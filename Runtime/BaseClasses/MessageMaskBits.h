#pragma once
// Bits of a game object's message mask (GameObject::GetMessageMaskBits) that senders in several
// areas read to skip work no component receives. Script behaviours report them for the methods
// their script has.

#include <cstdint>

enum ScriptMessageMaskBits : uint32_t
{
    kScriptSupportsCollisionStay = 1,
    kScriptSupportsCollisionEnterExit = 2,
    kScriptSupportsWillRenderObject = 16,
    kScriptSupportsAnimatorMove = 64,
    kScriptSupportsAnimatorIK = 128,
    // Also set by the game object for any other component whose class receives 2D collision messages.
    kScriptSupportsCollision2D = 256,
};
