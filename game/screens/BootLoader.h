#pragma once
// BootLoader: the boot scene's step (scene 0, which holds the managers that live for the
// whole run): at its first start it opens the title (game state 1) through the loading
// screen. A boot scene without the managers (no loading screen) opens the title scene
// directly, and the title brings them. The boot scene is not loaded again; should it be,
// nothing more happens. Main thread only.

#include "managed/engine/MonoBehaviour.h"

class BootLoader : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(BootLoader, ZozezEngine::MonoBehaviour);

public:
    ZZ_STATIC_FIELD(bool, booted);

    void Start();
    ZZ_METHOD(Start);
};
