/*
 * Swaps icon tokens in a text label for quad tags that draw atlas sprites inline. ApplyTo makes
 * sure the label's object carries the component and runs Apply, which resolves each catalog token
 * found in the text to a sprite and a material, then writes materials and text back. The material
 * number in a tag has to match that material's place in the renderer's list.
 */
#include "game/screens/TextIconLabel.h"

#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/Font.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Strings.h"

#include <cstdio>
#include <vector>

void TextIconEntry::Ctor()
{
    token = Managed::EmptyString();
    spriteName = Managed::EmptyString();
    scale = 1.0F;
}

void TextIconCatalog::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    entries = EntryList::New();
}

TextIconCatalog* TextIconCatalog::get_Instance()
{
    // The copy is reused until the engine destroys it; the next call then loads the prefab again.
    // On null, Apply leaves the text without icons.
    if (ZozezEngine::IsAlive(instance))
        return instance;
    auto* prefab = ZozezEngine::Resources::Load<ZozezEngine::GameObject>(kResourcePath);
    if (!ZozezEngine::IsAlive(prefab))
        return nullptr;
    ZozezEngine::GameObject* copy = ZozezEngine::Object::Instantiate(prefab);
    instance = copy->GetComponent<TextIconCatalog>();
    return ZozezEngine::IsAlive(instance) ? instance : nullptr;
}

TextIconEntry* TextIconCatalog::FindEntry(System::String* token)
{
    if (token == nullptr || Managed::GetStringLength(token) == 0)
        return nullptr;
    // The first entry wins when two share a token.
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        if (TextIconEntry* entry = entries->get_Item(i); entry != nullptr && Managed::StringEquals(entry->token, token))
            return entry;
    return nullptr;
}

TextIconCatalog::TokenList* TextIconCatalog::GetTokens()
{
    // Built on first use and kept once it holds something, so entries added afterwards do not
    // appear in it.
    if (tokens == nullptr || tokens->get_Count() == 0)
    {
        tokens = TokenList::New();
        for (int32_t i = 0; i < entries->get_Count(); ++i)
            if (TextIconEntry* entry = entries->get_Item(i))
                tokens->Add(entry->token);
    }
    return tokens;
}

std::string TextIconLabel::QuadTag(int32_t size, const AtlasSprite* sprite, int32_t slot)
{
    const ZozezEngine::Rect& r = sprite->uvRect;
    char tag[160];
    std::snprintf(tag, sizeof(tag), "<quad size=%d x=%g y=%g width=%g height=%g material=%d />", size, double(r.x),
                  double(r.y), double(r.width), double(r.height), slot);
    return tag;
}

void TextIconLabel::Apply()
{
    if (!ZozezEngine::IsAlive(textMesh))
        textMesh = get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
    if (!ZozezEngine::IsAlive(textMesh))
        return;
    sourceText = textMesh->get_text();
    // The label's own renderer: the label may sit on another object than this component.
    ZozezEngine::Renderer* renderer = textMesh->get_gameObject()->GetComponent<ZozezEngine::Renderer>();
    // Hidden while text and materials are changed separately, and put back to this state at the
    // end, so a renderer that was off stays off.
    const bool wasEnabled = ZozezEngine::IsAlive(renderer) && renderer->get_enabled();
    if (ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(false);
    std::string text = sourceText != nullptr ? Managed::ToUtf8(sourceText) : std::string();
    std::vector<ZozezEngine::Material*> extra;
    TextIconCatalog* catalog = TextIconCatalog::get_Instance();
    SpriteAtlas* atlas = SpriteAtlas::get_Instance();
    if (catalog != nullptr)
    {
        TextIconCatalog::TokenList* tokens = catalog->GetTokens();
        for (int32_t i = 0; i < tokens->get_Count(); ++i)
        {
            System::String* token = tokens->get_Item(i);
            const std::string tokenText = token != nullptr ? Managed::ToUtf8(token) : std::string();
            // Searches the text as earlier tokens left it, so catalog order matters when one token
            // contains another.
            if (tokenText.empty() || text.find(tokenText) == std::string::npos)
                continue;
            TextIconEntry* entry = catalog->FindEntry(token);
            AtlasSprite* sprite =
                entry != nullptr && ZozezEngine::IsAlive(atlas) ? atlas->FindSprite(entry->spriteName) : nullptr;
            // A token without a sprite or a live material stays in the text as written.
            if (sprite == nullptr || !ZozezEngine::IsAlive(entry->material))
                continue;
            // Zero means not listed yet, as slot 0 belongs to the label's own material. Icons with
            // materials A, B, A get slots 1, 2 and 1.
            int32_t slot = 0;
            for (size_t m = 0; m < extra.size(); ++m)
                if (extra[m] == entry->material)
                    slot = int32_t(m) + 1;
            if (slot == 0)
            {
                extra.push_back(entry->material);
                slot = int32_t(extra.size());
            }
            // Scale 1.5 on a font size of 21 gives 31.5, floored to 31; without a font the size is
            // 0.
            const int32_t size =
                ZozezEngine::Mathf::FloorToInt(entry->scale * float(textMesh->get_font() != nullptr
                                                                         ? textMesh->get_font()->get_fontSize()
                                                                         : 0));
            const std::string tag = QuadTag(size, sprite, slot);
            entry->cachedTag = Managed::NewString(tag.c_str());
            ScreenUtil::ReplaceAll(text, tokenText, tag);
        }
    }
    // With no icon placed, the renderer keeps the materials it has.
    if (!extra.empty() && ZozezEngine::IsAlive(renderer))
    {
        // One place more than the icon materials: the label's own goes first, which shifts each
        // icon material to its slot number.
        auto* materials = Managed::Array<ZozezEngine::Material*>::New(int32_t(extra.size()) + 1);
        (*materials)[0] = renderer->get_sharedMaterial();
        for (size_t m = 0; m < extra.size(); ++m)
            (*materials)[int32_t(m) + 1] = extra[m];
        renderer->set_sharedMaterials(materials);
    }
    textMesh->set_text(Managed::NewString(text.c_str()));
    if (ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(wasEnabled);
}

void TextIconLabel::ApplyTo(ZozezEngine::TextMesh* label)
{
    if (!ZozezEngine::IsAlive(label))
        return;
    ZozezEngine::GameObject* object = label->get_gameObject();
    TextIconLabel* icons = object->GetComponent<TextIconLabel>();
    if (!ZozezEngine::IsAlive(icons))
        icons = object->AddComponent<TextIconLabel>();
    // Set before Apply, which would otherwise look for a label on its own object or keep an
    // earlier one.
    icons->textMesh = label;
    icons->Apply();
}
