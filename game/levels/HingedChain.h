#pragma once
// HingedChain: a level prop that lays out as many hinge-jointed links (clones of linkPrefab)
// as fit between its start and end anchors, joins each link to the one before, hangs the end
// anchor on the last link and draws a connector across every gap. Links snap under load
// (their hinges' break forces); the first snap of a run reports an achievement and plays the
// snap clip; on the way back to building from a run (not when a saved break force marks a
// weak link, which only the intro restores) a chain with a snapped hinge is restored, and a
// whole one has its links put back where they were laid out, at rest, so that every run
// meets the chain as the first did. The regenerate hook builds; the clearing hook is answered
// by Clear, which shares its name (ResetAnchor also turns the start anchor back first).
//
// ChainLink: the BreakableObject on each link and on the end anchor that saves the link's
// pose and hinge and puts both back (re-adding a snapped hinge) over two physics steps, or
// the pose alone; it listens to nothing itself. Main thread.

#include "game/core/GameEvents.h"
#include "game/levels/BreakableObject.h"
#include "game/levels/LevelEventRelays.h"
#include "game/services/HookBehaviour.h"
#include "platform/runtime/List.h"

class ChainLink : public BreakableObject
{
    ZZ_CLASS(ChainLink, BreakableObject);

public:
    ZZ_FIELD(bool, anchored);

    void Awake();
    ZZ_METHOD(Awake);
    // The engine's enable message: the link's first-enable step, which replaces the
    // breakable's saving and kinematic set-up with nothing.
    void OnEnable() { OnFirstEnable(); }
    ZZ_METHOD(OnEnable);
    void OnFirstEnable() {}
    ZZ_METHOD(OnFirstEnable);
    void Init(bool isAnchored);
    ZZ_METHOD(Init);
    void SaveState();
    ZZ_METHOD(SaveState);
    void Restore();
    ZZ_METHOD(Restore);
    Managed::Enumerator RestoreRoutine();
    ZZ_METHOD(RestoreRoutine);
    // The pose alone back over the same two steps, the hinge left as it is.
    void ReturnToPose();
    ZZ_METHOD(ReturnToPose);
    Managed::Enumerator ReturnRoutine();
    ZZ_METHOD(ReturnRoutine);
    void RestorePose();
    ZZ_METHOD(RestorePose);
    void RestoreHinge();
    ZZ_METHOD(RestoreHinge);
    void Settle();
    ZZ_METHOD(Settle);
};

class HingedChain : public HookBehaviour
{
    ZZ_CLASS(HingedChain, HookBehaviour);

public:
    using FloatList = System::Collections::Generic::List<float>;
    using TransformList = System::Collections::Generic::List<ZozezEngine::Transform*>;
    using ObjectList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using NotifierList = System::Collections::Generic::List<JointBreakEvent*>;

    static constexpr int32_t kMaxNewLinks = 101;
    static constexpr float kWeakBreakForce = 0.1F;
    static constexpr float kConnectorDepth = 0.01F;

    ZZ_FIELD(ZozezEngine::GameObject*, linkPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, connectorPrefab);
    ZZ_FIELD(float, linkLength);
    ZZ_FIELD(float, linkGap);
    ZZ_FIELD(FloatList*, savedBreakForces);
    ZZ_PRIVATE_FIELD(bool, hasWeakLink);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, startAnchor);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, endAnchor);
    ZZ_PRIVATE_FIELD(TransformList*, links);
    ZZ_PRIVATE_FIELD(ObjectList*, connectors);
    ZZ_PRIVATE_FIELD(NotifierList*, breakNotifiers);
    ZZ_STATIC_FIELD(bool, breakReported);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Start() { Register(); }
    ZZ_METHOD(Start);
    void OnDestroy() { Unregister(); }
    ZZ_METHOD(OnDestroy);
    void Update() { UpdateConnectors(); }
    ZZ_METHOD(Update);

    void Register();
    ZZ_METHOD(Register);
    void Unregister();
    ZZ_METHOD(Unregister);
    void Build();
    ZZ_METHOD(Build);
    void Clear();
    ZZ_METHOD(Clear);
    void ResetAnchor();
    ZZ_METHOD(ResetAnchor);
    void RestoreLinks();
    void RestoreAllLinks();
    ZZ_METHOD(RestoreLinks);
    // Every link and the end anchor still hinged.
    bool IsWhole();
    ZZ_METHOD(IsWhole);
    // A whole chain's links back at their saved poses (ChainLink::ReturnToPose).
    void ReturnLinks();
    ZZ_METHOD(ReturnLinks);
    void HookJointBreaks();
    ZZ_METHOD(HookJointBreaks);
    void OnLinkBroken(JointBreakEvent* source);
    ZZ_METHOD(OnLinkBroken);
    void UpdateConnectors();
    // Editor drawing: each gap between two links in green or red by the later link's index,
    // then the gap from the last link to the end anchor in the other colour.
    void DrawGizmos();
    ZZ_METHOD(DrawGizmos);
    void OnDrawGizmos() { DrawGizmos(); }
    ZZ_METHOD(OnDrawGizmos);
    ZZ_METHOD(UpdateConnectors);
    void OnLevelStateChanged(GameStateChanged e);
    ZZ_METHOD(OnLevelStateChanged);
    // The regenerate hook builds; the clearing hook finds Clear above by its name.
    void Rebuild() { Build(); }
    ZZ_METHOD(Rebuild);
    void RegenerateHook() { Rebuild(); }
    ZZ_METHOD_NAMED("Regenerate", RegenerateHook);

private:
    bool FindAnchors();
    void ReplaceChainLink(ZozezEngine::Transform* link, bool anchored);
    JointBreakHandler* BreakHandler();
};
