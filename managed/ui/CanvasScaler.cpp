/*
 * Handle picks one handler from the canvas's render mode and the scale mode, and that handler
 * computes a scale factor and a reference pixels per unit. Both results go through the two
 * setters, which skip the canvas when the value equals the last one written. OnEnable must find
 * the canvas first, because Handle and the setters do nothing without it.
 */
#include "managed/ui/CanvasScaler.h"

#include "managed/engine/Graphics.h"

#include <algorithm>
#include <cmath>

namespace ZozezEngine::UI
{
namespace
{
// Indexed by PhysicalUnit, so the order must follow the enum; the assertion below checks only the
// count.
constexpr float kUnitsPerInch[] = {2.54F, 25.4F, 1.0F, 72.0F, 6.0F};
static_assert(sizeof(kUnitsPerInch) / sizeof(kUnitsPerInch[0]) == size_t(PhysicalUnit::Picas) + 1,
              "one value per physical unit");

// A screen size over a reference size; a reference of 0 or less leaves that axis unscaled.
float ScreenRatio(float screen, float reference)
{
    return reference > 0.0F ? screen / reference : 1.0F;
}
} // namespace

void CanvasScaler::Ctor()
{
    m_ScaleMode = CanvasScaleMode::ConstantFactor;
    m_ReferencePixelsPerUnit = kDefaultReferencePixelsPerUnit;
    m_ScaleFactor = 1.0F;
    m_ReferenceResolution = ZozezEngine::Vector2(800, 600);
    m_ScreenMatchMode = ScreenMatchMode::BlendWidthHeight;
    m_PhysicalUnit = PhysicalUnit::Points;
    m_FallbackScreenDpi = 96.0F;
    m_DefaultSpriteDpi = 96.0F;
    m_DynamicPixelsPerUnit = 1.0F;
    // These match the values OnDisable restores, so a first result of 1 or 100 is not written to
    // the canvas.
    m_PrevScaleFactor = 1.0F;
    m_PrevReferencePixelsPerUnit = kDefaultReferencePixelsPerUnit;
}

void CanvasScaler::OnEnable()
{
    m_Canvas = GetComponent<ZozezEngine::Canvas>();
    EventSystems::detail::CallVirtual<void>(this, "Handle");
}

void CanvasScaler::OnDisable()
{
    SetScaleFactor(1.0F);
    SetReferencePixelsPerUnit(kDefaultReferencePixelsPerUnit);
}

void CanvasScaler::Handle()
{
    if (IsNull(m_Canvas) || !m_Canvas->get_isRootCanvas())
        return;
    // This test comes before the scale mode, which therefore has no effect on a canvas in this
    // render mode.
    if (m_Canvas->get_renderMode() == 2)
    {
        EventSystems::detail::CallVirtual<void>(this, "HandleWorldCanvas");
        return;
    }
    switch (m_ScaleMode)
    {
        case CanvasScaleMode::ConstantFactor:
            EventSystems::detail::CallVirtual<void>(this, "HandleConstantPixelSize");
            break;
        case CanvasScaleMode::ReferenceResolution:
            EventSystems::detail::CallVirtual<void>(this, "HandleScaleWithScreenSize");
            break;
        case CanvasScaleMode::PhysicalSize:
            EventSystems::detail::CallVirtual<void>(this, "HandleConstantPhysicalSize");
            break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

float CanvasScaler::ScreenSizeFactor(ZozezEngine::Vector2 screen) const
{
    const float rx = ScreenRatio(screen.x, m_ReferenceResolution.x);
    const float ry = ScreenRatio(screen.y, m_ReferenceResolution.y);
    switch (m_ScreenMatchMode)
    {
        case ScreenMatchMode::BlendWidthHeight:
        {
            // Blending the logarithms lets opposite ratios cancel out: with rx 2, ry 0.5 and a
            // blend of 0.5, the logs 1 and -1 meet at 0 and the factor is 1, where a plain average
            // would give 1.25.
            const float lw = float(std::log2(double(rx)));
            const float lh = float(std::log2(double(ry)));
            const float t = std::clamp(m_WidthHeightBlend, 0.0F, 1.0F);
            return std::pow(2.0F, lw + (lh - lw) * t);
        }
        case ScreenMatchMode::SmallerRatio:
            return std::min(rx, ry);
        case ScreenMatchMode::LargerRatio:
            return std::max(rx, ry);
    }
    // Reached only when the stored match mode is none of the enum's values.
    return 0.0F;
}

void CanvasScaler::HandleScaleWithScreenSize()
{
    const ZozezEngine::Vector2 screen(float(ZozezEngine::Screen::get_width()), float(ZozezEngine::Screen::get_height()));
    SetScaleFactor(ScreenSizeFactor(screen));
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSize()
{
    float dpi = ZozezEngine::Screen::get_dpi();
    // A reported dpi of 0 means that the screen's density is unknown.
    if (dpi == 0.0F)
        dpi = m_FallbackScreenDpi;
    const int32_t unit = int32_t(m_PhysicalUnit);
    const float unitsPerInch = unit >= 0 && unit <= int32_t(PhysicalUnit::Picas) ? kUnitsPerInch[unit] : 1.0F;
    // At 96 dpi in points the factor is 96 / 72 = 1.333, and with the default settings the
    // reference pixels per unit become 100 * 72 / 96 = 75.
    SetScaleFactor(dpi / unitsPerInch);
    // A sprite dpi of 0 or less has no pixels per inch to convert by.
    SetReferencePixelsPerUnit(m_DefaultSpriteDpi > 0.0F ? m_ReferencePixelsPerUnit * unitsPerInch / m_DefaultSpriteDpi
                                                        : m_ReferencePixelsPerUnit);
}

void CanvasScaler::SetScaleFactor(float scaleFactor)
{
    // The previous value is updated only after a real write, so a value that came while the canvas
    // was missing is still written later.
    if (scaleFactor == m_PrevScaleFactor || IsNull(m_Canvas))
        return;
    m_Canvas->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit || IsNull(m_Canvas))
        return;
    m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}
} // namespace ZozezEngine::UI
