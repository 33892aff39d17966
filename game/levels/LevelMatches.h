#pragma once
// The level manager's captured tests: a collectible prefab whose identifier is the second
// text of a placement entry, and a contraption part of one type. Main thread.

#include "managed/engine/ManagedBase.h"
#include "platform/runtime/ManagedArray.h"

class ContraptionPart;
namespace ZozezEngine
{
class Object;
}

class CollectibleMatch : public System::Object
{
    ZZ_CLASS(CollectibleMatch, System::Object);

public:
    // A placement entry split at ":": the spawn point's name, then the identifier.
    ZZ_FIELD(Managed::Array<System::String*>*, entry);

    static CollectibleMatch* New(Managed::Array<System::String*>* entry);
    // The object is alive and its collectible's identifier is entry[1]; an entry shorter
    // than two raises the index error.
    bool Test(ZozezEngine::Object* candidate);
    ZZ_METHOD(Test);
};

class PartTypeMatch : public System::Object
{
    ZZ_CLASS(PartTypeMatch, System::Object);

public:
    ZZ_FIELD(int32_t, partType);

    static PartTypeMatch* New(int32_t partType);
    bool Test(ContraptionPart* part);
    ZZ_METHOD(Test);
};
