#pragma once
// Progress labels: TotalResultLabel (the sum of the level results), FormattedLocalizedLabel
// (a format with one value and one localized text) and RisingCountBadge (a found count such
// as 7/45 that fades in, glides up into view, rises off the screen and fades out). Main
// thread.

#include "game/savedata/LocalizedText.h"
#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Enumerator.h"

#include <string>

class TotalResultLabel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TotalResultLabel, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kFormat = "{0}";
    ZZ_FIELD(ZozezEngine::TextMesh*, label);

    void Start();
    ZZ_METHOD(Start);
};

class FormattedLocalizedLabel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FormattedLocalizedLabel, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::TextMesh*, label);
    // The label's localised-text component (own object, then children), kept off so that it
    // does not overwrite the composed text.
    ZZ_FIELD(LocalizedText*, localizer);
    ZZ_FIELD(System::String*, textKey);
    ZZ_FIELD(System::String*, format);
    ZZ_FIELD(Managed::Array<System::String*>*, values);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);
    void SetText(System::String* newFormat, System::String* newKey, Managed::Array<System::String*>* newValues);
    ZZ_METHOD(SetText);
    void Refresh();
    ZZ_METHOD(Refresh);
    // The format with {0} replaced by value and {1} by text, by composite formatting ("{{",
    // alignment; a malformed item or another index raises a FormatException).
    static std::string Compose(const std::string& pattern, const std::string& value, const std::string& text);
};

class RisingCountBadge : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(RisingCountBadge, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kPanelChild = "Panel";
    static constexpr const char* kLookChild = "Look";
    static constexpr const char* kLabelChild = "Label";
    static constexpr const char* kColorProperty = "_Color";
    static constexpr float kStart = 17.0F;

    ZZ_FIELD(int32_t, kind);
    ZZ_FIELD(int32_t, total);
    ZZ_FIELD(ZozezEngine::Transform*, panel);
    ZZ_FIELD(ZozezEngine::Material*, panelMaterial);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    Managed::Enumerator Animate();
    ZZ_METHOD(Animate);
    // "07/45": a leading 0 under ten.
    static std::string CountText(int32_t n, int32_t total);

private:
    void SetAlpha(float alpha);
};
