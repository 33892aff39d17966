#pragma once
// The game's event values: small records copied by value, each sent on its own
// EventDispatcher<T> channel. The meanings of codes belong to their receivers.

#include "managed/engine/Object.h"
#include "managed/engine/Vector3.h"

#include <cstdint>

// A record of one int32 field named by the caller.
#define ZZ_GAME_INT_EVENT(Name_, field_)                                                                               \
    struct Name_                                                                                                       \
    {                                                                                                                  \
        ZZ_STRUCT(Name_);                                                                                              \
                                                                                                                       \
    public:                                                                                                            \
        ZZ_FIELD(int32_t, field_);                                                                                     \
        Name_() = default;                                                                                             \
        explicit Name_(int32_t value) : field_(value) {}                                                               \
    }

// Code 3: the next level cannot be loaded (scene flow); 31: the level registry's entry.
ZZ_GAME_INT_EVENT(GameEvent, code);
ZZ_GAME_INT_EVENT(BuildNoticeEvent, value);
ZZ_GAME_INT_EVENT(JointBreakNoticeEvent, value);
ZZ_GAME_INT_EVENT(SwitchEventA, value);
ZZ_GAME_INT_EVENT(SwitchEventB, value);
// A run ended short of the goal; the reason is a RunEnd::Reason value.
ZZ_GAME_INT_EVENT(RunFailedEvent, reason);
#undef ZZ_GAME_INT_EVENT

struct FlaggedGameEvent
{
    ZZ_STRUCT(FlaggedGameEvent);

public:
    ZZ_FIELD(int32_t, code);
    ZZ_FIELD(bool, flag);
    FlaggedGameEvent() = default;
    FlaggedGameEvent(int32_t inCode, bool inFlag) : code(inCode), flag(inFlag) {}
};

// Raised by the level after every change of its state, with the new and the previous state.
struct LevelStateEvent
{
    ZZ_STRUCT(LevelStateEvent);

public:
    ZZ_FIELD(int32_t, newState);
    ZZ_FIELD(int32_t, oldState);
    LevelStateEvent() = default;
    LevelStateEvent(int32_t inNew, int32_t inOld) : newState(inNew), oldState(inOld) {}
};

// The level manager and its receivers call the same event by the name of what it tells.
using GameStateChanged = LevelStateEvent;

struct GameStateEvent
{
    ZZ_STRUCT(GameStateEvent);

public:
    ZZ_FIELD(int32_t, currentState);
    ZZ_FIELD(int32_t, requestedState);
    GameStateEvent() = default;
    GameStateEvent(int32_t current, int32_t requested) : currentState(current), requestedState(requested) {}
};

struct CameraNoticeEvent
{
    ZZ_STRUCT(CameraNoticeEvent);

public:
    ZZ_FIELD(ZozezEngine::Object*, source);
    CameraNoticeEvent() = default;
    explicit CameraNoticeEvent(ZozezEngine::Object* inSource) : source(inSource) {}
};

// A contraption's cells or orientations changed while building.
struct ContraptionChangedEvent
{
    ZZ_STRUCT(ContraptionChangedEvent);

public:
    ZZ_FIELD(ZozezEngine::Object*, contraption);
    ContraptionChangedEvent() = default;
    explicit ContraptionChangedEvent(ZozezEngine::Object* inContraption) : contraption(inContraption) {}
};

// A part type and a world point: the build interface's area, placed and removed parts.
#define ZZ_GAME_PART_POINT_EVENT(Name_)                                                                                \
    struct Name_                                                                                                       \
    {                                                                                                                  \
        ZZ_STRUCT(Name_);                                                                                              \
                                                                                                                       \
    public:                                                                                                            \
        ZZ_FIELD(int32_t, partType);                                                                                   \
        ZZ_FIELD(ZozezEngine::Vector3, position);                                                                      \
        Name_() = default;                                                                                             \
        Name_(int32_t inPartType, ZozezEngine::Vector3 inPosition) : partType(inPartType), position(inPosition) {}     \
    }
ZZ_GAME_PART_POINT_EVENT(BuildAreaEvent);
ZZ_GAME_PART_POINT_EVENT(BuildPartEventA);
ZZ_GAME_PART_POINT_EVENT(BuildPartEventB);
#undef ZZ_GAME_PART_POINT_EVENT

struct ScreenRequestEvent
{
    ZZ_STRUCT(ScreenRequestEvent);

public:
    ZZ_FIELD(int32_t, first);
    ZZ_FIELD(int32_t, second);
    ScreenRequestEvent() = default;
    ScreenRequestEvent(int32_t inFirst, int32_t inSecond) : first(inFirst), second(inSecond) {}
};

struct LevelProgressEvent
{
    ZZ_STRUCT(LevelProgressEvent);

public:
    ZZ_FIELD(int32_t, partType);
    ZZ_FIELD(int32_t, available);
    LevelProgressEvent() = default;
    LevelProgressEvent(int32_t inPartType, int32_t inAvailable) : partType(inPartType), available(inAvailable) {}
};

// Empty records.
struct TriggerFlagEvent
{
    ZZ_STRUCT(TriggerFlagEvent);
};
struct TouchHandledEvent
{
    ZZ_STRUCT(TouchHandledEvent);
};
