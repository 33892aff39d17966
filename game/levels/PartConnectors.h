#pragma once
// PartConnectors: the connector pieces a frame part (type 5 or 18) shows towards the
// neighbours it holds. The component records which of its four sides carry a piece (bit 1
// left, 2 right, 4 up, 8 down); the static operations place and remove the pieces of a whole
// contraption. The pieces are instances of the game data's connector prefab; without one
// placing or taking away a piece fails where the prefab is used. Main thread.

#include "game/core/GameBehaviour.h"

class Contraption;
class ContraptionPart;

class PartConnectors : public GameBehaviour
{
    ZZ_CLASS(PartConnectors, GameBehaviour);

public:
    static constexpr int32_t kLeft = 1;
    static constexpr int32_t kRight = 2;
    static constexpr int32_t kUp = 4;
    static constexpr int32_t kDown = 8;

    ZZ_FIELD(int32_t, sideMask);

    static bool IsConnectorType(int32_t partType) { return partType == 5 || partType == 18; }
    ZZ_METHOD(IsConnectorType);
    static int32_t GetDirection(ContraptionPart* part);
    ZZ_METHOD(GetDirection);
    static bool IsSideCode(int32_t code) { return code >= 1 && code <= 4; }
    ZZ_METHOD(IsSideCode);
    static int32_t SideIndex(int32_t code) { return code - 1; }
    ZZ_METHOD(SideIndex);
    static int32_t SideBitOfIndex(int32_t index);
    ZZ_METHOD(SideBitOfIndex);
    static int32_t OppositeSide(int32_t side);
    ZZ_METHOD(OppositeSide);
    static bool HasComponent(ContraptionPart* part);
    ZZ_METHOD(HasComponent);
    static bool AnyOnContraption(Contraption* contraption);
    ZZ_METHOD(AnyOnContraption);

    static void AddConnector(PartConnectors* component, int32_t side);
    ZZ_METHOD(AddConnector);
    static void RemoveConnector(PartConnectors* component, int32_t side);
    ZZ_METHOD(RemoveConnector);
    static void UpdateAll(Contraption* contraption);
    ZZ_METHOD(UpdateAll);
    static void UpdateSide(ContraptionPart* part, ContraptionPart* neighbour, int32_t side);
    ZZ_METHOD(UpdateSide);
    static void RemoveAll(Contraption* contraption);
    ZZ_METHOD(RemoveAll);
};
