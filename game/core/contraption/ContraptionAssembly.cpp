/*
 * Hands the contraption's managed classes to the runtime one at a time, from parts, joints and
 * group data through search helpers and control types to the contraption itself and its joint
 * locks, all against the same image.
 */
#include "game/core/contraption/ContraptionAssembly.h"

#include "game/core/contraption/AccessorySlot.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/EjectedPiece.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/contraption/JointPlate.h"
#include "game/core/contraption/JointLock.h"
#include "game/core/contraption/MarkerPart.h"

// The pointer goes unchecked into each registration, so the caller must supply a valid image. The
// list is written out by hand: a new managed class needs its own line here.
void RegisterContraptionClasses(Managed::Image* image)
{
    Managed::RegisterClass<ContraptionPart>(image);
    Managed::RegisterClass<MarkerPart>(image);
    Managed::RegisterClass<AccessorySlot>(image);
    Managed::RegisterClass<JointPlate>(image);
    Managed::RegisterClass<JointRecord>(image);
    Managed::RegisterClass<GroupInfo>(image);
    Managed::RegisterClass<PartQueue>(image);
    Managed::RegisterClass<PartSearch>(image);
    Managed::RegisterClass<GroupWalker>(image);
    Managed::RegisterClass<PartCluster>(image);
    Managed::RegisterClass<PartClusterOrder>(image);
    Managed::RegisterClass<ActivationFilter>(image);
    Managed::RegisterClass<PartControls>(image);
    Managed::RegisterClass<Contraption>(image);
    Managed::RegisterClass<EjectedPiece>(image);
    Managed::RegisterClass<JointLockDecoration>(image);
    Managed::RegisterClass<JointLock>(image);
    Managed::RegisterClass<CountThreshold>(image);
}
