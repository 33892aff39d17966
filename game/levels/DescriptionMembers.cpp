/*
 * Keeps the settable class and member pairs in one vector that the lookups and the registrations
 * share. The constant table is copied into that vector the first time Entries runs, and Register
 * appends to the same vector afterwards. Names are compared exactly, so nothing here knows about
 * base classes or namespaces. A row with an empty member name stands for the component class
 * itself, which lets one table answer both whether a class may be used and which of its members
 * may be set. The vector has no lock, so registrations must finish before other threads read it.
 */
#include "game/levels/DescriptionMembers.h"

namespace
{
using Kind = DescriptionValueKind;

// One row of the constant table, holding plain pointers to string literals so that the table can
// be built at compile time. A class can have member rows without a component row: PartAllowance
// lists partType and count but has no row with an empty member, so its members can be set while
// IsSettableComponent("PartAllowance") is false. Adding a new component therefore takes its own
// empty-member row as well as one row for each member.
struct BuiltInMember
{
    // The defaults let rows for plain values stop after the kind. The element class defaults to an
    // empty literal and not to null, because Entries turns it into a std::string, and building one
    // from a null pointer is undefined.
    constexpr BuiltInMember(const char* ownerName, const char* memberName, Kind valueKind,
                            Kind listElementKind = Kind::Unknown, const char* listElementClass = "")
        : owner(ownerName), member(memberName), kind(valueKind), elementKind(listElementKind),
          elementClass(listElementClass)
    {
    }
    // Class name without its namespace, spelled exactly as callers will ask for it, since the
    // comparison is case-sensitive.
    const char* owner;
    const char* member; // empty: the class is a settable component
    // Component rows carry Unknown here, so a caller that gets a row back has to know whether it
    // asked for a component or a member before it reads the kind.
    Kind kind;
    // Has a meaning when kind is List and stays Unknown otherwise. For example, gridRows is a List
    // of Integer.
    Kind elementKind;
    // Filled in for lists of NestedValue elements. partAllowances names PartAllowance here, and
    // the members of each element are then listed under that name as owner, so the two spellings
    // must match.
    const char* elementClass;
};

// The engine components and values the game's levels describe, and the game's level scripts.
constexpr BuiltInMember kBuiltIn[] = {
    {"Transform", "", Kind::Unknown},
    {"Transform", "localPosition", Kind::Vector3},
    {"Transform", "localRotation", Kind::Quaternion},
    {"Transform", "localScale", Kind::Vector3},
    {"Behaviour", "enabled", Kind::Boolean},
    {"Camera", "", Kind::Unknown},
    {"Camera", "backgroundColor", Kind::Colour},
    {"Camera", "orthographicSize", Kind::Float},
    {"BoxCollider", "", Kind::Unknown},
    {"BoxCollider", "center", Kind::Vector3},
    {"BoxCollider", "size", Kind::Vector3},
    {"Rigidbody", "", Kind::Unknown},
    {"Rigidbody", "mass", Kind::Float},
    {"Rigidbody", "isKinematic", Kind::Boolean},
    {"MeshRenderer", "", Kind::Unknown},
    {"MeshRenderer", "material", Kind::Reference},
    {"ParticleSystem", "", Kind::Unknown},
    {"Vector2", "x", Kind::Float},
    {"Vector2", "y", Kind::Float},
    {"Vector3", "x", Kind::Float},
    {"Vector3", "y", Kind::Float},
    {"Vector3", "z", Kind::Float},
    {"Vector4", "x", Kind::Float},
    {"Vector4", "y", Kind::Float},
    {"Vector4", "z", Kind::Float},
    {"Vector4", "w", Kind::Float},
    {"Quaternion", "x", Kind::Float},
    {"Quaternion", "y", Kind::Float},
    {"Quaternion", "z", Kind::Float},
    {"Quaternion", "w", Kind::Float},
    {"Color", "r", Kind::Float},
    {"Color", "g", Kind::Float},
    {"Color", "b", Kind::Float},
    {"Color", "a", Kind::Float},
    {"Rect", "x", Kind::Float},
    {"Rect", "y", Kind::Float},
    {"Rect", "width", Kind::Float},
    {"Rect", "height", Kind::Float},
    {"Rect", "m_X", Kind::Float},
    {"Rect", "m_Width", Kind::Float},
    {"Rect", "m_Height", Kind::Float},
    {"Bounds", "center", Kind::Vector3},
    {"Bounds", "extents", Kind::Vector3},
    {"LevelManager", "", Kind::Unknown},
    {"LevelManager", "partRulesEnabled", Kind::Boolean},
    {"LevelManager", "gridRows", Kind::List, Kind::Integer},
    {"LevelManager", "gridRowsAlt", Kind::List, Kind::Integer},
    {"LevelManager", "partAllowances", Kind::List, Kind::NestedValue, "PartAllowance"},
    {"LevelManager", "bonusAllowances", Kind::List, Kind::NestedValue, "PartAllowance"},
    {"LevelManager", "customMode", Kind::Boolean},
    {"LevelManager", "ownedPartsOff", Kind::Boolean},
    {"LevelManager", "useAltGrid", Kind::Boolean},
    {"LevelManager", "useBonusAllowances", Kind::Boolean},
    {"LevelManager", "contraptionSlot", Kind::Integer},
    {"LevelManager", "useColliderCopies", Kind::Boolean},
    {"LevelManager", "holdCentralParts", Kind::Boolean},
    {"LevelManager", "levelName", Kind::Text},
    {"LevelManager", "levelSetup", Kind::Reference},
    {"LevelManager", "startFrameOffset", Kind::Vector3},
    {"LevelManager", "goalFrameOffset", Kind::Vector3},
    {"LevelManager", "introTransitionTime", Kind::Float},
    {"LevelManager", "introDuration", Kind::Float},
    {"LevelManager", "presetContraption", Kind::Reference},
    {"LevelManager", "demoContraption", Kind::Reference},
    {"LevelManager", "demoContraptions", Kind::List, Kind::Reference},
    {"LevelManager", "scoreInputA", Kind::Integer},
    {"LevelManager", "scoreInputB", Kind::Integer},
    {"PartAllowance", "partType", Kind::Integer},
    {"PartAllowance", "count", Kind::Integer},
    {"LevelGoal", "", Kind::Unknown},
    {"LevelGoal", "goalPartType", Kind::Integer},
    {"PartGoal", "", Kind::Unknown},
    {"PartGoal", "goalPartType", Kind::Integer},
    {"PartTypeTrigger", "", Kind::Unknown},
    {"CollectiblePickup", "", Kind::Unknown},
    {"CollectiblePickup", "partType", Kind::Integer},
    {"CollectiblePickup", "partAmount", Kind::Integer},
    {"CurrencyBox", "", Kind::Unknown},
    {"LevelSwitch", "", Kind::Unknown},
    {"LevelSwitch", "switchIdentifier", Kind::Integer},
    {"LevelSwitch", "releaseDelay", Kind::Float},
    {"LevelSwitch", "oneShot", Kind::Boolean},
    {"HideableObject", "", Kind::Unknown},
    {"InflatingTarget", "", Kind::Unknown},
    {"BreakableObject", "", Kind::Unknown},
    {"BreakableObject", "breakThreshold", Kind::Float},
    {"BreakableObject", "breaksOnKindA", Kind::Boolean},
    {"BreakableObject", "breaksOnKindB", Kind::Boolean},
    {"BreakableObject", "chainReaction", Kind::Boolean},
    {"BreakableObject", "breaksByJoint", Kind::Boolean},
    {"BreakableObject", "startKinematic", Kind::Boolean},
    {"BreakableObject", "impactSoundKind", Kind::Integer},
    {"BreakableObject", "playsBreakSound", Kind::Boolean},
    {"BreakableObject", "makesColliderCopies", Kind::Boolean},
    {"PartStrikeBreaker", "", Kind::Unknown},
    {"MotorizedHinge", "", Kind::Unknown},
    {"MotorizedHinge", "switchId", Kind::Integer},
    {"MotorizedHinge", "openAngle", Kind::Float},
    {"MotorizedHinge", "inverted", Kind::Boolean},
    {"MotorizedHinge", "torque", Kind::Float},
    {"HingedChain", "", Kind::Unknown},
    {"HingedChain", "linkPrefab", Kind::Reference},
    {"HingedChain", "connectorPrefab", Kind::Reference},
    {"HingedChain", "linkLength", Kind::Float},
    {"HingedChain", "linkGap", Kind::Float},
    {"HingedChain", "savedBreakForces", Kind::List, Kind::Float},
    {"Explosion", "", Kind::Unknown},
    {"Explosion", "explosionForce", Kind::Float},
    {"Explosion", "explosionRadius", Kind::Float},
    {"Explosion", "detonationSpeed", Kind::Float},
    {"Explosion", "blastEffectPrefab", Kind::Reference},
    {"ExplosiveObject", "", Kind::Unknown},
    {"ExplosiveObject", "blastForce", Kind::Float},
    {"ExplosiveObject", "blastRadius", Kind::Float},
    {"ExplosiveObject", "triggerSpeed", Kind::Float},
    {"ExplosiveObject", "blastEffect", Kind::Reference},
    {"ForceZone", "", Kind::Unknown},
    {"ForceZone", "forceStrength", Kind::Float},
    {"ForceZone", "forceAngle", Kind::Float},
    {"ForceZone", "oscillation", Kind::Integer},
    {"ForceZone", "scaleByDistance", Kind::Boolean},
    {"ForceZone", "filterMode", Kind::Integer},
    {"ForceZone", "componentNames", Kind::List, Kind::Text},
    {"ForceZone", "centerOffset", Kind::Vector3},
    {"ForceZone", "zoneMode", Kind::Integer},
    {"ForceZone", "windSpeed", Kind::Float},
    {"FloatingBalloon", "", Kind::Unknown},
    {"FloatingBalloon", "popsWithEffect", Kind::Boolean},
    {"FloatingBalloon", "useFixedHoverHeight", Kind::Boolean},
    {"FloatingBalloon", "hoverHeight", Kind::Float},
    {"FloatingBalloon", "liftForce", Kind::Float},
    {"FloatingBalloon", "popSpeed", Kind::Float},
    {"FloatingBalloon", "carriedItem", Kind::Reference},
    {"AttractorZone", "", Kind::Unknown},
    {"AttractorZone", "pullRadius", Kind::Float},
    {"AttractorZone", "farPullSpeed", Kind::Float},
    {"AttractorZone", "nearPullSpeed", Kind::Float},
    {"PushZone", "", Kind::Unknown},
    {"PushZone", "pushTarget", Kind::Vector3},
    {"PushZone", "pushStrength", Kind::Float},
    {"ProximityFreezer", "", Kind::Unknown},
    {"ProximityFreezer", "wakeRangeSquared", Kind::Float},
    {"ProximityFreezer", "stayAwakeOnceReleased", Kind::Boolean},
    {"RopeRenderer", "", Kind::Unknown},
    {"RopeRenderer", "bandMaterial", Kind::Reference},
    {"LineLink", "", Kind::Unknown},
    {"LineLink", "lineMaterial", Kind::Reference},
    {"LineLink", "localAnchor", Kind::Vector3},
    {"LineLink", "otherLocalAnchor", Kind::Vector3},
    {"LineLink", "otherEnd", Kind::Reference},
    {"Blower", "", Kind::Unknown},
    {"Blower", "maxPower", Kind::Float},
    {"Blower", "alwaysOn", Kind::Boolean},
    {"Blower", "startDelay", Kind::Float},
    {"Blower", "spinUpTime", Kind::Float},
    {"Blower", "idleTime", Kind::Float},
    {"Blower", "runTime", Kind::Float},
    {"Blower", "hearingRangeSq", Kind::Float},
    {"Blower", "windSpeed", Kind::Float},
    {"SlingshotCreature", "", Kind::Unknown},
    {"SlingshotCreature", "number", Kind::Integer},
    {"SlingshotCreature", "launchPower", Kind::Float},
    {"SlingshotCreature", "boostFactor", Kind::Float},
    {"SlingshotCreature", "splitAbility", Kind::Integer},
    {"SlingshotCreature", "launchForce", Kind::Float},
    {"SlingshotCreature", "baseRadius", Kind::Float},
    {"TriggerZone", "", Kind::Unknown},
    {"TriggerZone", "cargoPrefab", Kind::Reference},
    {"BonusBox", "", Kind::Unknown},
    {"BonusBox", "rewardDisplay", Kind::Reference},
    {"EffectBonusBox", "", Kind::Unknown},
    {"EffectBonusBox", "rewardDisplay", Kind::Reference},
    {"ProceduralMeshProp", "", Kind::Unknown},
    {"ProceduralMeshProp", "meshWidth", Kind::Integer},
    {"ProceduralMeshProp", "meshHeight", Kind::Integer},
    {"ProceduralMeshProp", "frameX", Kind::Integer},
    {"ProceduralMeshProp", "frameY", Kind::Integer},
    {"ProceduralMeshProp", "frameWidth", Kind::Integer},
    {"ProceduralMeshProp", "frameHeight", Kind::Integer},
    {"ProceduralMeshProp", "sheetWidth", Kind::Integer},
    {"ProceduralMeshProp", "sheetHeight", Kind::Integer},
    {"AtlasTileQuad", "", Kind::Unknown},
    {"AtlasTileQuad", "tileX", Kind::Integer},
    {"AtlasTileQuad", "tileY", Kind::Integer},
    {"AtlasTileQuad", "tileWidth", Kind::Integer},
    {"AtlasTileQuad", "tileHeight", Kind::Integer},
    {"AtlasTileQuad", "cellsPerSide", Kind::Integer},
    {"CurrencyBurst", "", Kind::Unknown},
    {"CurrencyBurst", "count", Kind::Integer},
    {"CurrencyBurst", "rate", Kind::Float},
    {"CurrencyBurst", "destroyWhenDone", Kind::Boolean},
    {"TouchTiltProp", "", Kind::Unknown},
    {"TouchTiltProp", "followsTouch", Kind::Boolean},
    {"TouchTiltProp", "tiltScale", Kind::Float},
    {"TouchTiltProp", "neutralDepth", Kind::Float},
    {"ImpactEffects", "", Kind::Unknown},
    {"ImpactEffects", "effectsEnabled", Kind::Boolean},
    {"ImpactEffects", "minInterval", Kind::Float},
    {"ImpactEffects", "minSpeed", Kind::Float},
    {"ImpactEffects", "depthOffset", Kind::Float},
    {"ImpactEffects", "messageKind", Kind::Integer},
    {"ImpactEffects", "allContacts", Kind::Boolean},
    {"GroundSurface", "", Kind::Unknown},
    {"GroundSurface", "closed", Kind::Boolean},
    {"GroundSurface", "noCollider", Kind::Boolean},
    {"GroundSurface", "extraFlagA", Kind::Boolean},
    {"GroundSurface", "extraFlagB", Kind::Boolean},
};

// Single point of access to the list. Being a function-local static, the vector is built on the
// first call, so a Register that runs during static initialisation of another source file still
// finds the built-in rows in place. The reference is mutable because Register appends through it.
std::vector<DescriptionMember>& Entries()
{
    static std::vector<DescriptionMember> entries = []
    {
        std::vector<DescriptionMember> made;
        // Copies every row into owned strings, so built-in and registered entries have the same
        // type afterwards. The braces fill DescriptionMember by position: owner, member, kind,
        // elementKind, elementClass. Reordering those fields in the header would still compile
        // where the types agree, such as owner and member, and would silently swap their meaning.
        for (const BuiltInMember& entry : kBuiltIn)
            made.push_back({entry.owner, entry.member, entry.kind, entry.elementKind, entry.elementClass});
        return made;
    }();
    return entries;
}
} // namespace

// Looks for the row with an empty member name. "Camera" has one and gives true; "Behaviour" has
// only its enabled row and gives false, although that member is listed.
bool DescriptionMembers::IsSettableComponent(std::string_view className)
{
    return Find(className, "") != nullptr;
}

// Linear search that returns the first match. The owner must be the class that declares the row:
// Find("Camera", "enabled") gives null because enabled is listed under Behaviour, so inherited
// members need one call for each base class. An empty member name finds the component row, not a
// member. The pointer refers into the vector, and a later Register may reallocate it, so don't
// keep the pointer across registrations.
const DescriptionMember* DescriptionMembers::Find(std::string_view owner, std::string_view member)
{
    // A name that is off the list costs a pass over all entries, which matters if lookups are
    // repeated for every line of a large description.
    for (const DescriptionMember& entry : Entries())
        if (entry.owner == owner && entry.member == member)
            return &entry;
    return nullptr;
}

// Copies the names into owned strings, so the views passed in need to live only for the duration
// of the call.
void DescriptionMembers::Register(std::string_view owner, std::string_view member, DescriptionValueKind kind,
                                  DescriptionValueKind elementKind, std::string_view elementClass)
{
    // The first entry for a pair wins and a repeat is ignored without notice, even if its kind
    // differs: registering Blower.maxPower as Integer leaves the built-in Float. This keeps pairs
    // registered here unique and makes repeated start-up registration harmless.
    if (Find(owner, member) == nullptr)
        Entries().push_back({std::string(owner), std::string(member), kind, elementKind, std::string(elementClass)});
}

// Makes the class itself settable but none of its members; those need their own Register calls, in
// either order.
void DescriptionMembers::RegisterComponent(std::string_view className)
{
    Register(className, "", DescriptionValueKind::Unknown);
}

// Hands out the live vector, not a snapshot, so entries registered later appear through the same
// reference. Calling Register while iterating can invalidate the iterators.
const std::vector<DescriptionMember>& DescriptionMembers::All()
{
    return Entries();
}
