/*
 * Gives the class registry the callbacks of four interface classes, each under its own class ID,
 * so that the object model can set them up.
 */
#include "Runtime/UI/RegisterUIClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"

void RegisterUIClasses()
{
    RegisterClassCallbacks(UI::CanvasRenderer::kClassID, &UI::CanvasRenderer::RegisterClass,
                           &UI::CanvasRenderer::InitializeClass);
    RegisterClassCallbacks(UI::CanvasGroup::kClassID, &UI::CanvasGroup::RegisterClass,
                           &UI::CanvasGroup::InitializeClass);
    // RectTransform and Canvas also pass a cleanup callback; the null before it only fills the
    // preceding parameter.
    RegisterClassCallbacks(UI::RectTransform::kClassID, &UI::RectTransform::RegisterClass,
                           &UI::RectTransform::InitializeClass, nullptr, &UI::RectTransform::CleanupClass);
    RegisterClassCallbacks(UI::Canvas::kClassID, &UI::Canvas::RegisterClass, &UI::Canvas::InitializeClass, nullptr,
                           &UI::Canvas::CleanupClass);
}
