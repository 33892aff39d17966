#include "managed/engine/WebCamTexture.h"

#include "managed/engine/calls/TextureCalls.h"

namespace ZozezEngine
{

void WebCamTexture::Ctor()
{
    Calls::WebCamTexture_Internal_CreateWebCamTexture(this, 0, 640, 480, 30);
}

WebCamTexture* WebCamTexture::New()
{
    WebCamTexture* texture = Managed::New<WebCamTexture>();
    texture->Ctor();
    return texture;
}

Managed::Array<WebCamDevice>* WebCamTexture::get_devices()
{
    return Calls::WebCamTexture_get_devices();
}

void WebCamTexture::Play()
{
    Calls::WebCamTexture_Play(this);
}

void WebCamTexture::Pause()
{
    Calls::WebCamTexture_Pause(this);
}

void WebCamTexture::Stop()
{
    Calls::WebCamTexture_Stop(this);
}

bool WebCamTexture::get_isPlaying()
{
    return Calls::WebCamTexture_get_isPlaying(this);
}

bool WebCamTexture::get_didUpdateThisFrame()
{
    return Calls::WebCamTexture_get_didUpdateThisFrame(this);
}
} // namespace ZozezEngine
