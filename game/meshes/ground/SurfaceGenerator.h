#pragma once
// SurfaceGenerator: a tool component beside a GroundSurface. It owns a rectangular target
// area (centre, size, angle) in the surface's local space and writes generated ground
// profiles into the surface's nodes: a weighted mix of the height-profile methods, points
// along the area's bottom edge raised by the heights, replacing the whole curve or the part
// inside the area. It also smooths the nodes inside the area and picks their edge textures
// by height and slope. Nothing in the game calls it: the data tool runs it on authored
// surfaces, seeding the engine generator first. Main thread.

#include "game/meshes/ground/GeneratorPresets.h"
#include "game/meshes/ground/GroundSurface.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/List.h"

// A peak placed by the user, in area space.
class GeneratorPoint : public System::Object
{
    ZZ_CLASS_EX(GeneratorPoint, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Vector2, position);
    static GeneratorPoint* New(ZozezEngine::Vector2 position);
};

class SurfaceGenerator : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SurfaceGenerator, ZozezEngine::MonoBehaviour);
    // Writes its profiles into the ground surface on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&SurfaceGenerator::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    using PointList = System::Collections::Generic::List<GeneratorPoint*>;
    using HeightList = System::Collections::Generic::List<float>;

    // Method order of the weights.
    static constexpr int32_t kMethodCount = 4;
    // Nodes index -2: the curve does not reach the area.
    static constexpr int32_t kNoNode = -2;

    ZZ_FIELD(bool, replaceWholeCurve);
    ZZ_FIELD(float, pointSpacing);
    ZZ_FIELD(ZozezEngine::Vector2, areaCenter);
    // Width W and height H.
    ZZ_FIELD(ZozezEngine::Vector2, areaSize);
    // Degrees about z.
    ZZ_FIELD(float, areaAngle);
    ZZ_FIELD(NoiseSettings*, noise);
    ZZ_FIELD(PeakSettings*, peaks);
    ZZ_FIELD(MidpointSettings*, midpoint);
    ZZ_FIELD(WalkSettings*, walk);
    ZZ_FIELD(PointList*, userPeaks);
    // Noise, midpoint, peaks, walk.
    ZZ_FIELD(Managed::Array<float>*, weights);
    ZZ_FIELD(int32_t, smoothPasses);
    ZZ_FIELD(int32_t, slopeTextureIndex);
    // Degrees.
    ZZ_FIELD(float, slopeAngle);
    // One upper height per edge texture, or null.
    ZZ_FIELD(HeightList*, textureHeights);
    ZZ_PRIVATE_FIELD(GroundSurface*, surface);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // The surface of the same game object (looked up once), or null.
    GroundSurface* GetSurface();
    ZZ_METHOD(GetSurface);
    // RoundToInt(W / pointSpacing) + 1.
    int32_t PointCount();
    ZZ_METHOD(PointCount);
    // Bottom-left, top-left, top-right, bottom-right in surface space (clockwise).
    Managed::Array<ZozezEngine::Vector2>* AreaCorners();
    ZZ_METHOD(AreaCorners);
    ZozezEngine::Rect AreaBounds();
    ZZ_METHOD(AreaBounds);
    // W and H at least the smallest float; user peaks clamped into the local rectangle.
    void Validate();
    ZZ_METHOD(Validate);
    // The first and last node of the part of the curve inside the area (kNoNode for none).
    void NodesInArea(int32_t& first, int32_t& last);
    ZZ_METHOD(NodesInArea);
    void ApplyToCurve(Managed::Array<ZozezEngine::Vector2>* points, bool replaceWhole);
    ZZ_METHOD(ApplyToCurve);
    void Generate();
    ZZ_METHOD(Generate);
    void Smooth();
    ZZ_METHOD(Smooth);
    void TextureByHeight();
    ZZ_METHOD(TextureByHeight);

    ZozezEngine::Vector2 ToSurface(ZozezEngine::Vector2 area);
    ZozezEngine::Vector2 ToArea(ZozezEngine::Vector2 point);
    ZozezEngine::Rect LocalRect();

private:
    GroundSurface* RequireSurface();
    void RebuildSurface(bool nodesChanged);
};
