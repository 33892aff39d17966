#pragma once
// Icons inside text labels. TextIconCatalog lists the tokens that stand for small pictures
// of the interface atlas (the catalog in a scene wins over the resource prefab until another
// wakes up); TextIconLabel replaces every token of its text mesh's text by the text mesh's
// quad markup for the token's sprite, adding the sprites' materials to the renderer. A token
// whose sprite or material is missing stays as typed. Main thread.

#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/List.h"

#include <string>

class AtlasSprite;

class TextIconEntry : public System::Object
{
    ZZ_CLASS_EX(TextIconEntry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, token);
    ZZ_FIELD(System::String*, spriteName);
    ZZ_FIELD(float, scale);
    ZZ_FIELD(ZozezEngine::Material*, material);
    ZZ_FIELD(System::String*, cachedTag);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
};

class TextIconCatalog : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TextIconCatalog, ZozezEngine::MonoBehaviour);

public:
    using EntryList = System::Collections::Generic::List<TextIconEntry*>;
    using TokenList = System::Collections::Generic::List<System::String*>;
    static constexpr const char* kResourcePath = "Interface/TextIconCatalog";

    ZZ_FIELD(EntryList*, entries);
    ZZ_FIELD(TokenList*, tokens);
    ZZ_STATIC_FIELD(TextIconCatalog*, instance);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake() { instance = this; }
    ZZ_METHOD(Awake);
    static TextIconCatalog* get_Instance();
    ZZ_METHOD(get_Instance);
    TextIconEntry* FindEntry(System::String* token);
    ZZ_METHOD(FindEntry);
    TokenList* GetTokens();
    ZZ_METHOD(GetTokens);
};

class TextIconLabel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TextIconLabel, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::TextMesh*, textMesh);
    ZZ_FIELD(System::String*, sourceText);

    // The text mesh's quad markup: size, the UV rectangle's x, y, width and height, and the
    // material slot.
    static std::string QuadTag(int32_t size, const AtlasSprite* sprite, int32_t slot);

    void Start() { Apply(); }
    ZZ_METHOD(Start);
    void Apply();
    ZZ_METHOD(Apply);
    // Applies the icons to a label (a label without a TextIconLabel gets one).
    static void ApplyTo(ZozezEngine::TextMesh* label);
};

// The screens' label fitting: the label's icons applied (a TextIconLabel added when missing).
class ScreenText : public System::Object
{
    ZZ_CLASS_EX(ScreenText, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static void Fit(ZozezEngine::TextMesh* label) { TextIconLabel::ApplyTo(label); }
    ZZ_METHOD(Fit);
};
