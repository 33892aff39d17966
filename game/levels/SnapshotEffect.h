#pragma once
// SnapshotEffect: an image effect on a camera that, once enabled, saves the next rendered
// image to the camera roll, plays the shutter sound, fades a flash over the picture for
// flashDuration seconds of real time, then disables itself and tells the listeners added
// since it was enabled. SnapshotCamera is the camera object's component the level
// starts a snapshot through. Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Texture.h"

// void (RenderTexture source, RenderTexture destination): the step run for a rendered image.
class SnapshotRenderStep : public System::MulticastDelegate
{
    ZZ_CLASS_EX(SnapshotRenderStep, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class SnapshotEffect : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SnapshotEffect, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Shader*, flashShader);
    ZZ_FIELD(ZozezEngine::AudioClip*, shutterClip);
    ZZ_FIELD(float, flashDuration);
    ZZ_PRIVATE_FIELD(ZozezEngine::Material*, flashMaterial);
    ZZ_PRIVATE_FIELD(float, flashRemaining);
    // The step run for the next rendered image: Capture, then Flash.
    ZZ_PRIVATE_FIELD(SnapshotRenderStep*, renderStep);
    ZZ_PRIVATE_FIELD(PanelCallback*, finished);

    void add_Finished(PanelCallback* listener);
    ZZ_METHOD(add_Finished);
    void remove_Finished(PanelCallback* listener);
    ZZ_METHOD(remove_Finished);

    void Awake();
    ZZ_METHOD(Awake);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnRenderImage(ZozezEngine::RenderTexture* source, ZozezEngine::RenderTexture* destination);
    ZZ_METHOD(OnRenderImage);

    void Capture(ZozezEngine::RenderTexture* source, ZozezEngine::RenderTexture* destination);
    ZZ_METHOD(Capture);
    void Flash(ZozezEngine::RenderTexture* source, ZozezEngine::RenderTexture* destination);
    ZZ_METHOD(Flash);
    // Hands the text to the camera roll, which saves the finished frame.
    void SaveSnapshot(System::String* text);
    ZZ_METHOD(SaveSnapshot);

private:
    SnapshotRenderStep* StepOf(const char* method);
};

class SnapshotCamera : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SnapshotCamera, ZozezEngine::MonoBehaviour);

public:
    // Enables the object's SnapshotEffect, then adds the listener; false without an effect.
    bool StartSnapshot(PanelCallback* listener);
    ZZ_METHOD(StartSnapshot);
};
