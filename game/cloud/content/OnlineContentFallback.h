#pragma once
// OnlineContentFallback: the handler on the online content banner's fallback child. While the
// banner shows its fallback picture, the button around the banner calls OnFallbackPressed,
// which asks the banner again for its content (the banner's show request: the content shows
// when it has arrived meanwhile, else it is loaded again and the fallback stays). Main thread.

#include "managed/engine/MonoBehaviour.h"

class OnlineContentFallback : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(OnlineContentFallback, ZozezEngine::MonoBehaviour);

public:
    // The show request on the banner this child belongs to; nothing without one.
    void OnFallbackPressed();
    ZZ_METHOD(OnFallbackPressed);
};
