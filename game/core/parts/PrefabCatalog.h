#pragma once
// PrefabCatalog: a list of named entries, each a timed list of mesh frames, of which one is
// current. Selecting an entry by name (the first one for an unknown name, unless the
// selection is locked) plays its frames on the object's mesh filter from the first, passes
// the name on to the catalogues of the children and calls the completion callback with the
// name. The characters use it as their face animator. Main thread.

#include "managed/engine/Mesh.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/List.h"

// void (string name): the selection made.
class VariantSelected : public System::MulticastDelegate
{
    ZZ_CLASS_EX(VariantSelected, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class CatalogFrame : public System::Object
{
    ZZ_CLASS_EX(CatalogFrame, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    // Seconds from the start of the entry.
    ZZ_FIELD(float, time);
    ZZ_FIELD(ZozezEngine::Mesh*, mesh);

    static CatalogFrame* New(float time, ZozezEngine::Mesh* mesh);
};

class CatalogEntry : public System::Object
{
    ZZ_CLASS_EX(CatalogEntry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using FrameList = System::Collections::Generic::List<CatalogFrame*>;

    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(FrameList*, frames);

    static CatalogEntry* New(const char* name);
    // The time of the last frame; 0 without frames.
    float get_Length();
    ZZ_METHOD(get_Length);
};

class PrefabCatalog : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PrefabCatalog, ZozezEngine::MonoBehaviour);

public:
    using EntryList = System::Collections::Generic::List<CatalogEntry*>;

    ZZ_FIELD(EntryList*, entries);
    ZZ_FIELD(CatalogEntry*, current);
    ZZ_FIELD(bool, locked);
    ZZ_FIELD(VariantSelected*, completed);
    // Seconds since the current entry was selected, and the frame shown.
    ZZ_FIELD(float, playTime);
    ZZ_FIELD(int32_t, frameIndex);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    CatalogEntry* get_Current() { return current; }
    ZZ_METHOD(get_Current);
    void FindByName(System::String* name);
    ZZ_METHOD(FindByName);
    // The entry of that name, or null.
    CatalogEntry* GetEntry(System::String* name);
    ZZ_METHOD(GetEntry);
    void Update();
    ZZ_METHOD(Update);

private:
    void ShowFrame(int32_t index);
};
