/*
 * Lays out a chain of hinged links between two anchors, keeps its connectors stretched over the
 * gaps, and brings the chain back after a run. Build creates or reuses the links under the start
 * anchor and, in play, gives each link and the end anchor a ChainLink that records its final pose
 * and hinge. Level state changes then decide when snap handlers are hooked and when those records
 * are played back, through coroutines that span physics steps. Clear saves the hinges' break
 * forces before it destroys the links, and the next Build applies them again.
 */
#include "game/levels/HingedChain.h"

#include "game/core/LevelCodes.h"
#include "game/core/contraption/GameLinks.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "managed/engine/Application.h"
#include "managed/engine/Color.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <cmath>
#include <string>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Transform;
using ZozezEngine::Vector3;

namespace
{

// Null when the transform is gone or carries no hinge, so callers test the result with IsAlive; a
// snapped link shows up as a missing hinge.
ZozezEngine::HingeJoint* HingeOf(Transform* t)
{
    return IsAlive(t) ? t->GetComponent<ZozezEngine::HingeJoint>() : nullptr;
}

System::String* Numbered(const char* prefix, int32_t n)
{
    return Managed::NewString((std::string(prefix) + std::to_string(n)).c_str());
}
} // namespace

// ---- ChainLink ----

void ChainLink::Awake()
{
    body = GetComponent<ZozezEngine::Rigidbody>();
    cachedTransform = get_transform();
    hinge = GetComponent<ZozezEngine::HingeJoint>();
}

// SaveState reads the hinge that Awake cached, so Awake must have run first. The restore routine
// then starts from the record just made, which holds the link still over two physics steps before
// it is released.
void ChainLink::Init(bool isAnchored)
{
    anchored = isAnchored;
    startKinematic = false;
    SaveState();
    StartCoroutine(RestoreRoutine());
}

void ChainLink::SaveState()
{
    savedLocalPosition = get_transform()->get_localPosition();
    savedLocalRotation = get_transform()->get_localRotation();
    // With the hinge snapped, the earlier hinge record survives and only the pose is overwritten.
    if (!IsAlive(hinge))
        return;
    // One record for the link's life, refilled on every save.
    if (savedHinge == nullptr)
        savedHinge = Managed::New<HingeSettings>();
    savedHinge->CopyFrom(hinge);
}

void ChainLink::Restore()
{
    StartCoroutine(RestoreRoutine());
}

Managed::Enumerator ChainLink::RestoreRoutine()
{
    if (!IsAlive(body))
        co_return;
    // Kinematic first, so that forces and joints do not move the link while its pose is rewritten.
    // The pose goes back before the hinge, so a re-added hinge is made with the link where it was
    // laid out.
    body->set_isKinematic(true);
    co_yield ZozezEngine::WaitForFixedUpdate::New();
    RestorePose();
    RestoreHinge();
    co_yield ZozezEngine::WaitForFixedUpdate::New();
    Settle();
}

void ChainLink::ReturnToPose()
{
    StartCoroutine(ReturnRoutine());
}

// The restore routine without the hinge: a whole hinge stays as it is, in its place among the
// scene's joints, which rewriting its settings would move to the end and so change the order
// the solver takes the chain's joints in.
Managed::Enumerator ChainLink::ReturnRoutine()
{
    if (!IsAlive(body))
        co_return;
    body->set_isKinematic(true);
    co_yield ZozezEngine::WaitForFixedUpdate::New();
    RestorePose();
    co_yield ZozezEngine::WaitForFixedUpdate::New();
    Settle();
}

void ChainLink::RestorePose()
{
    if (!IsAlive(cachedTransform))
        cachedTransform = get_transform();
    cachedTransform->set_localPosition(savedLocalPosition);
    cachedTransform->set_localRotation(savedLocalRotation);
}

void ChainLink::RestoreHinge()
{
    // A hinge is re-added only if one was recorded: an object that never had a hinge gets none. A
    // hinge that is still alive is kept, and its settings are rewritten below.
    if (!IsAlive(hinge) && savedHinge != nullptr)
        hinge = get_gameObject()->AddComponent<ZozezEngine::HingeJoint>();
    if (savedHinge == nullptr || !IsAlive(hinge))
        return;
    // The link's own order: the anchor mode first, then what it configures.
    HingeSettings* saved = savedHinge;
    hinge->set_autoConfigureConnectedAnchor(saved->autoConfigureConnectedAnchor);
    hinge->set_connectedBody(saved->connectedBody);
    hinge->set_anchor(saved->anchor);
    hinge->set_axis(saved->axis);
    hinge->set_connectedAnchor(saved->connectedAnchor);
    hinge->set_motor(saved->motor);
    hinge->set_useMotor(saved->useMotor);
    hinge->set_spring(saved->spring);
    hinge->set_useSpring(saved->useSpring);
    hinge->set_limits(saved->limits);
    hinge->set_useLimits(saved->useLimits);
    hinge->set_breakForce(saved->breakForce);
    hinge->set_breakTorque(saved->breakTorque);
}

void ChainLink::Settle()
{
    if (!IsAlive(body))
        return;
    body->Sleep();
    // An anchored link stays kinematic and asleep, which is how the end anchor holds the chain up;
    // a free link becomes dynamic again and is woken.
    body->set_isKinematic(anchored);
    if (!anchored)
        body->WakeUp();
}

// ---- HingedChain ----

void HingedChain::Ctor()
{
    linkLength = 1.0F;
    linkGap = 0.2F;
    savedBreakForces = FloatList::New();
    links = TransformList::New();
    connectors = ObjectList::New();
    breakNotifiers = NotifierList::New();
    HookBehaviour::Ctor();
}

void HingedChain::Register()
{
    // The handler is found by name, so renaming OnLevelStateChanged means changing the string here
    // and in Unregister.
    EventDispatcher<GameStateChanged>::Subscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
    if (!LevelDataBuilder::get_IsBuilding())
        Build();
}

void HingedChain::Unregister()
{
    EventDispatcher<GameStateChanged>::Unsubscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
}

bool HingedChain::FindAnchors()
{
    startAnchor = get_transform()->FindChild(Managed::NewString(LevelNames::kChainStartAnchor));
    endAnchor = get_transform()->FindChild(Managed::NewString(LevelNames::kChainEndAnchor));
    return IsAlive(startAnchor) && IsAlive(endAnchor);
}

// Can be run again over an existing chain: children of the start anchor are reused, surplus ones
// are destroyed and missing ones are cloned. Without both anchors and a link prefab it changes
// nothing.
void HingedChain::Build()
{
    if (!FindAnchors() || linkPrefab == nullptr)
        return;
    Transform* self = get_transform();
    const Vector3 d = endAnchor->get_position() - self->get_position();
    const float pitch = linkLength + linkGap;
    // With the default pitch of 1.0 + 0.2 = 1.2, a distance of 5 gives floor(4.17) = 4 links. A
    // pitch of zero or less gives no links instead of a division by zero.
    const int32_t wanted = pitch > 0.0F ? static_cast<int32_t>(std::floor(d.get_magnitude() / pitch)) : 0;

    links->Clear();
    for (int32_t i = 0; i < startAnchor->get_childCount(); ++i)
        links->Add(startAnchor->GetChild(i));
    while (links->Count() > wanted)
    {
        ZozezEngine::Object::DestroyImmediate(links->Get(links->Count() - 1)->get_gameObject());
        links->RemoveAt(links->Count() - 1);
    }
    // Caps the clones made in one build: a span that wants 150 links and has none yet gets 101 and
    // ends short.
    for (int32_t made = 0; links->Count() < wanted && made < kMaxNewLinks; ++made)
    {
        auto* clone = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(linkPrefab));
        clone->get_transform()->set_parent(startAnchor);
        clone->set_name(Numbered(LevelNames::kChainLinkPrefix, links->Count()));
        links->Add(clone->get_transform());
    }

    for (int32_t k = 0; k < links->Count(); ++k)
    {
        Transform* link = links->Get(k);
        // Half a pitch in from the anchor, then one pitch apart. At a pitch of 1.2 the centres are
        // at 0.6, 1.8 and 3.0, so links 1 unit long leave gaps of 0.2. The row runs along the
        // start anchor's own x axis, which is turned towards the end anchor further down.
        link->set_localPosition(Vector3(1.0F, 0.0F, 0.0F) * ((static_cast<float>(k) + 0.5F) * pitch));
        link->set_localRotation(ZozezEngine::Quaternion::get_identity());
        ZozezEngine::HingeJoint* hinge = HingeOf(link);
        if (!IsAlive(hinge))
            continue;
        if (k > 0 && IsAlive(HingeOf(links->Get(k - 1))))
            hinge->set_connectedBody(links->Get(k - 1)->GetComponent<ZozezEngine::Rigidbody>());
        // The first link has no predecessor here, so it keeps the connected body it came with and
        // lets the engine work out the connected anchor. Later links use their own stored anchor.
        hinge->set_autoConfigureConnectedAnchor(k == 0);
    }

    if (Transform* old = self->FindChild(Managed::NewString(LevelNames::kChainConnectorRoot)); IsAlive(old))
        ZozezEngine::Object::DestroyImmediate(old->get_gameObject());
    GameObject* root = GameObject::New(LevelNames::kChainConnectorRoot);
    root->get_transform()->set_parent(self);
    root->get_transform()->set_localPosition(Vector3());
    connectors->Clear();
    // One connector more than there are links: one in front of each link and one in front of the
    // end anchor, so 4 links get 5.
    for (int32_t l = 0; connectorPrefab != nullptr && l <= links->Count(); ++l)
    {
        auto* connector = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(connectorPrefab));
        connector->set_name(Numbered(LevelNames::kChainConnectorPrefix, l));
        connector->get_transform()->set_parent(root->get_transform());
        Transform* at = l < links->Count() ? links->Get(l) : endAnchor;
        connector->get_transform()->set_position(at->get_position());
        connectors->Add(connector);
    }

    // Forces saved by Clear are applied by index; links past the end of that list keep the force
    // they came with.
    for (int32_t m = 0; m < startAnchor->get_childCount() && m < savedBreakForces->Count(); ++m)
    {
        ZozezEngine::HingeJoint* hinge = HingeOf(startAnchor->GetChild(m));
        if (!IsAlive(hinge))
            continue;
        hinge->set_breakForce(savedBreakForces->Get(m));
        if (savedBreakForces->Get(m) < kWeakBreakForce)
            hasWeakLink = true;
    }

    // Without a link there is nothing to join the end anchor to: the build ends here.
    if (links->Count() == 0)
        return;
    Transform* last = links->Get(links->Count() - 1);
    if (ZozezEngine::HingeJoint* endHinge = HingeOf(endAnchor); IsAlive(endHinge))
        endHinge->set_connectedBody(last->GetComponent<ZozezEngine::Rigidbody>());
    // The turn must come before the end anchor is moved, because the next step reads the last
    // link's world position and direction. The angle was measured in world space but is set
    // locally, so it is right once the chain's own rotation is reset; that reset carries links and
    // end anchor round together.
    startAnchor->set_localEulerAngles(Vector3(0.0F, 0.0F, std::atan2(d.y, d.x) * ZozezEngine::Mathf::Rad2Deg));
    endAnchor->set_position(last->get_position() + last->get_right() * (linkLength * 0.5F + linkGap));
    self->set_rotation(ZozezEngine::Quaternion::get_identity());

    if (ZozezEngine::Application::get_isPlaying())
    {
        // Runs after the layout is finished, because Init saves the pose at once and that pose is
        // what later restores return to.
        for (Transform* link : *links)
            ReplaceChainLink(link, false);
        ReplaceChainLink(endAnchor, true);
    }
    HookJointBreaks();
}

void HingedChain::ReplaceChainLink(Transform* link, bool anchored)
{
    GameObject* object = link->get_gameObject();
    // Immediate destruction is what ends this loop: a deferred one would leave the component in
    // place to be found again.
    for (auto* old = object->GetComponent<BreakableObject>(); IsAlive(old);
         old = object->GetComponent<BreakableObject>())
        ZozezEngine::Object::DestroyImmediate(old);
    object->AddComponent<ChainLink>()->Init(anchored);
}

void HingedChain::Clear()
{
    if (!IsAlive(startAnchor))
        return;
    savedBreakForces->Clear();
    for (int32_t i = 0; i < startAnchor->get_childCount(); ++i)
        if (ZozezEngine::HingeJoint* hinge = HingeOf(startAnchor->GetChild(i)); IsAlive(hinge))
            savedBreakForces->Add(hinge->get_breakForce());
    // Backwards, because each immediate destruction shortens the child list.
    for (int32_t i = startAnchor->get_childCount() - 1; i >= 0; --i)
        ZozezEngine::Object::DestroyImmediate(startAnchor->GetChild(i)->get_gameObject());
    links->Clear();
    if (Transform* root = get_transform()->FindChild(Managed::NewString(LevelNames::kChainConnectorRoot));
        IsAlive(root))
        ZozezEngine::Object::DestroyImmediate(root->get_gameObject());
    connectors->Clear();
}

void HingedChain::ResetAnchor()
{
    // Clear gives up without a start anchor, so the anchors are looked up first if Build has not
    // found them.
    if (!IsAlive(startAnchor))
        FindAnchors();
    if (IsAlive(startAnchor))
        startAnchor->set_rotation(ZozezEngine::Quaternion::get_identity());
    Clear();
}

// Makes a new delegate on each call. Removal works because delegates match by target and method,
// not by instance.
JointBreakHandler* HingedChain::BreakHandler()
{
    return static_cast<JointBreakHandler*>(
        Managed::CreateDelegate(Managed::ClassOf<JointBreakHandler>(), this,
                                Managed::FindMethod(Managed::ClassOf<HingedChain>(), "OnLinkBroken", 1, 0)));
}

void HingedChain::HookJointBreaks()
{
    // When this returns early nothing is hooked, so a snap then plays no clip either.
    if (BuildVariant::get_Current() != 0 || GameLinks::DataTableFlag(LevelNames::kChainSnapAchievement))
        return;
    Managed::Array<ZozezEngine::Component*>* found =
        get_gameObject()->GetComponentsInternal(ZozezEngine::TypeOf<JointBreakEvent>(), false, true, false, false);
    breakNotifiers->Clear();
    for (int32_t i = 0; found != nullptr && i < found->Length(); ++i)
    {
        auto* notifier = static_cast<JointBreakEvent*>((*found)[i]);
        breakNotifiers->Add(notifier);
        // Hooked once however often a run starts: one snap is one call.
        notifier->handler = static_cast<JointBreakHandler*>(Managed::RemoveDelegate(notifier->handler, BreakHandler()));
        notifier->handler =
            static_cast<JointBreakHandler*>(Managed::CombineDelegates(notifier->handler, BreakHandler()));
    }
}

void HingedChain::OnLinkBroken(JointBreakEvent*)
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    const int32_t state = IsAlive(level) ? level->get_GameState() : 0;
    if (state == 6 || state == 5)
    {
        // The flag is static, so all chains share it: once one chain has set it, no other reports
        // while it stays set. The clip does not depend on it.
        if (!breakReported && BuildVariant::get_Current() == 0)
            GameLinks::ReportProgress(LevelNames::kChainSnapAchievement, 100.0);
        breakReported = true;
        LevelSoundSet* sounds = LevelSoundSet::Get();
        if (sounds != nullptr && IsAlive(sounds->chainSnap) && SoundManager::get_IsInstantiated())
            SoundManager::get_Instance()->PlayClipAt(sounds->chainSnap, get_transform()->get_position());
    }
    // Unhooks the whole chain whatever the state, so further snaps stay silent until
    // HookJointBreaks runs again.
    for (JointBreakEvent* notifier : *breakNotifiers)
        if (IsAlive(notifier))
            notifier->handler =
                static_cast<JointBreakHandler*>(Managed::RemoveDelegate(notifier->handler, BreakHandler()));
}

void HingedChain::OnLevelStateChanged(GameStateChanged e)
{
    // Only a start from building hooks the handlers. Resuming a paused run does not, so a chain
    // that has already snapped stays quiet.
    if (e.newState == LevelState::Running && e.oldState == LevelState::Building)
        HookJointBreaks();
    else if (e.newState == LevelState::IntroTour && e.oldState == LevelState::Intro)
        RestoreLinks();
    else if ((e.newState == LevelState::Building || e.newState == LevelState::NewItems) &&
             (e.oldState == LevelState::Running || e.oldState == LevelState::RunPaused) && !hasWeakLink)
    {
        // At most one of these two calls acts. A snapped chain starts its restore here, but its
        // hinges come back only after a physics step, so it still counts as broken in ReturnLinks
        // and is not given a second routine.
        RestoreLinks();
        ReturnLinks();
    }
}

void HingedChain::RestoreAllLinks()
{
    // Covers the links whose hinges held as well, since one snap lets the whole chain move out of
    // place.
    for (Transform* link : *links)
        if (auto* chainLink = IsAlive(link) ? link->GetComponent<ChainLink>() : nullptr; IsAlive(chainLink))
            chainLink->Restore();
    if (auto* anchorLink = IsAlive(endAnchor) ? endAnchor->GetComponent<ChainLink>() : nullptr; IsAlive(anchorLink))
        anchorLink->Restore();
}

bool HingedChain::IsWhole()
{
    if (!IsAlive(endAnchor) || !IsAlive(HingeOf(endAnchor)))
        return false;
    // A destroyed link is passed over; only a live link without a hinge makes the chain broken.
    for (Transform* link : *links)
        if (IsAlive(link) && !IsAlive(HingeOf(link)))
            return false;
    return true;
}

void HingedChain::ReturnLinks()
{
    // A chain with a snapped hinge is the restore's.
    if (!IsWhole())
        return;
    for (Transform* link : *links)
        if (auto* chainLink = IsAlive(link) ? link->GetComponent<ChainLink>() : nullptr; IsAlive(chainLink))
            chainLink->ReturnToPose();
    if (auto* anchorLink = endAnchor->GetComponent<ChainLink>(); IsAlive(anchorLink))
        anchorLink->ReturnToPose();
}

void HingedChain::RestoreLinks()
{
    if (IsAlive(endAnchor) && !IsWhole())
        RestoreAllLinks();
}

void HingedChain::UpdateConnectors()
{
    if (links == nullptr || connectors == nullptr || !IsAlive(endAnchor))
        return;
    const int32_t count = links->Count();
    auto half = [this](Transform* t) { return t->get_right() * (linkLength * 0.5F); };
    for (int32_t i = 0; i < connectors->Count() && i <= count; ++i)
    {
        GameObject* connector = connectors->Get(i);
        if (!IsAlive(connector))
            continue;
        // A connector needs both its neighbours. If either link is gone, it stays as it was last
        // placed.
        if ((i > 0 && !IsAlive(links->Get(i - 1))) || (i < count && !IsAlive(links->Get(i))))
            continue;
        // The gap runs from the right end of the previous link to the left end of the next. The
        // first connector starts at the chain's own position and the last one ends at the end
        // anchor.
        const Vector3 a =
            i == 0 ? get_transform()->get_position() : links->Get(i - 1)->get_position() + half(links->Get(i - 1));
        const Vector3 b = i == count ? endAnchor->get_position() : links->Get(i)->get_position() - half(links->Get(i));
        const Vector3 g = b - a;
        connector->get_transform()->set_position(a + Vector3(0.0F, 0.0F, kConnectorDepth));
        connector->get_transform()->set_eulerAngles(
            Vector3(0.0F, 0.0F, std::atan2(g.y, g.x) * ZozezEngine::Mathf::Rad2Deg));
        // A connector narrows as its gap opens and is gone once the gap reaches one unit.
        const float gap = g.get_magnitude();
        // A gap of 0.2 gives a width of 0.8. Only x shrinks until the gap reaches 1; then all
        // three axes drop to 0.01.
        connector->get_transform()->set_localScale(gap < 1.0F ? Vector3(1.0F - gap, 1.0F, 1.0F)
                                                              : Vector3(0.01F, 0.01F, 0.01F));
    }
}

void HingedChain::DrawGizmos()
{
    if (!IsAlive(endAnchor) || links == nullptr)
        return;
    const ZozezEngine::Color even(0.0F, 1.0F, 0.0F, 1.0F);
    const ZozezEngine::Color odd(1.0F, 0.0F, 0.0F, 1.0F);
    auto half = [this](Transform* t) { return t->get_right() * (linkLength * 0.5F); };
    const int32_t count = links->Count();
    if (count == 0 || !IsAlive(links->Get(0)))
        return;
    Vector3 from = links->Get(0)->get_position() + half(links->Get(0));
    for (int32_t i = 1; i < count; ++i)
    {
        Transform* link = links->Get(i);
        // A dead link ends the drawing here, so the closing line to the end anchor is left out
        // too.
        if (!IsAlive(link))
            return;
        ZozezEngine::Gizmos::set_color(i % 2 == 0 ? even : odd);
        ZozezEngine::Gizmos::DrawLine(from, link->get_position() - half(link));
        from = link->get_position() + half(link);
    }
    ZozezEngine::Gizmos::set_color(count % 2 == 0 ? even : odd);
    ZozezEngine::Gizmos::DrawLine(from, endAnchor->get_position());
}
