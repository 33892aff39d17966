#pragma once
// The enumerations of the managed engine API that pass to and from the engine as plain
// 32-bit values (the engine does not range-check them unless a call says so).

#include "managed/engine/ManagedBase.h"

#include <cstdint>

namespace ZozezEngine
{
// Bits 15-18 of a native object's flag word.
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSave = 4,
    NotEditable = 8,
    HideAndDontSave = 13,
};
ZZ_ENUM(HideFlags);

// Where a method's result type comes from, for script compilers that infer it
// (EnumNameAttribute on the method keeps the member's name).
enum class TypeInferenceRules : int32_t
{
    TypeReferencedByFirstArgument = 0,
    TypeReferencedBySecondArgument = 1,
    ArrayOfTypeReferencedByFirstArgument = 2,
    TypeOfFirstArgument = 3,
};
ZZ_ENUM(TypeInferenceRules);

// 0: the engine reports a message no script receives; 1: it does not.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};
ZZ_ENUM(SendMessageOptions);

// How time runs past a clip's or curve's ends.
enum class WrapMode : int32_t
{
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};
ZZ_ENUM(WrapMode);

// What playing a state stops: the states of its layer, or all.
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};
ZZ_ENUM(PlayMode);

// When a queued state starts: after the others complete, or at once.
enum class QueueMode : int32_t
{
    CompleteOthers = 0,
    PlayNow = 2,
};
ZZ_ENUM(QueueMode);

// How a state mixes with the others.
enum class AnimationBlendMode : int32_t
{
    Blend = 0,
    Additive = 1,
};
ZZ_ENUM(AnimationBlendMode);

// Axes of translation and rotation: 1 the transform's own, anything else the world's.
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};
ZZ_ENUM(Space);

enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};
ZZ_ENUM(TouchPhase);

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};
ZZ_ENUM(IMECompositionMode);

// Key codes 1 to 569 as the input manager numbers them; only the names scripts of this
// game use are spelled out, every other code passes as its number. One table gives the
// enumeration and its member names.
#define ZZ_KEY_CODES(X)                                                                                                \
    X(None, 0)                                                                                                         \
    X(Backspace, 8)                                                                                                    \
    X(Tab, 9)                                                                                                          \
    X(Return, 13)                                                                                                      \
    X(Escape, 27)                                                                                                      \
    X(Space, 32)                                                                                                       \
    X(Alpha0, 48)                                                                                                      \
    X(A, 97)                                                                                                           \
    X(D, 100)                                                                                                          \
    X(S, 115)                                                                                                          \
    X(W, 119)                                                                                                          \
    X(Delete, 127)                                                                                                     \
    X(UpArrow, 273)                                                                                                    \
    X(DownArrow, 274)                                                                                                  \
    X(RightArrow, 275)                                                                                                 \
    X(LeftArrow, 276)                                                                                                  \
    X(Insert, 277)                                                                                                     \
    X(Home, 278)                                                                                                       \
    X(End, 279)                                                                                                        \
    X(PageUp, 280)                                                                                                     \
    X(PageDown, 281)                                                                                                   \
    X(LeftShift, 304)                                                                                                  \
    X(LeftControl, 306)                                                                                                \
    X(Menu, 319)                                                                                                       \
    X(Mouse0, 323)                                                                                                     \
    X(Mouse1, 324)                                                                                                     \
    X(Mouse2, 325)

enum class KeyCode : int32_t
{
#define ZZ_KEY_CODE_MEMBER(name_, value_) name_ = value_,
    ZZ_KEY_CODES(ZZ_KEY_CODE_MEMBER)
#undef ZZ_KEY_CODE_MEMBER
};
ZZ_ENUM(KeyCode);

// The platform numbers the engine reports; this player always reports 8.
enum class RuntimePlatform : int32_t
{
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    OSXWebPlayer = 3,
    OSXDashboardPlayer = 4,
    WindowsWebPlayer = 5,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    WP8Player = 21,
    BlackBerryPlayer = 22,
    TizenPlayer = 23,
};
ZZ_ENUM(RuntimePlatform);

enum class NetworkReachability : int32_t
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};
ZZ_ENUM(NetworkReachability);

// The engine's language numbers; the ones not spelled out pass as their numbers.
enum class SystemLanguage : int32_t
{
    Chinese = 6,
    English = 10,
    French = 14,
    German = 15,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Portuguese = 28,
    Russian = 30,
    Spanish = 34,
    Unknown = 40,
};
ZZ_ENUM(SystemLanguage);

enum class NPOTSupport : int32_t
{
    None = 0,
    Restricted = 1,
    Full = 2,
};
ZZ_ENUM(NPOTSupport);

// The engine's log types, as the log handler receives them.
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};
ZZ_ENUM(LogType);

enum class UserAuthorization : int32_t
{
    WebCam = 1,
    Microphone = 2,
};
ZZ_ENUM(UserAuthorization);

enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};
ZZ_ENUM(CameraClearFlags);
} // namespace ZozezEngine
