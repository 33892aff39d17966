/*
 * Records a path in memory: Ctor makes the list, and AddCoord appends a new point to it on each
 * call.
 */
#include "game/savedata/GhostPlayer.h"

GhostPlayer* GhostPlayer::New()
{
    GhostPlayer* record = Managed::New<GhostPlayer>();
    record->Ctor();
    return record;
}

void GhostPlayer::Ctor()
{
    Coords = CoordList::New();
}

void GhostPlayer::AddCoord(float coordX, float coordY, float coordZ)
{
    Coord* coord = Managed::New<Coord>();
    coord->x = coordX;
    coord->y = coordY;
    coord->z = coordZ;
    Coords->Add(coord);
}
