/*
 * Two service paths meet here: a picture goes through OnPlacementContent to the quad's shared
 * material, while a cloud state change shows or destroys the overlay. Start must run first, since
 * it sets s_Active and subscribes the handlers. The modal panel's events do the rest: OnShown fits
 * the picture and switches off one object of the screen beneath, and OnHidden brings that object
 * back. The scene signal closes the overlay in some game states and retries a waiting impression.
 */
#include "game/screens/AdOverlayController.h"

#include "game/cloud/CloudServices.h"
#include "game/core/GameTags.h"
#include "game/flow/GameFlow.h"
#include "game/meshes/sprites/TextureCellQuad.h"
#include "game/meshes/widgets/ModalPanel.h"
#include "game/screens/CloudScreenNames.h"
#include "game/screens/MainMenu.h"
#include "game/screens/PersistentScreen.h"
#include "game/screens/SceneSignal.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cstring>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
// The method is looked up by text and argument count at run time, so renaming a handler or
// changing its parameters means changing its string and count here too.
template <class D> D* Handler(AdOverlayController* target, const char* method, int arguments)
{
    return static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), target,
                                                   Managed::FindMethod(Managed::ClassOf<AdOverlayController>(), method,
                                                                       arguments, 0)));
}

System::String* Placement()
{
    return Managed::NewString(CloudScreenNames::kOverlayPlacement);
}

// Without a live GameFlow the state is 0, which CanShowOverlay refuses and OnSceneSignal ignores.
int32_t GameState()
{
    GameFlow* flow = GameFlow::get_Instance();
    return IsAlive(flow) ? flow->get_GameState() : 0;
}

// OnAdContent writes the picture to this shared material, and FitImage and OnHidden read it back
// from there.
ZozezEngine::Material* QuadMaterial(TextureCellQuad* quad)
{
    if (!IsAlive(quad))
        return nullptr;
    auto* renderer = quad->GetComponent<ZozezEngine::Renderer>();
    return IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
}

// The scale of a W x H picture on an Sw x Sh screen: shrunk to fit, then to the reference
// height of 768 pixels.
float FitScale(float w, float h, float sw, float sh)
{
    float f = 1.0F;
    if (w > sw || h > sh)
        f = std::min(sw / w, sh / h);
    // The first factor never enlarges. A 4096 x 1536 picture on a 2048 x 1536 screen gives
    // min(0.5, 1) = 0.5, then 0.5 * 768 / 1536 = 0.25.
    return f * 768.0F / sh;
}

void Forward(int32_t allowed)
{
    PersistentScreen* persistent = PersistentScreen::get_Instance();
    if (IsAlive(persistent))
        persistent->ForwardState(allowed);
}
} // namespace

void AdOverlayController::Start()
{
    s_Active = this;
    Bml::ServiceAds* ads = CloudServices::get_Ads();
    if (ads != nullptr && ads != s_RegisteredAds)
    {
        // The delegate has no target: the service keeps one static handler while controllers come
        // and go, and s_Active picks the receiver. A second controller meeting the same service
        // skips this step.
        ads->SetPlacementHandler(Placement(), static_cast<Bml::ByteListCallback*>(Managed::CreateDelegate(
                                           Managed::ClassOf<Bml::ByteListCallback>(), nullptr,
                                           Managed::FindMethod(Managed::ClassOf<AdOverlayController>(),
                                                               "OnPlacementContent", 3, 0))));
        s_RegisteredAds = ads;
    }
    CloudServices::add_StateChanged(Handler<CloudAdStateEvent>(this, "OnAdState", 2));
    modalPanel = get_gameObject()->GetComponent<ModalPanel>();
    if (IsAlive(modalPanel))
    {
        modalPanel->add_Shown(Handler<ModalPanel::ShownHandler>(this, "OnShown", 0));
        modalPanel->add_Hidden(Handler<ModalPanel::HiddenHandler>(this, "OnHidden", 0));
    }
    SceneSignal::add_Fired(Handler<PanelCallback>(this, "OnSceneSignal", 0));
    // The object outlives its scene, but the camera and screen object it holds may not, hence the
    // IsAlive checks before each is used again.
    ZozezEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void AdOverlayController::OnDestroy()
{
    // A newer controller may already have taken s_Active in its Start; clearing it without this
    // test would cut that one off from its content.
    if (s_Active == this)
        s_Active = nullptr;
    // These are newly made delegates, so removal relies on matching by target and method, not by
    // the delegate object.
    CloudServices::remove_StateChanged(Handler<CloudAdStateEvent>(this, "OnAdState", 2));
    SceneSignal::remove_Fired(Handler<PanelCallback>(this, "OnSceneSignal", 0));
    SceneSignal::remove_Fired(Handler<PanelCallback>(this, "OnDeferredImpression", 0));
}

bool AdOverlayController::CanShowOverlay()
{
    switch (GameState())
    {
    case 1:
    {
        auto* menu = static_cast<MainMenu*>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<MainMenu>()));
        return IsAlive(menu) && menu->IsTitleProbeVisible();
    }
    case 2:
    case 3:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}

bool AdOverlayController::OnPlacementContent(System::String* placement, System::String* contentType,
                                             Bml::ByteList* data)
{
    return IsAlive(s_Active) && s_Active->OnAdContent(placement, contentType, data);
}

bool AdOverlayController::OnAdContent(System::String* placement, System::String* contentType, Bml::ByteList* data)
{
    if (!Managed::StringEquals(placement, Placement()) || data == nullptr || contentType == nullptr)
        return false;
    const std::string type = Managed::ToUtf8(contentType);
    // A prefix test: a type shorter than the prefix also compares unequal and is refused.
    if (type.compare(0, std::strlen(CloudScreenNames::kOverlayContentPrefix), CloudScreenNames::kOverlayContentPrefix) != 0)
        return false;
    ZozezEngine::Texture2D* texture = ZozezEngine::Texture2D::New(1, 1);
    auto* bytes = Managed::Array<uint8_t>::New(data->get_Count());
    data->CopyTo(bytes);
    if (!texture->LoadImage(bytes))
    {
        // An engine object is not freed by dropping the pointer, so a texture that failed to
        // decode is destroyed here.
        ZozezEngine::Object::Destroy(texture);
        return false;
    }
    if (ZozezEngine::Material* material = QuadMaterial(imageQuad))
        material->set_mainTexture(texture);
    if (!CanShowOverlay())
    {
        // A picture that arrives while one waits replaces it: still one impression.
        if (!impressionWaits)
            SceneSignal::add_Fired(Handler<PanelCallback>(this, "OnDeferredImpression", 0));
        // The flag keeps the handler subscribed once. If two pictures arrive in state 4, the
        // second only replaces the texture, and the next signal in state 2 reports one impression.
        impressionWaits = true;
        return true;
    }
    if (Bml::ServiceAds* ads = CloudServices::get_Ads())
        ads->TrackEvent(Placement(), 0);
    return true;
}

void AdOverlayController::OnAdState(System::String* name, int32_t state)
{
    // Only a change with a null or empty name drives the overlay, and states other than 0 and 1 do
    // nothing.
    if (name != nullptr && name->Length() != 0)
        return;
    if (state == 0)
        Dismiss();
    else if (state == 1)
        ShowOverlay();
}

void AdOverlayController::ShowOverlay()
{
    // A refused request is dropped, not queued; the overlay then needs another state 1 to appear.
    if (!CanShowOverlay())
        return;
    shownAt = ZozezEngine::Time::get_time();
    get_gameObject()->SetActive(true);
    if (IsAlive(modalPanel))
        modalPanel->Show();
    Forward(0);
}

void AdOverlayController::Dismiss()
{
    Forward(1);
    ZozezEngine::Object::Destroy(get_gameObject());
}

void AdOverlayController::OnTap()
{
    // Ignores a tap meant for the screen beneath: shown at 10.0, a tap at 10.5 is dropped and one
    // at 10.6 counts.
    if (ZozezEngine::Time::get_time() - shownAt <= 0.5F)
        return;
    get_gameObject()->SetActive(false);
    if (IsAlive(modalPanel))
        modalPanel->Hide();
    if (Bml::ServiceAds* ads = CloudServices::get_Ads())
        ads->HandleClick(Placement());
}

void AdOverlayController::OnShown()
{
    if (!IsAlive(overlayCamera))
    {
        ZozezEngine::GameObject* tagged =
            ZozezEngine::GameObject::FindGameObjectWithTag(Managed::NewString(GameTags::kInterfaceCamera));
        overlayCamera = IsAlive(tagged) ? tagged->GetComponent<ZozezEngine::Camera>() : nullptr;
        // The fit runs only when the camera is looked up afresh, which happens again once the
        // cached one has died.
        if (IsAlive(overlayCamera))
            FitImage(overlayCamera);
    }
    HideScreenObject();
}

void AdOverlayController::OnHidden()
{
    if (Bml::ServiceAds* ads = CloudServices::get_Ads())
        ads->Hide(Placement());
    // The reference is kept after this, so the next showing can switch the same object off without
    // a new search.
    if (IsAlive(hiddenObject))
        hiddenObject->SetActive(true);
    ZozezEngine::Transform* image = get_transform()->Find(Managed::NewString(CloudScreenNames::kOverlayImageChild));
    auto* renderer = IsAlive(image) ? image->GetComponent<ZozezEngine::Renderer>() : nullptr;
    ZozezEngine::Material* material = IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
    if (IsAlive(material) && IsAlive(material->get_mainTexture()))
        ZozezEngine::Resources::UnloadAsset(material->get_mainTexture());
}

void AdOverlayController::OnSceneSignal()
{
    const int32_t state = GameState();
    // Closes without reporting a click, unlike OnTap.
    if (get_gameObject()->get_activeSelf() && (state == 4 || state == 5) && IsAlive(modalPanel))
        modalPanel->Hide();
}

void AdOverlayController::OnDeferredImpression()
{
    // Stays subscribed on refusal, so each later signal tries again until a screen allows the
    // overlay.
    if (!CanShowOverlay())
        return;
    if (Bml::ServiceAds* ads = CloudServices::get_Ads())
        ads->TrackEvent(Placement(), 0);
    impressionWaits = false;
    SceneSignal::remove_Fired(Handler<PanelCallback>(this, "OnDeferredImpression", 0));
}

void AdOverlayController::FitImage(ZozezEngine::Camera* camera)
{
    if (!IsAlive(imageQuad))
        return;
    ZozezEngine::Material* material = QuadMaterial(imageQuad);
    auto* texture = IsAlive(material) ? Managed::Cast<ZozezEngine::Texture2D>(material->get_mainTexture()) : nullptr;
    if (!IsAlive(texture))
        return;
    imageQuad->FitToTexture();
    const float w = static_cast<float>(texture->get_width());
    const float h = static_cast<float>(texture->get_height());
    const float sw = static_cast<float>(ZozezEngine::Screen::get_width());
    const float sh = static_cast<float>(ZozezEngine::Screen::get_height());
    const float f = FitScale(w, h, sw, sh);
    imageQuad->get_transform()->set_localScale(Vector3(f, f, 1.0F));
    const float x = (sw - w) * 0.5F;
    const float y = (sh - h) * 0.5F;
    // The upper right corner of the centred picture at its own pixel size: 800 x 600 on 1024 x 768
    // gives (912, 684). A picture larger than the screen puts it outside, and the clamp below
    // brings the button back.
    const Vector3 corner = camera->ScreenToWorldPoint(Vector3(x + w, y + h, 0.0F));
    if (IsAlive(closeButton))
        closeButton->get_transform()->set_position(Vector3(std::clamp(corner.x, 0.0F, (sw / sh) * 10.0F - 1.4F),
                                                           std::clamp(corner.y, 0.0F, 8.6F), -80.0F));
}

void AdOverlayController::HideScreenObject()
{
    const int32_t state = GameState();
    if (!IsAlive(hiddenObject))
    {
        // Find sees active objects only, so an object already switched off is reached through
        // hiddenObject, not by name. For the level states the first name found wins.
        if (state == 1)
            hiddenObject = ZozezEngine::GameObject::Find(Managed::NewString(CloudScreenNames::kHiddenOnTitle));
        else if (state == 2)
            hiddenObject = ZozezEngine::GameObject::Find(Managed::NewString(CloudScreenNames::kHiddenOnGroups));
        else if (state == 3 || state == 8 || state == 9)
            for (const char* name : CloudScreenNames::kHiddenOnLevels)
                if (!IsAlive(hiddenObject))
                    hiddenObject = ZozezEngine::GameObject::Find(Managed::NewString(name));
    }
    if (IsAlive(hiddenObject) && hiddenObject->get_activeSelf())
        hiddenObject->SetActive(false);
}

void AdOverlayController::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    // Makes the engine add a ModalPanel along with this component, which Start then fetches.
    ZozezEngine::RequireComponent::Init<ModalPanel>(attribute);
}
