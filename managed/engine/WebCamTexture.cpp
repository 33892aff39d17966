#include "managed/engine/WebCamTexture.h"

namespace ZozezEngine
{
namespace
{
using PlaybackFn = void (*)(WebCamTexture*);
using FlagFn = bool (*)(WebCamTexture*);
} // namespace

void WebCamTexture::Ctor()
{
    using Fn = void (*)(WebCamTexture*, int32_t, int32_t, int32_t, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.WebCamTexture::Internal_CreateWebCamTexture(ZozezEngine.WebCamTexture,"
                       "System.Int32,System.Int32,System.Int32,System.Int32)")
    (this, 0, 640, 480, 30);
}

WebCamTexture* WebCamTexture::New()
{
    WebCamTexture* texture = Managed::New<WebCamTexture>();
    texture->Ctor();
    return texture;
}

Managed::Array<WebCamDevice>* WebCamTexture::get_devices()
{
    using Fn = Managed::Array<WebCamDevice>* (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.WebCamTexture::get_devices()")();
}

void WebCamTexture::Play()
{
    ZZ_ENGINE_CALL(PlaybackFn, "ZozezEngine.WebCamTexture::Play()")(this);
}

void WebCamTexture::Pause()
{
    ZZ_ENGINE_CALL(PlaybackFn, "ZozezEngine.WebCamTexture::Pause()")(this);
}

void WebCamTexture::Stop()
{
    ZZ_ENGINE_CALL(PlaybackFn, "ZozezEngine.WebCamTexture::Stop()")(this);
}

bool WebCamTexture::get_isPlaying()
{
    return ZZ_ENGINE_CALL(FlagFn, "ZozezEngine.WebCamTexture::get_isPlaying()")(this);
}

bool WebCamTexture::get_didUpdateThisFrame()
{
    return ZZ_ENGINE_CALL(FlagFn, "ZozezEngine.WebCamTexture::get_didUpdateThisFrame()")(this);
}
} // namespace ZozezEngine
