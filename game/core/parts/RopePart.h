#pragma once
// RopePart (part type 30): when a run starts it spawns a chain of eight segment bodies
// between its two end parts, welds the end segments to them and keeps the chain together
// with its own spring forces every physics step. It draws a smooth line through the
// segments, pulls its ends together when stretched, snaps when a link is overstretched and
// can be cut once by a touch or the controls. Ropes placed end to end continue each other.
// Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"

class RopePart : public ContraptionPart
{
    ZZ_CLASS(RopePart, ContraptionPart);

public:
    using SegmentList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using PointList = System::Collections::Generic::List<ZozezEngine::Vector3>;

    static constexpr int32_t kSegmentCount = 8;
    static constexpr float kLinkLength = 0.5F;
    static constexpr float kZigzagDegrees = 74.4F;
    static constexpr float kMaxTension = 0.4F;
    static constexpr float kMaxPull = 300.0F;
    static constexpr int32_t kLineVertices = 20;

    ZZ_FIELD(ZozezEngine::GameObject*, segmentPrefab);
    ZZ_FIELD(ZozezEngine::Material*, lineMaterial);
    ZZ_PRIVATE_FIELD(ContraptionPart*, endA);
    ZZ_PRIVATE_FIELD(ContraptionPart*, endB);
    ZZ_PRIVATE_FIELD(SegmentList*, segments);
    ZZ_PRIVATE_FIELD(ZozezEngine::LineRenderer*, line);
    ZZ_PRIVATE_FIELD(ZozezEngine::LineRenderer*, secondLine);
    ZZ_PRIVATE_FIELD(bool, cut);
    ZZ_PRIVATE_FIELD(int32_t, cutIndex);
    ZZ_PRIVATE_FIELD(PointList*, points);
    ZZ_PRIVATE_FIELD(float, tension);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    bool get_IsCut() { return cut; }
    ZZ_METHOD(get_IsCut);
    ContraptionPart* get_EndA() { return endA; }
    ZZ_METHOD(get_EndA);
    ContraptionPart* get_EndB() { return endB; }
    ZZ_METHOD(get_EndB);
    float get_Tension() { return tension; }
    ZZ_METHOD(get_Tension);
    SegmentList* get_Segments() { return segments; }
    ZZ_METHOD(get_Segments);
    // True when whole; when cut, true exactly when a segment before the cut has the collider.
    bool IsOnFirstPiece(ZozezEngine::Collider* collider);
    ZZ_METHOD(IsOnFirstPiece);
    ZozezEngine::GameObject* FirstSegment();
    ZZ_METHOD(FirstSegment);
    ZozezEngine::GameObject* LastSegment();
    ZZ_METHOD(LastSegment);

    void Start();
    ZZ_METHOD(Start);
    void Build(ContraptionPart* first, ContraptionPart* second);
    ZZ_METHOD(Build);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    bool IsHitAt(ZozezEngine::Vector3 point) { return FindNearestSegment(point) != -1; }
    ZZ_METHOD(IsHitAt);
    void OnActivated(bool atPoint, ZozezEngine::Vector3 point);
    ZZ_METHOD(OnActivated);
    ZozezEngine::Vector3 GetPosition();
    ZZ_METHOD(GetPosition);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void Update();
    ZZ_METHOD(Update);

    void Cut(int32_t index);
    ZZ_METHOD(Cut);
    int32_t FindNearestSegment(ZozezEngine::Vector3 point);
    ZZ_METHOD(FindNearestSegment);

private:
    ZozezEngine::Rigidbody* SegmentBody(int32_t index);
    void TensionStep();
    void DrawPiece(ZozezEngine::LineRenderer* target, int32_t from, int32_t to);
    ZozezEngine::Vector3 SplinePoint(float t);
    void SetUpLine(ZozezEngine::LineRenderer* target);
    void HideCoil();
    static RopePart* RopeOf(ContraptionPart* part);
};
