#pragma once
// AdOverlayController: the full-screen image ad of one placement, drawn by the game on a quad
// over the current screen. The ads service hands it the picture; the controller reports the
// impression once the screen allows an overlay (at once, or at the next scene signal), shows
// and removes the overlay as the service says, reports a tap as the ad's click and keeps the
// news panel away while it shows. Its modal panel holds the input lock and the back key. The
// placement's content reaches the live controller only: a destroyed one has let go of its
// content, cloud-state and scene handlers. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "bindings/BmlProxies.h"
#include "managed/engine/Renderer.h"
#include "game/meshes/sprites/TextureCellQuad.h"
#include "game/meshes/widgets/ModalPanel.h"

class AdOverlayController : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AdOverlayController, ZozezEngine::MonoBehaviour);
    // Shows and hides through the modal panel on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&AdOverlayController::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    ZZ_STATIC_FIELD(AdOverlayController*, s_Active);
    // The ads service the placement's handler was given to (once per service).
    ZZ_STATIC_FIELD(Bml::ServiceAds*, s_RegisteredAds);

    ZZ_FIELD(TextureCellQuad*, imageQuad);
    ZZ_FIELD(ZozezEngine::Component*, closeButton);
    ZZ_FIELD(ZozezEngine::GameObject*, hiddenObject);
    ZZ_FIELD(float, shownAt);
    ZZ_FIELD(ZozezEngine::Camera*, overlayCamera);
    ZZ_FIELD(ModalPanel*, modalPanel);
    ZZ_FIELD(bool, impressionWaits);

    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // The current screen allows an overlay (title with its probe visible, selection screens).
    static bool CanShowOverlay();
    ZZ_METHOD(CanShowOverlay);
    // The ads service's content handler: routed to the live controller.
    static bool OnPlacementContent(System::String* placement, System::String* contentType, Bml::ByteList* data);
    ZZ_METHOD(OnPlacementContent);
    bool OnAdContent(System::String* placement, System::String* contentType, Bml::ByteList* data);
    ZZ_METHOD(OnAdContent);
    void OnAdState(System::String* name, int32_t state);
    ZZ_METHOD(OnAdState);
    void ShowOverlay();
    ZZ_METHOD(ShowOverlay);
    void Dismiss();
    ZZ_METHOD(Dismiss);
    void OnTap();
    ZZ_METHOD(OnTap);
    void OnShown();
    ZZ_METHOD(OnShown);
    void OnHidden();
    ZZ_METHOD(OnHidden);
    void OnSceneSignal();
    ZZ_METHOD(OnSceneSignal);
    void OnDeferredImpression();
    ZZ_METHOD(OnDeferredImpression);

    // Scales the quad to fit the screen and places the close button at the picture's corner.
    void FitImage(ZozezEngine::Camera* camera);
    void HideScreenObject();
    ZZ_METHOD(HideScreenObject);
};
