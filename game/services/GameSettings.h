#pragma once
// GameSettings: the settings singleton holding the build's switches and texts in one
// record, read from the scene data (created empty at awake when the scene gave none).
// Every accessor is a pure read of the record at the moment of the call. Before the record
// exists flags A, D, F, G, H and I and the text tests answer false; flags B, C, E, the
// analytics switch and the four texts raise a null-reference error. Main thread.

#include "game/core/Singleton.h"

// The settings record; its values come from the scene.
class GameSettingsRecord : public System::Object
{
    ZZ_CLASS_EX(GameSettingsRecord, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(bool, flagA);
    ZZ_FIELD(bool, flagB);
    ZZ_FIELD(bool, flagC);
    ZZ_FIELD(bool, flagD);
    ZZ_FIELD(bool, flagE);
    ZZ_FIELD(bool, flagF);
    ZZ_FIELD(bool, flagG);
    ZZ_FIELD(bool, flagH);
    ZZ_FIELD(bool, flagI);
    ZZ_FIELD(bool, analyticsEnabled);
    ZZ_FIELD(System::String*, textOptionA);
    ZZ_FIELD(System::String*, textOptionB);
    ZZ_FIELD(System::String*, textOptionC);
    ZZ_FIELD(System::String*, textOptionD);
};

class GameSettings : public Singleton<GameSettings>
{
    ZZ_CLASS(GameSettings, Singleton<GameSettings>);

public:
    // The fixed texts the record's texts A and C are compared with (ordinal, case-sensitive).
    static constexpr const char* kTextOptionAValue = "nocurrency";
    static constexpr const char* kTextOptionCValue = "restricted";

    ZZ_FIELD(GameSettingsRecord*, settings);

    void Awake();
    ZZ_METHOD(Awake);

    bool get_FlagA();
    ZZ_METHOD(get_FlagA);
    bool get_FlagB();
    ZZ_METHOD(get_FlagB);
    bool get_FlagC();
    ZZ_METHOD(get_FlagC);
    bool get_FlagD();
    ZZ_METHOD(get_FlagD);
    bool get_FlagE();
    ZZ_METHOD(get_FlagE);
    bool get_FlagF();
    ZZ_METHOD(get_FlagF);
    bool get_FlagG();
    ZZ_METHOD(get_FlagG);
    bool get_FlagH();
    ZZ_METHOD(get_FlagH);
    bool get_FlagI();
    ZZ_METHOD(get_FlagI);
    bool get_AnalyticsEnabled();
    ZZ_METHOD(get_AnalyticsEnabled);
    System::String* get_TextOptionA();
    ZZ_METHOD(get_TextOptionA);
    System::String* get_TextOptionB();
    ZZ_METHOD(get_TextOptionB);
    System::String* get_TextOptionC();
    ZZ_METHOD(get_TextOptionC);
    System::String* get_TextOptionD();
    ZZ_METHOD(get_TextOptionD);
    // Text A equals kTextOptionAValue; a null text is unequal.
    bool IsTextOptionA();
    ZZ_METHOD(IsTextOptionA);
    // Text C equals kTextOptionCValue.
    bool IsTextOptionC();
    ZZ_METHOD(IsTextOptionC);
};
