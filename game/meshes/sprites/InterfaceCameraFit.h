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

// ViewHeightAnchor: keeps its object's y at `height` half view heights and `offset` world
// units above the interface camera's centre (height 1 and offset -2: 2 units down from the
// view's top edge), whatever the camera's size, so controls laid out for 4:3 stay at the top
// or bottom of a taller window; x and z are never touched. Main thread.
class ViewHeightAnchor : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ViewHeightAnchor, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, height);
    ZZ_FIELD(float, offset);

    void Start() { Update(); }
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
};
