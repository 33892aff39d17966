#pragma once
// Small components that tie level visuals to the cameras: CameraBillboard faces away from
// the main camera; SecondCameraProjector shows a proxy child through a second camera where
// and as large as the object appears in the main camera (and removes its object when there
// is no second camera); UprightRotation keeps the world rotation at identity;
// GUITextureAspectFit stretches a full-screen GUI texture to the screen's aspect. Each does
// its work every frame. Main thread.

#include "managed/engine/Camera.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"

class CameraBillboard : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CameraBillboard, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Transform*, upReference);

    void Update();
    ZZ_METHOD(Update);
};

class SecondCameraProjector : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SecondCameraProjector, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Camera*, sourceCamera);
    ZZ_FIELD(ZozezEngine::Camera*, targetCamera);
    ZZ_FIELD(ZozezEngine::Transform*, ownTransform);
    ZZ_FIELD(ZozezEngine::Transform*, proxy);

    void Start() { FindCameras(); }
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);

private:
    // False (and the object destroyed) without the second camera's object.
    bool FindCameras();
};

class UprightRotation : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(UprightRotation, ZozezEngine::MonoBehaviour);

public:
    void LateUpdate();
    ZZ_METHOD(LateUpdate);
};

class GUITextureAspectFit : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GUITextureAspectFit, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Vector3, baseScale);

    void Start();
    ZZ_METHOD(Start);
    void Update() { Fit(); }
    ZZ_METHOD(Update);
    void Fit();
    ZZ_METHOD(Fit);
};
