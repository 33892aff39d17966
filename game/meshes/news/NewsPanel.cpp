/*
 * Receives the news document from the ads service, loads it through the cache and moves the panel
 * between its slide states. OnContent keeps the text and starts LoadDocument, or leaves that to
 * OnEnable while the object is inactive. LoadDocument parses the configuration and items, then
 * waits for the atlas and font coroutines, which answer through shared fields: the two failure
 * flags and the fetched description and picture. Success sets contentReady and layoutPending,
 * after which Update handles input, animates and lays out. Failures recorded in the flags go to
 * ReportFailure, which clears the content and logs the reason.
 */
#include "game/meshes/news/NewsPanel.h"

#include "game/meshes/news/NewsText.h"

#include "game/cloud/CloudDelegates.h"
#include "game/meshes/news/NewsNames.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Time.h"
#include "platform/jsonkit/JsonReader.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <cmath>

using NewsText::Str;
using NewsText::Utf8;
using ZozezEngine::Color;
using ZozezEngine::IsAlive;

namespace
{
bool IsEmpty(System::String* text)
{
    return text == nullptr || text->Length() == 0;
}

// The configuration's numbers: a missing one, or one of the other JSON kind, fails the load
// with an error (the reader delivers 32-bit integers and doubles).
const JsonKit::Value& ConfigValue(const JsonKit::Value& object, const char* key)
{
    const JsonKit::Value* value = object.Find(key);
    if (value == nullptr)
        Managed::RaiseStandard(Managed::StandardException::KeyNotFound,
                               (std::string("NewsPanel: the configuration has no '") + key + "'").c_str());
    // The reference points into the parsed document and lasts only as long as that does. The
    // dereference relies on the raise above not returning.
    return *value;
}

int32_t ConfigInt(const JsonKit::Value& object, const char* key)
{
    const JsonKit::Value& value = ConfigValue(object, key);
    if (!value.Is(JsonKit::Kind::Int))
        Managed::RaiseStandard(Managed::StandardException::InvalidCast,
                               (std::string("NewsPanel: configuration '") + key + "' is not an integer").c_str());
    return value.integer;
}

float ConfigNumber(const JsonKit::Value& object, const char* key)
{
    const JsonKit::Value& value = ConfigValue(object, key);
    // With a key such as rowGapFactor, 0.5 passes, while a value the reader delivers as an integer
    // raises the error.
    if (!value.Is(JsonKit::Kind::Double))
        Managed::RaiseStandard(Managed::StandardException::InvalidCast,
                               (std::string("NewsPanel: configuration '") + key + "' is not a number").c_str());
    return static_cast<float>(value.number);
}

// The dimming overlay's material, untinted; null without the overlay shader.
ZozezEngine::Material* NewDimMaterial()
{
    ZozezEngine::Shader* overlay = ZozezEngine::Shader::Find(Managed::NewString(NewsNames::kOverlayShader));
    if (!IsAlive(overlay))
        return nullptr;
    ZozezEngine::Material* material = ZozezEngine::Material::New(overlay);
    material->SetColor(Managed::NewString(NewsNames::kTintProperty), Color(0.0F, 0.0F, 0.0F, 0.0F));
    return material;
}

// A missing member and one that is not a string both give null, so texts do not fail here as
// numbers do. AllImagesPresent later rejects a null among the image names it checks.
System::String* TextOf(const JsonKit::Value& object, const char* key)
{
    const JsonKit::Value* value = object.Find(key);
    return value != nullptr && value->Is(JsonKit::Kind::String) ? Str(value->text) : nullptr;
}

} // namespace

// The cache and the dimming material come from Awake, and config and items from a load that got
// through, so code that may run earlier must not count on them.
void NewsPanel::Ctor()
{
    state = kInitial;
    showAllowed = true;
    unitScale = 1.0F;
    pageMatrix = ZozezEngine::Matrix4x4::get_identity();
    pointerSamples = SampleList::New();
    images = ImageMap::New();
    decorGroups = GroupMap::New();
    itemGroups = GroupMap::New();
    overlayGroups = GroupMap::New();
    imageNameUses = UseMap::New();
    lastContent = Str("");
}

// Forbidding only clears the flag: Update then stops input, animation and layout, and the state
// stays as it was. Allowing again slides the panel in if the last Update ran while it was
// forbidden. Switching off and on between two updates starts no new slide, because shownLastFrame
// is still set.
void NewsPanel::set_ShowAllowed(bool value)
{
    showAllowed = value;
    // The first content not laid out yet gets its intro (and its impression) from its layout.
    if (value && contentReady && !shownLastFrame && !(layoutPending && state == kInitial))
        SetState(kSlidingIn);
}

void NewsPanel::add_StateChanged(StateHandler* handler)
{
    // Combining gives a new delegate and leaves the old one unchanged, so the result has to be
    // stored back; removal works the same way.
    StateChanged = static_cast<NewsPanel::StateHandler*>(Managed::CombineDelegates(StateChanged, handler));
}

void NewsPanel::remove_StateChanged(StateHandler* handler)
{
    StateChanged = static_cast<NewsPanel::StateHandler*>(Managed::RemoveDelegate(StateChanged, handler));
}

// The new state and its starting offsets are in place before the handlers run, so a handler reads
// current values. The pointer position and drag distance are reset only afterwards and still
// describe the drag that led here while handlers run.
void NewsPanel::SetState(int32_t next)
{
    state = next;
    if (next == kClosed)
    {
        targetPage = 0;
        pageOffset = shownPageOffset = targetPageOffset = 0.0F;
    }
    // The slide starts one tab width away from the closed offset of 0, so tabWidth must be known
    // before this state is entered.
    if (next == kSlidingIn)
        panelOffset = shownPanelOffset = tabWidth;
    if (StateChanged != nullptr)
    {
        void* args[] = {&next};
        Managed::InvokeDelegate(StateChanged, args);
    }
    lastPointer = ZozezEngine::Vector2(0.0F, 0.0F);
    panelDragDistance = 0.0F;
}

void NewsPanel::Awake()
{
    // No content is ready yet, so this sets the flag without starting a slide.
    set_ShowAllowed(true);
    const float width = static_cast<float>(ZozezEngine::Screen::get_width());
    const float height = static_cast<float>(ZozezEngine::Screen::get_height());
    projection = ZozezEngine::Matrix4x4::Ortho(0.0F, width, height, 0.0F, 0.1F, 100.0F);
    dimMaterial = NewDimMaterial();
    // LoadDocument uses the cache without testing it, so it has to exist before any content
    // arrives.
    cache = NewsCache::New(this);
}

void NewsPanel::Start()
{
    // The host sets the ads service before the first frame; without it the registration fails.
    if (adsService == nullptr)
        Managed::RaiseNullReference("NewsPanel: no ads service to receive the news document from");
    // OnContent is bound by its name and three parameters; a change to either must be repeated
    // here.
    adsService->SetPlacementHandler(Managed::NewString(NewsNames::kPlacement),
                             CloudDelegates::Bind<Bml::ByteListCallback>(this, "OnContent", 3));
}

void NewsPanel::OnEnable()
{
    if (contentPending)
    {
        // Cleared before the load starts, so enabling the object again does not load the same
        // content twice.
        contentPending = false;
        StartCoroutine(LoadDocument(lastContent));
    }
}

// Returns whether the content was taken. While the object is inactive nothing is loading, so newer
// content replaces the waiting text and only the latest is loaded by OnEnable.
bool NewsPanel::OnContent(System::String*, System::String*, Bml::ByteList* content)
{
    // The handler is registered for the news placement alone; its name is not tested again.
    if (loading || content == nullptr)
        return false;
    // The bytes are copied into a text of the panel's own because the load goes on for several
    // frames after this callback has returned.
    auto* bytes = Managed::Array<uint8_t>::New(content->get_Count());
    content->CopyTo(bytes);
    lastContent = Str(std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length())));
    if (get_gameObject()->get_activeInHierarchy())
    {
        contentPending = false;
        StartCoroutine(LoadDocument(lastContent));
    }
    else
        contentPending = true;
    return true;
}

// Gives each use of a picture its own name: three calls with "a" return "a", "a~1" and "a~2" and
// leave a count of 3. LoadAtlases reads that count to create images under the same names, so both
// must build the suffix alike.
System::String* NewsPanel::MakeUniqueImageName(System::String* name)
{
    if (name == nullptr)
        return nullptr;
    int32_t uses = 0;
    if (!imageNameUses->TryGetValue(name, uses))
    {
        imageNameUses->set_Item(name, 1);
        return name;
    }
    imageNameUses->set_Item(name, uses + 1);
    return Str(Utf8(name) + NewsNames::kNameSeparator + std::to_string(uses));
}

// Reads '#' and four groups of two decimal digits as red, green, blue and alpha, each divided by
// 255: a group of "50" gives 50 / 255, about 0.196. Null, another length or a missing '#' gives
// opaque white, while a letter inside a group raises an error.
Color NewsPanel::ParseColor(System::String* text)
{
    if (text == nullptr || text->Length() != 9 || text->Chars()[0] != u'#')
        return Color(1.0F, 1.0F, 1.0F, 1.0F);
    const char16_t* value = text->Chars();
    float parts[4];
    for (int i = 0; i < 4; ++i)
    {
        const char16_t high = value[1 + i * 2];
        const char16_t low = value[2 + i * 2];
        if (high < u'0' || high > u'9' || low < u'0' || low > u'9')
            Managed::Raise(Managed::CreateException(
                nullptr, "System", "FormatException",
                ("NewsPanel: the colour '" + Utf8(text) + "' has a group that is not a decimal number").c_str()));
        parts[i] = static_cast<float>((high - '0') * 10 + (low - '0')) / 255.0F;
    }
    return Color(parts[0], parts[1], parts[2], parts[3]);
}

// Reads config, items and images, so LoadDocument must have stored all three of the new load
// before calling it.
bool NewsPanel::AllImagesPresent()
{
    auto present = [this](System::String* name) { return !IsEmpty(name) && images->ContainsKey(name); };
    for (System::String* name :
         {config->backgroundImage, config->tabImage, config->badgeImage, config->notInstalledOverlay,
          config->olderOverlay, config->dotImage, config->currentDotImage})
        if (!present(name))
            return false;
    // The items' other two pictures are the layout's to find.
    for (int32_t i = 0; i < items->get_Count(); ++i)
        if (!present(items->Get(i)->data->installedImage))
            return false;
    return true;
}

void NewsPanel::ReportFailure()
{
    if (!dataFailed && !downloadFailed)
        return;
    // Dropped together with the content, so that Update does not lay out what Clear destroys.
    layoutPending = false;
    Clear();
    // When both flags are set, the data reason is the one logged.
    LogPanelEvent(NewsNames::kEventFailed, NewsNames::kParamReason,
                  Managed::NewString(dataFailed ? NewsNames::kReasonData : NewsNames::kReasonDownload));
}

// Releases the shown and the incoming resources alike, since a load can fail while earlier content
// is still on the panel. The configuration, items and image map stay referenced; clearing
// contentReady keeps Update from using them.
void NewsPanel::Clear()
{
    DestroyMeshes();
    if (IsAlive(dimMaterial))
        NewsMeshes::DestroyObject(dimMaterial);
    DestroyAtlases(activeAtlases);
    DestroyAtlases(incomingAtlases);
    DestroyFont(activeFont);
    DestroyFont(incomingFont);
    activeFont = incomingFont = nullptr;
    contentReady = false;
}

void NewsPanel::OnDestroy()
{
    if (contentReady)
        Clear();
}

void NewsPanel::DestroyAtlases(AtlasList* atlases)
{
    if (atlases == nullptr)
        return;
    for (int32_t i = 0; i < atlases->get_Count(); ++i)
        atlases->Get(i)->Destroy();
    // Emptying the list means a second call finds nothing to destroy again.
    atlases->Clear();
}

// The caller's pointer is left as it is, so the caller must clear or replace it to avoid
// destroying the font twice.
void NewsPanel::DestroyFont(NewsFont* font)
{
    if (font != nullptr)
        font->Destroy();
}

// Called after each nested coroutine, which cannot return a result and reports failure only
// through the two flags. On true the failure has already been handled and the caller just ends.
bool NewsPanel::CheckLoadFailed()
{
    if (!dataFailed && !downloadFailed)
        return false;
    FinishFailedLoad();
    return true;
}

void NewsPanel::FinishFailedLoad()
{
    // loading stays set: later content for the placement is ignored for the rest of the run.
    ReportFailure();
}

// There are two ways to fail: a missing configuration object gives null and sets error, while a
// missing or mistyped number raises from the helpers. Missing texts become null.
NewsConfig* NewsPanel::ParseConfig(const JsonKit::Value* member, std::string& error)
{
    if (member == nullptr || !member->Is(JsonKit::Kind::Object))
    {
        error = "the document has no configuration object";
        return nullptr;
    }
    const JsonKit::Value& read = *member;
    auto* config = Managed::New<NewsConfig>();
    config->columns = ConfigInt(read, NewsNames::kColumns);
    config->rowGapFactor = ConfigNumber(read, NewsNames::kRowGapFactor);
    config->rows = ConfigInt(read, NewsNames::kRows);
    config->slideEase = ConfigNumber(read, NewsNames::kSlideEase);
    config->extraNumber1 = ConfigNumber(read, NewsNames::kExtraNumber1);
    config->dimColor = ParseColor(TextOf(*member, NewsNames::kDimColor));
    config->panelHeightFraction = ConfigNumber(read, NewsNames::kPanelHeightFraction);
    config->panelPlacement = ConfigNumber(read, NewsNames::kPanelPlacement);
    config->backgroundImage = TextOf(*member, NewsNames::kBackgroundImage);
    config->decorationPrefix = TextOf(*member, NewsNames::kDecorationPrefix);
    config->tabImage = TextOf(*member, NewsNames::kTabImage);
    config->badgeImage = TextOf(*member, NewsNames::kBadgeImage);
    config->notInstalledOverlay = TextOf(*member, NewsNames::kNotInstalledOverlay);
    config->olderOverlay = TextOf(*member, NewsNames::kOlderOverlay);
    config->extraText = TextOf(*member, NewsNames::kExtraText);
    config->dotImage = TextOf(*member, NewsNames::kDotImage);
    config->currentDotImage = TextOf(*member, NewsNames::kCurrentDotImage);
    config->dotSpacingFactor = ConfigNumber(read, NewsNames::kDotSpacingFactor);
    config->pageSpringRate = ConfigNumber(read, NewsNames::kPageSpringRate);
    config->extraNumber2 = ConfigNumber(read, NewsNames::kExtraNumber2);
    return config;
}

NewsPanel::ItemList* NewsPanel::ParseItems(const JsonKit::Value& array)
{
    // Unique names keep counting across documents.
    auto* newItems = ItemList::New();
    for (const JsonKit::Value& element : array.items)
    {
        if (!element.Is(JsonKit::Kind::Object))
            Managed::RaiseStandard(Managed::StandardException::InvalidCast, "NewsPanel: an item is not an object");
        NewsItem* item = NewsItem::New();
        NewsItemData* data = item->data;
        data->itemId = TextOf(element, NewsNames::kItemId);
        System::String* installed = TextOf(element, NewsNames::kInstalledImage);
        System::String* older = TextOf(element, NewsNames::kOlderImage);
        data->installedImage = MakeUniqueImageName(installed);
        // One picture named for both states shares a single unique name. An item with "a" for both
        // gets "a" twice, and the next item that names "a" gets "a~1".
        data->olderImage = installed != nullptr && older != nullptr && Managed::StringEquals(installed, older)
                               ? data->installedImage
                               : MakeUniqueImageName(older);
        data->notInstalledImage = MakeUniqueImageName(TextOf(element, NewsNames::kNotInstalledImage));
        data->appScheme = TextOf(element, NewsNames::kAppScheme);
        data->schemeVariant = TextOf(element, NewsNames::kSchemeVariant);
        data->storeId = TextOf(element, NewsNames::kStoreId);
        data->clickId = TextOf(element, NewsNames::kClickId);
        newItems->Add(item);
    }
    return newItems;
}

// Takes the newly delivered text, or falls back to the cached document when that is empty. The
// load is spread over frames: parsing waits for the next one, and the nested coroutines run one
// after the other. Until they succeed, config, items and images keep their old values, so Update
// can go on with earlier content.
Managed::Enumerator NewsPanel::LoadDocument(System::String* fresh)
{
    loading = true;
    downloadFailed = false;
    dataFailed = false;
    System::String* documentName = Managed::NewString(NewsNames::kDocumentFile);
    // Reading also marks the document as used, which keeps it through the purge at the end.
    System::String* cached = cache->ReadText(documentName);
    if (IsEmpty(fresh) && IsEmpty(cached))
    {
        dataFailed = true;
        ReportFailure();
        // Without any document the panel stays open to a later delivery, which OnContent accepts
        // only while loading is false.
        loading = false;
        co_return;
    }
    // The file is written only when there is something new. An empty cached text here implies a
    // non-empty fresh one, because the case of both being empty has ended above.
    if (IsEmpty(cached) || (!IsEmpty(fresh) && !Managed::StringEquals(fresh, cached)))
    {
        cache->WriteText(documentName, fresh);
        cached = fresh;
    }
    co_yield nullptr;

    // The parsed document must live as long as this coroutine: the atlas array and font object
    // passed to the nested coroutines are pointers into it.
    JsonKit::ParseResult document = JsonKit::Parse(Utf8(cached));
    NewsConfig* newConfig = nullptr;
    std::string error;
    if (!document.ok || !document.value.Is(JsonKit::Kind::Object))
        error = document.ok ? "the document is not an object" : "the document is not JSON: " + document.error;
    else
        newConfig = ParseConfig(document.value.Find(NewsNames::kConfigKey), error);
    if (!error.empty())
    {
        ZozezEngine::Debug::LogWarning(Str("NewsPanel: " + error));
        dataFailed = true;
        FinishFailedLoad();
        co_return;
    }
    const JsonKit::Value* itemArray = document.value.Find(NewsNames::kItemsKey);
    if (itemArray == nullptr || !itemArray->Is(JsonKit::Kind::Array))
    {
        layoutPending = false;
        Clear();
        SetState(kEmpty);
        co_return;
    }
    // Must run before LoadAtlases, because it counts the uses of each picture that decide how many
    // images an atlas frame gets.
    ItemList* newItems = ParseItems(*itemArray);
    const JsonKit::Value* resources = document.value.Find(NewsNames::kResourcesKey);
    const JsonKit::Value* atlasArray = resources != nullptr ? resources->Find(NewsNames::kAtlasesKey) : nullptr;
    const JsonKit::Value* fontObject = resources != nullptr ? resources->Find(NewsNames::kFontsKey) : nullptr;
    if (atlasArray == nullptr || !atlasArray->Is(JsonKit::Kind::Array) || fontObject == nullptr ||
        !fontObject->Is(JsonKit::Kind::Object))
    {
        ZozezEngine::Debug::LogWarning(
            Managed::NewString("NewsPanel: the document's resources need an atlas array and a font object"));
        dataFailed = true;
        FinishFailedLoad();
        co_return;
    }
    // Atlases left over from an earlier load that were not handed on are released before the list
    // is replaced.
    DestroyAtlases(incomingAtlases);
    auto* newImages = ImageMap::New();
    incomingAtlases = AtlasList::New();
    co_yield StartCoroutine(LoadAtlases(newImages, incomingAtlases, atlasArray));
    if (CheckLoadFailed())
        co_return;
    co_yield StartCoroutine(LoadFonts(fontObject));
    if (CheckLoadFailed())
        co_return;
    // No yield separates these assignments, so Update cannot see the new configuration with the
    // old items or images.
    config = newConfig;
    items = newItems;
    images = newImages;
    layoutPending = true;
    contentReady = true;
    if (!AllImagesPresent())
    {
        ZozezEngine::Debug::LogWarning(Managed::NewString("NewsPanel: the document names an image no atlas has"));
        dataFailed = true;
        FinishFailedLoad();
        co_return;
    }
    // Purged only after a complete load, when the document and its cacheable resources are marked;
    // a failed load deletes no earlier files this way.
    cache->Purge();
    loading = false;
}

// Downloads the description and then the picture of one entry and leaves them in
// fetchedDescription and fetchedPicture. Both are null until fetched, so the caller must test the
// failure flags before using them.
Managed::Enumerator NewsPanel::FetchResource(const JsonKit::Value* entry, const char* what)
{
    fetchedDescription = nullptr;
    fetchedPicture = nullptr;
    const JsonKit::Value* description = entry->Find(NewsNames::kDescriptionKey);
    const JsonKit::Value* picture = entry->Find(NewsNames::kPictureKey);
    if (description == nullptr || picture == nullptr)
    {
        ZozezEngine::Debug::LogWarning(Str(std::string("NewsPanel: ") + what + " entry needs two addresses"));
        dataFailed = true;
        co_return;
    }
    for (const JsonKit::Value* address : {description, picture})
    {
        co_yield StartCoroutine(cache->Download(Str(address->TextForm())));
        if (!cache->LastError().empty())
        {
            // A refused address or an oversized file is the document's fault, not the network's.
            if (Utf8(cache->lastRefusal).empty())
                downloadFailed = true;
            else
                dataFailed = true;
            co_return;
        }
        // Taken before the next turn, since the next download replaces currentRequest.
        if (address == description)
            fetchedDescription = cache->currentRequest->get_bytes();
        else
            fetchedPicture = cache->currentRequest->get_texture();
    }
}

Managed::Enumerator NewsPanel::LoadAtlases(ImageMap* target, AtlasList* atlases, const JsonKit::Value* entries)
{
    for (const JsonKit::Value& entry : entries->items)
    {
        co_yield StartCoroutine(FetchResource(&entry, "an atlas"));
        if (dataFailed || downloadFailed)
            co_return;
        const std::string descriptionText(reinterpret_cast<const char*>(fetchedDescription->Data()),
                                          static_cast<size_t>(fetchedDescription->Length()));
        NewsAtlas* atlas = NewsAtlas::New();
        std::string error;
        if (!atlas->Parse(descriptionText, fetchedPicture, error))
        {
            ZozezEngine::Debug::LogWarning(Str("NewsPanel: an atlas description: " + error));
            dataFailed = true;
            co_return;
        }
        atlas->frames->ForEach(
            [&](System::String* frameName, const NewsGlyph& frame)
            {
                // A frame that no item uses still gets one image under its own name. With a count
                // of 3 the frame "a" yields "a", "a~1" and "a~2", each an image of its own, so
                // that items sharing a picture do not share the image object.
                int32_t uses = 1;
                imageNameUses->TryGetValue(frameName, uses);
                for (int32_t k = 0; k < std::max(uses, 1); ++k)
                {
                    System::String* name =
                        k == 0 ? frameName : Str(Utf8(frameName) + NewsNames::kNameSeparator + std::to_string(k));
                    // When two atlases contain the same frame name, the first one loaded keeps it.
                    if (!target->ContainsKey(name))
                        target->set_Item(name, NewsImage::New(atlas, frame));
                }
            });
        atlases->Add(atlas);
    }
}

Managed::Enumerator NewsPanel::LoadFonts(const JsonKit::Value* fonts)
{
    for (const auto& member : fonts->members)
    {
        co_yield StartCoroutine(FetchResource(&member.second, "a font"));
        if (dataFailed || downloadFailed)
            co_return;
        // A font of an earlier load never applied, or an earlier one of this document, is
        // replaced: its material and texture go.
        DestroyFont(incomingFont);
        NewsFont* font = NewsFont::New();
        // Stored before parsing, so that a font whose parse fails is still released by Clear.
        incomingFont = font;
        std::string error;
        if (!font->Parse(fetchedDescription, fetchedPicture, error))
        {
            ZozezEngine::Debug::LogWarning(Str("NewsPanel: a font description: " + error));
            dataFailed = true;
            co_return;
        }
    }
}

// Content is laid out here rather than in the coroutine, and only while showing is allowed; until
// then layoutPending keeps the request.
void NewsPanel::Update()
{
    if (showAllowed && contentReady)
    {
        HandleInput();
        Animate();
        if (layoutPending)
        {
            ApplyContent();
            layoutPending = false;
            // Only the first layout starts the intro and reports the ad; content that replaces
            // laid-out content keeps the current state.
            if (state == kInitial)
            {
                SetState(kSlidingIn);
                ReportAd(0, nullptr);
            }
        }
        if (!shownLastFrame)
            LogPanelEvent(NewsNames::kEventShown, NewsNames::kParamPending, System::Int32::ToString(pendingCount));
    }
    // Written last, so the test above and set_ShowAllowed see what the previous update allowed.
    shownLastFrame = showAllowed;
}

void NewsPanel::Animate()
{
    const float dt = ZozezEngine::Time::get_deltaTime();
    const float ease = config != nullptr ? config->slideEase : 1.0F;
    // An ease of 0 makes the speed infinite: the move ends on its first step (the sum is
    // taken by hand, as 0 under the root would give inf x 0).
    const bool instant = ease == 0.0F && dt > 0.0F;
    switch (state)
    {
    case kDragging:
        panelOffset += pointerDelta;
        panelDragDistance += std::fabs(pointerDelta);
        // Offsets run from 0 when closed to the negative openOffset when open, and a drag is held
        // within that range.
        panelOffset = std::min(0.0F, std::max(openOffset, panelOffset));
        break;
    case kClosing:
        if (instant)
            panelOffset = 0.0F;
        else if (ease != 0.0F)
            panelOffset += dt * (1.0F + (2.0F / ease) * std::sqrt(std::max(0.0F, panelOffset * openOffset)));
        if (panelOffset >= 0.0F)
        {
            panelOffset = 0.0F;
            SetState(kClosed);
            LogPanelEvent(NewsNames::kEventClosed);
        }
        break;
    case kOpening:
        if (instant)
            panelOffset = openOffset;
        else if (ease != 0.0F)
            panelOffset +=
                dt * (-1.0F - (2.0F / ease) * std::sqrt(std::max(0.0F, -openOffset * (panelOffset - openOffset))));
        if (panelOffset <= openOffset)
        {
            panelOffset = openOffset;
            SetState(kOpen);
            LogPanelEvent(NewsNames::kEventOpened);
        }
        break;
    case kOpen:
        ScrollPages();
        break;
    case kSlidingIn:
        // At four tab widths a second, the slide from tabWidth to 0 takes a quarter of a second.
        panelOffset -= dt * tabWidth * 4.0F;
        if (panelOffset <= 0.0F)
        {
            panelOffset = 0.0F;
            SetState(kClosed);
        }
        break;
    default:
        break;
    }
    if (state == kDragging || state == kClosing || state == kOpening)
    {
        const Color dim = config->dimColor;
        // Both offsets are negative or zero, so the share grows from 0 when closed to 1 when open:
        // -100 of -400 gives a quarter of the configured alpha.
        const float share = panelOffset / openOffset;
        // A failed load took the material; the content loaded since dims with a new one.
        if (!IsAlive(dimMaterial))
            dimMaterial = NewDimMaterial();
        if (dimMaterial == nullptr)
            Managed::RaiseNullReference("NewsPanel: no dimming material");
        dimMaterial->SetColor(Managed::NewString(NewsNames::kTintProperty), Color(dim.r, dim.g, dim.b, dim.a * share));
    }
}

// Does nothing without an ads service; a null identifier selects the call that takes none.
void NewsPanel::ReportAd(int32_t kind, System::String* identifier)
{
    if (adsService == nullptr)
        return;
    System::String* placement = Managed::NewString(NewsNames::kPlacement);
    if (identifier == nullptr)
        adsService->TrackEvent(placement, kind);
    else
        adsService->TrackEvent(placement, kind, identifier);
}

// Without a key the event is sent with no parameters and value is ignored; with a key, a null
// value is sent as an empty text.
void NewsPanel::LogPanelEvent(const char* name, const char* key, System::String* value)
{
    // The player's analytics setting decides, as for every event of the game.
    if (!GameSettings::get_IsInstantiated() || !GameSettings::get_Instance()->get_AnalyticsEnabled())
        return;
    if (key == nullptr)
    {
        Bml::Analytics::LogEvent(Managed::NewString(name));
        return;
    }
    Bml::StringDict* parameters = Bml::StringDict::New();
    parameters->set_Item(Managed::NewString(key), value != nullptr ? value : Managed::NewString(""));
    Bml::Analytics::LogEvent(Managed::NewString(name), parameters);
}
