#pragma once
// ContraptionDataset: a saved contraption, one unit per part in the order the parts were
// added, each with its grid cell, part type, rotation and flip. Its XML form is named by
// the declarations below: root "ContraptionDataset", list "ContraptionDatasetList", one
// empty "ContraptionDatasetUnit" per unit with the attributes x, y, partType, rot and
// flipped (part type and rotation as decimal numbers). Main thread.

#include "platform/runtime/List.h"
#include "platform/runtime/XmlSerializer.h"

class ContraptionDatasetUnit : public System::Object
{
    ZZ_CLASS_EX(ContraptionDatasetUnit, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(int32_t, x);
    ZZ_XML_ATTRIBUTE("x");
    ZZ_FIELD(int32_t, y);
    ZZ_XML_ATTRIBUTE("y");
    ZZ_FIELD(int32_t, partType);
    ZZ_XML_ATTRIBUTE("partType");
    ZZ_FIELD(int32_t, rot);
    ZZ_XML_ATTRIBUTE("rot");
    ZZ_FIELD(bool, flipped);
    ZZ_XML_ATTRIBUTE("flipped");

    void Ctor() {}
    ZZ_CONSTRUCTOR(Ctor);
};

class ContraptionDataset : public System::Object
{
    ZZ_CLASS_EX(ContraptionDataset, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);
    ZZ_XML_ROOT("ContraptionDataset");

public:
    using UnitList = System::Collections::Generic::List<ContraptionDatasetUnit*>;

    ZZ_FIELD(UnitList*, Units);
    ZZ_XML_ARRAY("ContraptionDatasetList");
    ZZ_XML_ARRAY_ITEM("ContraptionDatasetUnit");

    // An empty record (the list exists).
    static ContraptionDataset* New();
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    UnitList* get_Units() { return Units; }
    ZZ_METHOD(get_Units);
    void AddUnit(int32_t unitX, int32_t unitY, int32_t unitPartType, int32_t unitRot, bool unitFlipped);
    ZZ_METHOD(AddUnit);
};
