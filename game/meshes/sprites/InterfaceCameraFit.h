#pragma once
// InterfaceCameraFit: on an orthographic interface camera, keeps the screens' design area in
// view: the camera shows halfHeight world units above and below its centre, more on a window
// narrower than `narrowest` (width over height) so that the area's full width still shows.
// Wider windows show more at the sides. Main thread.

#include "managed/engine/MonoBehaviour.h"

class InterfaceCameraFit : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(InterfaceCameraFit, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kDesignHalfHeight = 10.0F;
    static constexpr float kDesignAspect = 4.0F / 3.0F;

    ZZ_FIELD(float, halfHeight);
    ZZ_FIELD(float, narrowest);

    // The half height that shows `halfHeight` and a width of halfHeight × narrowest × 2 on a
    // window of that size; halfHeight itself for an empty window.
    static float FittedHalfHeight(float halfHeight, float narrowest, float width, float height);
    // How far the tagged interface camera's view reaches above and below the design height
    // (a window narrower than 4:3); 0 without an orthographic interface camera.
    static float ExtraHalfHeight();

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake() { Fit(); }
    ZZ_METHOD(Awake);
    void Update() { Fit(); }
    ZZ_METHOD(Update);
    void Fit();
    ZZ_METHOD(Fit);
};

// ViewHeightAnchor: keeps its object's y at `height` half view heights above the interface
// camera's centre (1 the view's top edge), whatever the camera's size; x and z are never
// touched. Main thread.
class ViewHeightAnchor : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ViewHeightAnchor, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, height);

    void Start() { Update(); }
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
};

// ViewSideAnchor: keeps its object's x `inset` world units in from the left (side < 0) or
// right (side > 0) edge of the interface camera's view, so corner controls laid out for 4:3
// stay in the corners of a wider window, and its y `verticalInset` units down from the top
// (vertical > 0) or up from the bottom (vertical < 0), so they stay in the corners of a
// taller one. Side 0 leaves x alone, vertical 0 leaves y alone; z is never touched. Main
// thread.
class ViewSideAnchor : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ViewSideAnchor, ZozezEngine::MonoBehaviour);

public:
    // Differences below this many units are left alone.
    static constexpr float kStillDistance = 1e-3F;

    ZZ_FIELD(int32_t, side);
    ZZ_FIELD(float, inset);
    ZZ_FIELD(int32_t, vertical);
    ZZ_FIELD(float, verticalInset);

    // The x, against a view centred on cameraX, of half width halfWidth; with the view's y
    // and half height, the same rule gives the anchored y.
    static float AnchoredX(int32_t side, float inset, float cameraX, float halfWidth);

    void Start() { Update(); }
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
};
