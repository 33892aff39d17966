/*
 * Enters the part families' classes into one managed image, with one RegisterClass call per class
 * and no other work. The list is wider than the parts themselves: the PartSounds asset goes in by
 * the same call as ThrusterPart or MotorWheelPart. The includes supply the definitions of the
 * classes named below, so a new class needs both its header here and its own line in the list.
 */
#include "game/core/parts/PartsAssembly.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/Blast.h"
#include "game/core/parts/BurstParts.h"
#include "game/core/parts/CharacterPart.h"
#include "game/core/parts/DrivenJointPart.h"
#include "game/core/parts/ExplosivePart.h"
#include "game/core/parts/FlapPart.h"
#include "game/core/parts/GrapplingHookPart.h"
#include "game/core/parts/LiftParts.h"
#include "game/core/parts/LinkParts.h"
#include "game/core/parts/MoodCharacterPart.h"
#include "game/core/parts/MotorWheelPart.h"
#include "game/core/parts/PartSounds.h"
#include "game/core/parts/PoweredPart.h"
#include "game/core/parts/PoweredWheelPart.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/core/parts/PropellerPart.h"
#include "game/core/parts/ReleaseParts.h"
#include "game/core/parts/RopeLine.h"
#include "game/core/parts/RopePart.h"
#include "game/core/parts/ScalingPart.h"
#include "game/core/parts/ShakingPart.h"
#include "game/core/parts/SpringLinkParts.h"
#include "game/core/parts/TetheredPart.h"
#include "game/core/parts/TouchDragProp.h"
#include "game/core/parts/WheelPart.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/effects/MeshEffect.h"

// The image pointer is handed on as it is to each call and is not kept, so the caller must pass a
// valid image. No result comes back.
void RegisterPartClasses(Managed::Image* image)
{
    // PartSounds is an asset and not a part, but PartSounds::Get casts the game data's reference
    // to this class, so it belongs in the same image.
    Managed::RegisterClass<PartSounds>(image);
    // PoweredPart stands before ThrusterPart, which derives from it. Keeping that order when
    // adding classes means a base is already registered when its derived class arrives. Their
    // common base, ContraptionPart, is not registered by this function.
    Managed::RegisterClass<PoweredPart>(image);
    Managed::RegisterClass<ThrusterPart>(image);
    Managed::RegisterClass<WheelPart>(image);
    // MotorWheelPart extends ContraptionPart directly and not WheelPart, so its place after
    // WheelPart is no base-before-derived case.
    Managed::RegisterClass<MotorWheelPart>(image);
    Managed::RegisterClass<PoweredWheelPart>(image);
    Managed::RegisterClass<ShakingPart>(image);
    Managed::RegisterClass<PropellerPart>(image);
    Managed::RegisterClass<LinkPart>(image);
    Managed::RegisterClass<SwitchPart>(image);
    Managed::RegisterClass<DragPart>(image);
    Managed::RegisterClass<PlainPart>(image);
    Managed::RegisterClass<CharacterContactAchievement>(image);
    Managed::RegisterClass<SideFlags>(image);
    Managed::RegisterClass<LiftCurvePoint>(image);
    Managed::RegisterClass<LiftCurve>(image);
    Managed::RegisterClass<BoxPart>(image);
    Managed::RegisterClass<ForcePart>(image);
    Managed::RegisterClass<FlapPart>(image);
    Managed::RegisterClass<SpringLinkPart>(image);
    Managed::RegisterClass<StrutPart>(image);
    Managed::RegisterClass<DrivenJointPart>(image);
    Managed::RegisterClass<Blast>(image);
    Managed::RegisterClass<BlastRemover>(image);
    Managed::RegisterClass<ExplosionCounter>(image);
    Managed::RegisterClass<ExplosivePart>(image);
    Managed::RegisterClass<RopeLine>(image);
    Managed::RegisterClass<ContraptionJoint>(image);
    Managed::RegisterClass<TetheredPart>(image);
    Managed::RegisterClass<RopePart>(image);
    Managed::RegisterClass<SwapVisualPart>(image);
    Managed::RegisterClass<EffectSwitchPart>(image);
    Managed::RegisterClass<TrueQueryPart>(image);
    Managed::RegisterClass<ScalingPart>(image);
    Managed::RegisterClass<BurstThrusterPart>(image);
    Managed::RegisterClass<ExpandingPart>(image);
    Managed::RegisterClass<PropellerPartVariant>(image);
    Managed::RegisterClass<HookProjectile>(image);
    Managed::RegisterClass<GrapplingHookPart>(image);
    Managed::RegisterClass<VariantSelected>(image);
    Managed::RegisterClass<CatalogFrame>(image);
    Managed::RegisterClass<CatalogEntry>(image);
    Managed::RegisterClass<PrefabCatalog>(image);
    Managed::RegisterClass<LookLayer>(image);
    Managed::RegisterClass<TouchTiltProp>(image);
    Managed::RegisterClass<TouchDragProp>(image);
    Managed::RegisterClass<EyeMarker>(image);
    Managed::RegisterClass<CharacterPart>(image);
    Managed::RegisterClass<FaceClips>(image);
    Managed::RegisterClass<MoodCharacterPart>(image);
}
