/*
 * Connects six named placements to the SDK's ads service through static state. RegisterClasses
 * hands Initialize to the cloud services as their placement starter; Initialize adds placements,
 * subscribes the state handler and fills the state table. State reports then reach
 * OnAdStateChanged, which updates the table that IsPlacementReady reads. Load, Show and Hide by
 * name do nothing until that table exists, while the calls by number go to the service without it.
 * Picture content takes a separate path, through DownloadedImage into the texture that get_Image
 * returns.
 */
#include "game/cloud/content/OnlineContentService.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"
#include "game/cloud/content/ContentNames.h"
#include "game/flow/GameProgress.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Texture.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <cstring>
#include <string>

namespace
{
Bml::ServiceAds* Ads()
{
    return CloudServices::get_Ads();
}

GameSettings* ContentSettings()
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) ? settings : nullptr;
}

bool IsKnown(System::String* name)
{
    return name != nullptr && OnlineContentService::placementStates != nullptr &&
           OnlineContentService::placementStates->ContainsKey(name);
}

bool StartsWithOrdinal(System::String* text, const char* prefix)
{
    if (text == nullptr)
        return false;
    const std::string value = Managed::ToUtf8(text);
    return value.compare(0, std::strlen(prefix), prefix) == 0;
}

// Finds the static handler by name and parameter count with no target object, so a rename or a
// changed signature of OnAdStateChanged must be repeated here.
System::Delegate* StateHandler()
{
    return CloudDelegates::Bind<CloudAdStateEvent, OnlineContentService>(nullptr, "OnAdStateChanged", 2);
}
} // namespace

DownloadedImage* DownloadedImage::New(System::String* placementName)
{
    auto* image = Managed::New<DownloadedImage>();
    image->placement = placementName;
    return image;
}

bool DownloadedImage::OnContent(System::String* name, System::String* contentType, Bml::ByteList* bytes)
{
    if (name == nullptr || !Managed::StringEquals(name, placement) || bytes == nullptr)
        return false;
    if (!StartsWithOrdinal(contentType, ContentNames::kImageTypePrefix))
        return false;
    auto* data = Managed::Array<uint8_t>::New(bytes->get_Count());
    bytes->CopyTo(data);
    // Each picture gets a texture of its own; a failed decode leaves the previous one.
    ZozezEngine::Texture2D* made = ZozezEngine::Texture2D::New(1, 1);
    if (!made->LoadImage(data))
    {
        // An engine object is not freed by dropping the reference to it, so the failed texture is
        // destroyed here.
        ZozezEngine::Object::Destroy(made);
        return false;
    }
    texture = made;
    return true;
}

System::String* OnlineContentService::Placement(int32_t n)
{
    // Pointers to the static fields let the loop fill them by index. The test of placement1 stands
    // for all six, so that field must not be set on its own elsewhere.
    System::String** names[] = {&placement1, &placement2, &placement3, &placement4, &placement5, &placement6};
    static_assert(sizeof(names) / sizeof(names[0]) == ContentNames::kPlacementCount);
    // The class initialiser's assignment: all six names at the first use of any.
    if (placement1 == nullptr)
        for (int32_t i = 0; i < ContentNames::kPlacementCount; ++i)
            *names[i] = Managed::NewString(ContentNames::kPlacements[i]);
    // Numbers count from 1: 4 reads names[3], while 0 and 7 give null.
    if (n < 1 || n > ContentNames::kPlacementCount)
        return nullptr;
    return *names[n - 1];
}

void OnlineContentService::Initialize()
{
    Bml::ServiceAds* ads = Ads();
    // Without an ads service, initialized stays false and a later call can still do the work;
    // after a success, further calls end here and the handler is not added twice.
    if (initialized || ads == nullptr)
        return;
    ads->Start();
    // Must exist before placement 4 is added, because it is the target of that placement's content
    // callback.
    image = DownloadedImage::New(Placement(4));
    GameSettings* settings = ContentSettings();
    if (settings == nullptr || !settings->IsTextOptionA())
        ads->AddPlacement(Placement(3));
    ads->AddPlacement(Placement(4), CloudDelegates::Bind<Bml::ByteListCallback>(image, "OnContent", 3));
    ads->AddPlacement(Placement(6));
    if (settings != nullptr && settings->get_FlagB())
        ads->AddPlacement(Placement(5));
    if (settings != nullptr && settings->get_FlagH())
        ads->AddPlacement(Placement(1));
    CloudServices::add_StateChanged(static_cast<CloudAdStateEvent*>(StateHandler()));
    placementStates = StateTable::New();
    // All six names get an entry, including those not added above, so a placement left out by the
    // settings is known but reads as not ready.
    for (int32_t n = 1; n <= ContentNames::kPlacementCount; ++n)
        placementStates->set_Item(Placement(n), kStateNotReady);
    initialized = true;
}

ZozezEngine::Texture2D* OnlineContentService::get_Image()
{
    return image != nullptr ? image->texture : nullptr;
}

bool OnlineContentService::IsPlacementReady(System::String* name)
{
    int32_t state = kStateNotReady;
    return IsKnown(name) && placementStates->TryGetValue(name, state) && state == kStateReady;
}

void OnlineContentService::Load(System::String* name)
{
    if (Ads() != nullptr && IsKnown(name))
        Ads()->Load(name);
}

bool OnlineContentService::Show(System::String* name)
{
    if (Ads() == nullptr || !IsKnown(name))
        return false;
    // A call refused above leaves lastShowResult at the service's previous answer.
    lastShowResult = Ads()->Show(name);
    return lastShowResult;
}

void OnlineContentService::Hide(System::String* name)
{
    if (Ads() != nullptr && IsKnown(name))
        Ads()->Hide(name);
}

// Skips the name test, so it does not depend on the state table; n must be 1 to 6, since Placement
// gives null for other numbers.
void OnlineContentService::LoadPlacementNumber(int32_t n)
{
    if (Ads() != nullptr)
        Ads()->Load(Placement(n));
}

bool OnlineContentService::ShowPlacementNumber(int32_t n)
{
    if (Ads() == nullptr)
        return false;
    lastShowResult = Ads()->Show(Placement(n));
    return lastShowResult;
}

void OnlineContentService::HidePlacementNumber(int32_t n)
{
    if (Ads() != nullptr)
        Ads()->Hide(Placement(n));
}

void OnlineContentService::ReloadPlacement4()
{
    if (Ads() == nullptr)
        return;
    Ads()->Hide(Placement(4));
    Ads()->Load(Placement(4));
}

void OnlineContentService::ClickPlacement4()
{
    if (Ads() != nullptr)
        Ads()->HandleClick(Placement(4));
}

bool OnlineContentService::TrackPlacement4()
{
    if (Ads() == nullptr || !IsPlacement4Ready())
        return false;
    Ads()->TrackEvent(Placement(4), 0);
    return true;
}

void OnlineContentService::OnAdStateChanged(System::String* name, int32_t state)
{
    if (IsKnown(name))
        placementStates->set_Item(name, state);
    // The table is updated before this return, so a placement that is no longer ready stops
    // reading as ready; such reports are neither counted nor logged.
    if (state == kStateNotReady || name == nullptr)
        return;
    System::String* key = Managed::NewString((Managed::ToUtf8(name) + ContentNames::kCounterSuffix).c_str());
    int32_t count = GameProgress::GetInt(key, 0, ProgressTarget::Local, nullptr);
    const char* event = nullptr;
    switch (state)
    {
    // Only a showing raises the stored count; the other events log it as it stands. With 4 stored,
    // a showing stores and logs 5, and a ready report after it logs 5 again.
    case kStateShown:
        event = ContentNames::kEventShown;
        count += 1;
        GameProgress::SetInt(key, count, ProgressTarget::Local);
        break;
    case kStateExpanded:
        event = ContentNames::kEventExpanded;
        break;
    case kStateReady:
        event = ContentNames::kEventReady;
        break;
    default:
        break;
    }
    GameSettings* settings = ContentSettings();
    // The count is already stored by now, so showings are counted with analytics off too. A hidden
    // state has no event and ends here.
    if (event == nullptr || settings == nullptr || !settings->get_AnalyticsEnabled())
        return;
    AnalyticsLogger* logger = AnalyticsLogger::get_Instance();
    if (!ZozezEngine::IsAlive(logger))
        return;
    auto* values = AnalyticsLogger::ParameterMap::New();
    values->set_Item(Managed::NewString(ContentNames::kParameterPlacement), name);
    values->set_Item(Managed::NewString(ContentNames::kParameterCount), System::Int32::ToString(count, Managed::NewString(ContentNames::kCountFormat)));
    logger->LogEvent(Managed::NewString(event), values);
}

void OnlineContentService::RegisterClasses(Managed::Image* imageOfGame)
{
    Managed::RegisterClass<DownloadedImage>(imageOfGame);
    Managed::RegisterClass<OnlineContentService>(imageOfGame);
    CloudServices::SetPlacementStarter(&OnlineContentService::Initialize);
}
