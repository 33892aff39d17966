#pragma once
// ScreenEdgeAnchor: keeps its object's x at a fixed distance in reference pixels from the
// left or right edge of the interface camera's view, re-placed whenever the screen size
// changes; y and z are never touched. The view is 10 units above and below the camera, or
// as much as the camera's InterfaceCameraFit shows on the screen. In edit mode it records
// the distance from where the object stands on the 1024 × 768 reference screen. Main thread.

#include "managed/engine/MonoBehaviour.h"

class ScreenEdgeAnchor : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ScreenEdgeAnchor, ZozezEngine::MonoBehaviour);

public:
    static constexpr int32_t kLeftEdge = 0;
    static constexpr int32_t kRightEdge = 1;

    // 0 left, 1 right; other values leave the object alone.
    ZZ_FIELD(int32_t, edge);
    // Distance from the edge in reference pixels, positive to the right.
    ZZ_FIELD(float, edgeOffset);
    // Screen size at the last placement.
    ZZ_FIELD(int32_t, screenWidth);
    ZZ_FIELD(int32_t, screenHeight);

    // The screen's aspect is below width / height by more than 0.01.
    static bool IsNarrowerThan(float width, float height);
    ZZ_METHOD(IsNarrowerThan);

    // Stores a non-zero screen size and places the object's world x from the stored size,
    // the interface camera's x (0 without one) and its fitted view.
    void Anchor();
    ZZ_METHOD(Anchor);
    // Derives edgeOffset from the object's world x against the reference screen.
    void RecordOffset();
    ZZ_METHOD(RecordOffset);

    void Start() { Anchor(); }
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    // Edit mode only: RecordOffset.
    void EditorRefresh();
    ZZ_METHOD(EditorRefresh);
};
