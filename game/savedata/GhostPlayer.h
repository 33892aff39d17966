#pragma once
// GhostPlayer: a recorded path of points in recording order. Its XML form: root
// "GhostPlayer", list "Coords", one empty "Coord" per point with the attributes x, y and z
// in the schema's float forms (read back bit for bit). Main thread.

#include "platform/runtime/List.h"
#include "platform/runtime/XmlSerializer.h"

class Coord : public System::Object
{
    ZZ_CLASS_EX(Coord, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(float, x);
    ZZ_XML_ATTRIBUTE("x");
    ZZ_FIELD(float, y);
    ZZ_XML_ATTRIBUTE("y");
    ZZ_FIELD(float, z);
    ZZ_XML_ATTRIBUTE("z");

    void Ctor() {}
    ZZ_CONSTRUCTOR(Ctor);
};

class GhostPlayer : public System::Object
{
    ZZ_CLASS_EX(GhostPlayer, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);
    ZZ_XML_ROOT("GhostPlayer");

public:
    using CoordList = System::Collections::Generic::List<Coord*>;

    ZZ_FIELD(CoordList*, Coords);
    ZZ_XML_ARRAY("Coords");
    ZZ_XML_ARRAY_ITEM("Coord");

    static GhostPlayer* New();
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    CoordList* get_Coords() { return Coords; }
    ZZ_METHOD(get_Coords);
    void AddCoord(float coordX, float coordY, float coordZ);
    ZZ_METHOD(AddCoord);
};
