#pragma once
// LevelReferenceList: the level list a menu of named levels holds in its scene: the level
// references in order and one plain int value. FindLevel gives the first reference of that
// name (ordinal), null when none; IndexOfLevel its index, -1 when none. Main thread.

#include "game/core/GameData.h"

class LevelReferenceList : public System::Object
{
    ZZ_CLASS_EX(LevelReferenceList, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using ReferenceList = System::Collections::Generic::List<LevelReference*>;

    ZZ_FIELD(ReferenceList*, levels);
    ZZ_FIELD(int32_t, value);

    static LevelReferenceList* New();
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    ReferenceList* get_Levels() const { return levels; }
    ZZ_METHOD(get_Levels);
    int32_t get_Value() const { return value; }
    ZZ_METHOD(get_Value);
    LevelReference* FindLevel(System::String* name);
    ZZ_METHOD(FindLevel);
    // The index of the first level of that name (ordinal), -1 when none.
    int32_t IndexOfLevel(System::String* name);
    ZZ_METHOD(IndexOfLevel);
};
