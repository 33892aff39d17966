/*
 * Places and removes the small pieces that join frame parts to their grid neighbours. UpdateAll
 * walks the contraption, gives each frame part a component and lets UpdateSide decide on each of
 * its four sides whether a piece is added, kept or taken away. The component's sideMask and the
 * piece objects under the part describe the same thing, so AddConnector and RemoveConnector change
 * both together. Two adjoining frames share one piece, recorded in the mask of only one of them,
 * which is why UpdateSide also looks at the neighbour's mask.
 */
#include "game/levels/PartConnectors.h"

#include "game/core/GameData.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionPart.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
// The game data's connector prefab; the game data is required, and a missing prefab fails
// where it is used (the instantiation's argument failure, the name's null reference).
ZozezEngine::GameObject* ConnectorPrefab()
{
    GameData* data = GameBehaviour::get_GameData();
    if (!IsAlive(data))
        Managed::RaiseNullReference();
    return IsAlive(data->connectorPrefab) ? data->connectorPrefab : nullptr;
}

bool IsConnectorPiece(ZozezEngine::Transform* child, const std::string& prefabName)
{
    // A prefix match, so an instance whose name adds a suffix to the prefab's still counts. Any
    // other child of the part whose name begins the same way would be treated as a piece too.
    return Managed::ToUtf8(child->get_gameObject()->get_name()).compare(0, prefabName.size(), prefabName) == 0;
}

// The strict comparisons keep the axes apart: a piece at local (-0.5, 0) is on the left and on
// neither the upper nor the lower side.
bool LiesOnSide(Vector3 local, int32_t side)
{
    switch (side)
    {
    case PartConnectors::kLeft: return local.x < 0.0F;
    case PartConnectors::kRight: return local.x > 0.0F;
    case PartConnectors::kUp: return local.y > 0.0F;
    case PartConnectors::kDown: return local.y < 0.0F;
    default: return false;
    }
}

// Destroys at once the connector pieces under transform on that side (every side with side 0),
// last child first.
void DestroyPieces(ZozezEngine::Transform* transform, int32_t side)
{
    ZozezEngine::GameObject* prefab = ConnectorPrefab();
    if (prefab == nullptr)
        Managed::RaiseNullReference();
    const std::string prefabName = Managed::ToUtf8(prefab->get_name());
    // Immediate destruction shortens the child list at once, so counting down keeps the remaining
    // indices valid. The side mask is not touched here; that is left to the caller.
    for (int32_t i = transform->get_childCount() - 1; i >= 0; --i)
    {
        ZozezEngine::Transform* child = transform->GetChild(i);
        if (IsConnectorPiece(child, prefabName) && (side == 0 || LiesOnSide(child->get_localPosition(), side)))
            ZozezEngine::Object::DestroyImmediate(child->get_gameObject());
    }
}
} // namespace

int32_t PartConnectors::GetDirection(ContraptionPart* part)
{
    return part->RotateDirection(part->connectionSides);
}

int32_t PartConnectors::SideBitOfIndex(int32_t index)
{
    // The index order is not the bit order. Codes 1 to 4 become indices 0 to 3 and so the bits 1,
    // 8, 2 and 4; code 2, for instance, is kDown. Other indices give 0, which matches no side.
    static constexpr int32_t kBits[4] = {kLeft, kDown, kRight, kUp};
    return index >= 0 && index < 4 ? kBits[index] : 0;
}

int32_t PartConnectors::OppositeSide(int32_t side)
{
    switch (side)
    {
    case kLeft: return kRight;
    case kRight: return kLeft;
    case kUp: return kDown;
    case kDown: return kUp;
    default: return 0;
    }
}

bool PartConnectors::HasComponent(ContraptionPart* part)
{
    return IsAlive(part) && IsAlive(part->get_gameObject()->GetComponent<PartConnectors>());
}

// Stops at the first part that has the component. Unlike UpdateAll and RemoveAll it does not test
// the contraption, so the caller has to pass a live one.
bool PartConnectors::AnyOnContraption(Contraption* contraption)
{
    for (ContraptionPart* part : *contraption->get_Parts())
        if (HasComponent(part))
            return true;
    return false;
}

void PartConnectors::AddConnector(PartConnectors* component, int32_t side)
{
    ZozezEngine::GameObject* prefab = ConnectorPrefab();
    float dx = 0.0F;
    float dy = 0.0F;
    switch (side)
    {
    case kLeft: dx = -0.5F; break;
    case kRight: dx = 0.5F; break;
    case kUp: dy = 0.5F; break;
    case kDown: dy = -0.5F; break;
    // Only a single side bit is accepted; 0 or a combination places nothing and leaves the mask
    // alone.
    default: return;
    }
    // Pieces above and below are turned a quarter turn about the z axis; those to the left and
    // right keep the identity rotation.
    const ZozezEngine::Quaternion rotation = side == kUp || side == kDown
                                                 ? ZozezEngine::Quaternion::AngleAxis(90.0F, Vector3(0.0F, 0.0F, -1.0F))
                                                 : ZozezEngine::Quaternion::get_identity();
    ZozezEngine::Transform* part = component->get_transform();
    const Vector3 at = part->get_position();
    // The piece sits half a unit from the part's centre, on the border with the neighbouring cell,
    // and is shifted slightly in z. For a part at (3, 2) the kRight piece lands at (3.5, 2).
    ZozezEngine::GameObject* piece =
        ZozezEngine::Object::Instantiate(prefab, Vector3(at.x + dx, at.y + dy, at.z - 0.01F), rotation);
    piece->get_transform()->set_parent(part);
    // Set only after the piece exists, so a failed instantiation leaves no bit without a piece.
    component->sideMask |= side;
}

void PartConnectors::RemoveConnector(PartConnectors* component, int32_t side)
{
    if ((component->sideMask & side) == 0)
        return;
    DestroyPieces(component->get_transform(), side);
    // Clears just this side: mask 5 (left and up) without kUp becomes 1.
    component->sideMask &= ~side;
}

void PartConnectors::UpdateAll(Contraption* contraption)
{
    if (!IsAlive(contraption))
        return;
    for (ContraptionPart* part : *contraption->get_Parts())
    {
        if (!IsAlive(part) || !IsConnectorType(part->partType))
            continue;
        const int32_t x = part->gridX;
        const int32_t y = part->gridY;
        ContraptionPart* left = contraption->FindPartAt(x - 1, y);
        ContraptionPart* right = contraption->FindPartAt(x + 1, y);
        ContraptionPart* down = contraption->FindPartAt(x, y - 1);
        ContraptionPart* up = contraption->FindPartAt(x, y + 1);
        // Added before the four calls, since UpdateSide does nothing for a part without the
        // component. Frames later in the list may still lack theirs at this moment, so UpdateSide
        // recognises a frame neighbour by its type as well.
        if (!HasComponent(part))
            part->get_gameObject()->AddComponent<PartConnectors>();
        UpdateSide(part, left, kLeft);
        UpdateSide(part, right, kRight);
        UpdateSide(part, up, kUp);
        UpdateSide(part, down, kDown);
    }
}

// Brings one side of a frame part in line with its neighbour. Running it again without changes in
// the contraption neither adds a second piece nor drops a valid one.
void PartConnectors::UpdateSide(ContraptionPart* part, ContraptionPart* neighbour, int32_t side)
{
    PartConnectors* component = part->get_gameObject()->GetComponent<PartConnectors>();
    if (!IsAlive(component))
        return;
    const bool hasPiece = (component->sideMask & side) != 0;
    if (!IsAlive(neighbour))
    {
        if (hasPiece)
            RemoveConnector(component, side);
        return;
    }
    const int32_t code = GetDirection(neighbour);
    bool accepted = false;
    if (IsSideCode(code))
        accepted = side == SideBitOfIndex(SideIndex(code));
    else if (code == ContraptionPart::kSidesRightLeft)
        accepted = side == kLeft || side == kRight;
    else if (code == ContraptionPart::kSidesUpDown)
        accepted = side == kUp || side == kDown;
    else if (code == ContraptionPart::kSidesAll)
        accepted = neighbour->GetConnectionKind() == 1;
    const bool neighbourIsFrame = IsConnectorType(neighbour->partType);
    if (hasPiece)
    {
        // An existing piece stays if the neighbour accepts it or is itself a frame, whatever
        // direction that frame reports.
        if (!accepted && !neighbourIsFrame)
            RemoveConnector(component, side);
        return;
    }
    PartConnectors* other = neighbour->get_gameObject()->GetComponent<PartConnectors>();
    // The neighbour already carries the shared piece. With frame A left of frame B, A places its
    // kRight piece first; when B looks left, it finds kRight in A's mask and adds nothing.
    if (IsAlive(other) && (other->sideMask & OppositeSide(side)) != 0)
        return;
    // A neighbour that has the component gets a piece even when its direction does not accept the
    // side; without one it must accept the side or be a frame.
    if (!IsAlive(other) && !accepted && !neighbourIsFrame)
        return;
    AddConnector(component, side);
}

void PartConnectors::RemoveAll(Contraption* contraption)
{
    if (!IsAlive(contraption))
        return;
    for (ContraptionPart* part : *contraption->get_Parts())
    {
        if (!IsAlive(part) || !IsConnectorType(part->partType))
            continue;
        PartConnectors* component = part->get_gameObject()->GetComponent<PartConnectors>();
        if (!IsAlive(component))
            continue;
        // Side 0 takes the pieces of all sides, whatever the mask says. The mask then goes with
        // the component, so a later UpdateAll starts this part with a new one.
        DestroyPieces(part->get_transform(), 0);
        ZozezEngine::Object::DestroyImmediate(component);
    }
}
