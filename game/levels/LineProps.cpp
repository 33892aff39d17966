/*
 * Draws lines between moving points with LineRenderers that the two classes create themselves.
 * RopeRenderer builds its bands in Start and sends each change of the pull through SetPullOffset,
 * which moves the band ends and the pouch together; Grab stops the relaxing done in Update, and
 * Release lets it resume. LineLink makes its renderer in Awake, styles it in Start and recomputes
 * both ends in Update.
 */
#include "game/levels/LineProps.h"

#include "game/hud/SoundManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "managed/engine/Color.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cmath>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

ZozezEngine::LineRenderer* RopeRenderer::MakeBand(const char* name, Vector3 anchor, float z)
{
    ZozezEngine::GameObject* object = ZozezEngine::GameObject::New(name);
    object->get_transform()->set_parent(get_transform());
    object->get_transform()->set_localPosition(Vector3());
    auto* band = object->AddComponent<ZozezEngine::LineRenderer>();
    // With world space off, the points are read in the band object's own space, so the bands
    // follow the slingshot without being rewritten when it moves.
    band->set_useWorldSpace(false);
    band->SetWidth(kBandWidth, kBandWidth);
    band->set_sharedMaterial(bandMaterial);
    band->SetVertexCount(2);
    band->SetPosition(0, anchor);
    // A provisional end point: Start calls SetPullOffset once both bands exist, and that moves it
    // to the pouch.
    band->SetPosition(1, Vector3(-3.0F, -1.0F, z));
    return band;
}

void RopeRenderer::Start()
{
    ZozezEngine::Transform* child = get_transform()->FindChild(Managed::NewString(LevelNames::kBandPouch));
    // Without the pouch child no bands are made, and SetPullOffset then just stores the offset.
    if (!IsAlive(child))
        return;
    pouch = child->get_gameObject();
    pouchRestPosition = child->get_localPosition();
    firstBand = MakeBand(LevelNames::kBandFirst, Vector3(0.47F, 2.23F, kFirstBandZ), kFirstBandZ);
    secondBand = MakeBand(LevelNames::kBandSecond, Vector3(-0.57F, 2.2F, kSecondBandZ), kSecondBandZ);
    SetPullOffset(Vector3());
}

void RopeRenderer::SetPullOffset(Vector3 v)
{
    pullOffset = v;
    // This also guards the bands, which Start creates after it has found the pouch.
    if (!IsAlive(pouch))
        return;
    const Vector3 p = pouchRestPosition + v;
    firstBand->SetPosition(1, Vector3(p.x, p.y, kFirstBandZ));
    secondBand->SetPosition(1, Vector3(p.x, p.y, kSecondBandZ));
    ZozezEngine::Transform* pouchTransform = pouch->get_transform();
    pouchTransform->set_localPosition(Vector3(p.x, p.y, pouchRestPosition.z));
    // The angle points opposite to the pull: a pull to (-1, 0) gives 0 degrees, and one to (0, -1)
    // gives 90.
    const Vector3 n = v.get_normalized();
    ZozezEngine::Quaternion rotation =
        ZozezEngine::Quaternion::AngleAxis(std::atan2(-n.y, -n.x) * ZozezEngine::Mathf::Rad2Deg, Vector3(0.0F, 0.0F, 1.0F));
    const float m = 2.0F * v.get_sqrMagnitude();
    // A released pouch turns back upright as it nears rest. At offset length 0.5, m is 0.5 and the
    // turn towards identity may be up to 90 degrees; at zero offset the direction means nothing,
    // and the full 180 degrees brings any angle to identity.
    if (!held && m < 1.0F)
        rotation = ZozezEngine::Quaternion::RotateTowards(rotation, ZozezEngine::Quaternion::get_identity(),
                                                          (1.0F - m) * 180.0F);
    pouchTransform->set_rotation(rotation);
}

void RopeRenderer::Update()
{
    // The step is per frame, not per second: from 1 unit away it takes 90 updates to get below
    // 0.01. The small remainder is left in place.
    if (!held && pullOffset.get_sqrMagnitude() > kRestSquared)
        SetPullOffset(pullOffset * kRelaxFactor);
}

void RopeRenderer::Grab()
{
    held = true;
    LevelSoundSet* sounds = LevelSoundSet::Get();
    if (sounds != nullptr && IsAlive(sounds->bandStretch) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClip(sounds->bandStretch);
}

void LineLink::Awake()
{
    // A copy of a linked object already has its own renderer.
    if (!ZozezEngine::IsAlive(line))
        line = get_gameObject()->AddComponent<ZozezEngine::LineRenderer>();
}

void LineLink::Start()
{
    if (!ZozezEngine::IsAlive(line))
        return;
    line->set_material(lineMaterial);
    line->SetVertexCount(2);
    line->SetWidth(kWidth, kWidth);
    const ZozezEngine::Color black(0.0F, 0.0F, 0.0F, 1.0F);
    line->SetColors(black, black);
}

void LineLink::OnDisable()
{
    // The renderer is a separate component and would go on drawing after this one is disabled, so
    // it is switched along with it.
    if (ZozezEngine::IsAlive(line))
        line->set_enabled(false);
}

void LineLink::OnEnable()
{
    if (ZozezEngine::IsAlive(line))
        line->set_enabled(true);
}

void LineLink::OnDestroy()
{
    if (ZozezEngine::IsAlive(line))
        ZozezEngine::Object::Destroy(line);
}

void LineLink::Update()
{
    if (!ZozezEngine::IsAlive(line) || !ZozezEngine::IsAlive(otherEnd))
        return;
    // TransformPoint gives world positions, so both ends are recomputed each frame to follow
    // either object.
    line->SetPosition(0, get_transform()->TransformPoint(localAnchor));
    line->SetPosition(1, otherEnd->TransformPoint(otherLocalAnchor));
}
