/*
 * The settings are plain stored values: a setter changes only its field, and the next Update
 * carries it to the canvas through Handle. Handle and the handlers are called by name through
 * CallVirtual, so a derived class can replace the dispatch or a single case. Between frames the
 * component keeps the canvas found by OnEnable and the two values last written to it.
 */
#pragma once
// ZozezEngine.UI.CanvasScaler: on a root canvas, computes every frame the canvas scale factor
// and reference pixels per unit from the screen and its settings (a constant factor, a
// reference resolution matched by width, height or a blend, or the screen's physical size)
// and hands them to the canvas, writing only values that changed. Main thread.

#include "managed/ui/UIComponent.h"
#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/Attributes.h"
#include "managed/engine/Canvas.h"

namespace ZozezEngine::UI
{
// Selects the handler for canvases that are not in world mode. Handle has no default case, so a
// value outside this list leaves the canvas as it was.
enum class CanvasScaleMode : int32_t
{
    ConstantFactor = 0,
    ReferenceResolution = 1,
    PhysicalSize = 2,
};
ZZ_ENUM(CanvasScaleMode);

// Decides how the width and height ratios become one factor. For a 1600 x 900 screen and an 800 x
// 600 reference the ratios are 2 and 1.5.
enum class ScreenMatchMode : int32_t
{
    BlendWidthHeight = 0,
    // Gives 1.5 in that example, so the whole reference area fits on the screen.
    SmallerRatio = 1,
    // Gives 2 in that example, so the reference height of 600 needs 1200 pixels and runs past the
    // 900 available.
    LargerRatio = 2,
};
ZZ_ENUM(ScreenMatchMode);

// The numbers index the units-per-inch table in CanvasScaler.cpp, so a new or moved unit has to be
// changed in both places.
enum class PhysicalUnit : int32_t
{
    Centimeters = 0,
    Millimeters = 1,
    Inches = 2,
    Points = 3,
    Picas = 4,
};
ZZ_ENUM(PhysicalUnit);

class CanvasScaler : public EventSystems::UIComponent
{
    ZZ_CLASS(CanvasScaler, EventSystems::UIComponent);
    ZZ_ADD_COMPONENT_MENU("Layout/Canvas Scaler", 101);
    // OnEnable looks for the canvas on this same game object, which is why the component requires
    // one.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::Canvas>));

public:
    // The canvas's own defaults, restored on disable.
    static constexpr float kDefaultReferencePixelsPerUnit = 100.0F;

    ZZ_FIELD(CanvasScaleMode, m_ScaleMode);
    ZZ_TOOLTIP("Determines how UI elements in the Canvas are scaled.");
    // Handed to the canvas unchanged, except in PhysicalSize mode, where it is first converted by
    // the unit and the sprite dpi.
    ZZ_FIELD(float, m_ReferencePixelsPerUnit);
    ZZ_TOOLTIP("If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will cover one unit in the UI.");
    // Read only in ConstantFactor mode; this is the setting, not the factor currently on the
    // canvas.
    ZZ_FIELD(float, m_ScaleFactor);
    ZZ_TOOLTIP("Scales all UI elements in the Canvas by this factor.");
    // An axis of 0 or less counts as a ratio of 1 instead of being divided by.
    ZZ_FIELD(ZozezEngine::Vector2, m_ReferenceResolution);
    ZZ_TOOLTIP("The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be scaled up, and if it's smaller, the UI will be scaled down. This is done in accordance with the Screen Match Mode.");
    ZZ_FIELD(ScreenMatchMode, m_ScreenMatchMode);
    ZZ_TOOLTIP("A mode used to scale the canvas area if the aspect ratio of the current resolution doesn't fit the reference resolution.");
    // 0 follows the width and 1 the height. The setter stores any value, and ScreenSizeFactor
    // clamps it when it is used.
    ZZ_FIELD(float, m_WidthHeightBlend);
    ZZ_TOOLTIP("Determines if the scaling is using the width or height as reference, or a mix in between.");
    ZZ_RANGE(0, 1);
    ZZ_FIELD(PhysicalUnit, m_PhysicalUnit);
    ZZ_TOOLTIP("The physical unit to specify positions and sizes in.");
    ZZ_FIELD(float, m_FallbackScreenDpi);
    ZZ_TOOLTIP("The DPI to assume if the screen DPI is not known.");
    ZZ_FIELD(float, m_DefaultSpriteDpi);
    ZZ_TOOLTIP("The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that matches the 'Reference Pixels Per Unit' setting.");
    // Becomes the scale factor of a world canvas, whatever the scale mode is.
    ZZ_FIELD(float, m_DynamicPixelsPerUnit);
    ZZ_TOOLTIP("The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text.");
    // Looked up again at each OnEnable; Handle returns early while it is null.
    ZZ_PRIVATE_FIELD(ZozezEngine::Canvas*, m_Canvas);
    // Last factor written to the canvas, compared exactly. Writing to the canvas elsewhere does
    // not update it, so such a change stays until the computed factor differs from this one.
    ZZ_PRIVATE_FIELD(float, m_PrevScaleFactor);
    ZZ_PRIVATE_FIELD(float, m_PrevReferencePixelsPerUnit);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    CanvasScaleMode get_scaleMode() const { return m_ScaleMode; }
    ZZ_METHOD(get_scaleMode);
    void set_scaleMode(CanvasScaleMode value) { m_ScaleMode = value; }
    ZZ_METHOD(set_scaleMode);
    float get_referencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    ZZ_METHOD(get_referencePixelsPerUnit);
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    ZZ_METHOD(set_referencePixelsPerUnit);
    float get_scaleFactor() const { return m_ScaleFactor; }
    ZZ_METHOD(get_scaleFactor);
    void set_scaleFactor(float value) { m_ScaleFactor = value; }
    ZZ_METHOD(set_scaleFactor);
    ZozezEngine::Vector2 get_referenceResolution() const { return m_ReferenceResolution; }
    ZZ_METHOD(get_referenceResolution);
    void set_referenceResolution(ZozezEngine::Vector2 value) { m_ReferenceResolution = value; }
    ZZ_METHOD(set_referenceResolution);
    ScreenMatchMode get_screenMatchMode() const { return m_ScreenMatchMode; }
    ZZ_METHOD(get_screenMatchMode);
    void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    ZZ_METHOD(set_screenMatchMode);
    float get_widthHeightBlend() const { return m_WidthHeightBlend; }
    ZZ_METHOD(get_widthHeightBlend);
    void set_widthHeightBlend(float value) { m_WidthHeightBlend = value; }
    ZZ_METHOD(set_widthHeightBlend);
    PhysicalUnit get_physicalUnit() const { return m_PhysicalUnit; }
    ZZ_METHOD(get_physicalUnit);
    void set_physicalUnit(PhysicalUnit value) { m_PhysicalUnit = value; }
    ZZ_METHOD(set_physicalUnit);
    float get_fallbackScreenDpi() const { return m_FallbackScreenDpi; }
    ZZ_METHOD(get_fallbackScreenDpi);
    void set_fallbackScreenDpi(float value) { m_FallbackScreenDpi = value; }
    ZZ_METHOD(set_fallbackScreenDpi);
    float get_defaultSpriteDpi() const { return m_DefaultSpriteDpi; }
    ZZ_METHOD(get_defaultSpriteDpi);
    void set_defaultSpriteDpi(float value) { m_DefaultSpriteDpi = value; }
    ZZ_METHOD(set_defaultSpriteDpi);
    float get_dynamicPixelsPerUnit() const { return m_DynamicPixelsPerUnit; }
    ZZ_METHOD(get_dynamicPixelsPerUnit);
    void set_dynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }
    ZZ_METHOD(set_dynamicPixelsPerUnit);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    // Running every frame picks up a resized screen or a changed setting without any notification.
    void Update() { EventSystems::detail::CallVirtual<void>(this, "Handle"); }
    ZZ_METHOD(Update);

    // Overridable: the dispatcher, then one handler per case.
    void Handle();
    // The names registered here are the strings that CallVirtual looks up, so renaming a handler
    // means changing its call as well.
    ZZ_METHOD(Handle);
    void HandleWorldCanvas();
    ZZ_METHOD(HandleWorldCanvas);
    void HandleConstantPixelSize();
    ZZ_METHOD(HandleConstantPixelSize);
    void HandleScaleWithScreenSize();
    ZZ_METHOD(HandleScaleWithScreenSize);
    void HandleConstantPhysicalSize();
    ZZ_METHOD(HandleConstantPhysicalSize);

    // The scale factor for a screen of that size by the reference-resolution settings.
    float ScreenSizeFactor(ZozezEngine::Vector2 screen) const;

protected:
    void SetScaleFactor(float scaleFactor);
    void SetReferencePixelsPerUnit(float referencePixelsPerUnit);
};
} // namespace ZozezEngine::UI
