/*
 * Builds a saved contraption in memory: New makes the unit list through Ctor, and AddUnit relies
 * on that list when it appends one filled unit per call, neither checking values nor merging
 * duplicates.
 */
#include "game/savedata/ContraptionDataset.h"

ContraptionDataset* ContraptionDataset::New()
{
    ContraptionDataset* record = Managed::New<ContraptionDataset>();
    record->Ctor();
    return record;
}

void ContraptionDataset::Ctor()
{
    Units = UnitList::New();
}

void ContraptionDataset::AddUnit(int32_t unitX, int32_t unitY, int32_t unitPartType, int32_t unitRot, bool unitFlipped)
{
    ContraptionDatasetUnit* unit = Managed::New<ContraptionDatasetUnit>();
    unit->x = unitX;
    unit->y = unitY;
    unit->partType = unitPartType;
    unit->rot = unitRot;
    unit->flipped = unitFlipped;
    Units->Add(unit);
}
