#pragma once
// ZozezEngine.WebCamTexture: a texture showing a camera's frames, and the list of camera
// devices (the device record lives with the social types). Main thread.

#include "managed/engine/GameCenterPlatform.h"
#include "managed/engine/Texture.h"

namespace ZozezEngine
{
class WebCamTexture : public Texture
{
    ZZ_CLASS_EX(WebCamTexture, Texture, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The first device at 640 x 480 and 30 frames a second.
    void Ctor();
    ZZ_METHOD_NAMED(".ctor", Ctor);
    static WebCamTexture* New();

    static Managed::Array<WebCamDevice>* get_devices();
    ZZ_METHOD(get_devices);
    void Play();
    ZZ_METHOD(Play);
    void Pause();
    ZZ_METHOD(Pause);
    void Stop();
    ZZ_METHOD(Stop);
    bool get_isPlaying();
    ZZ_METHOD(get_isPlaying);
    bool get_didUpdateThisFrame();
    ZZ_METHOD(get_didUpdateThisFrame);
};
} // namespace ZozezEngine
