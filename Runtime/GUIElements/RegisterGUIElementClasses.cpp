/*
 * Enters the GUI element classes in the class registry, each under its own class ID.
 */
#include "Runtime/GUIElements/RegisterGUIElementClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GUIElements/GUIElement.h"
#include "Runtime/GUIElements/GUILayer.h"
#include "Runtime/GUIElements/GUIText.h"
#include "Runtime/GUIElements/GUITexture.h"

void RegisterGUIElementClasses()
{
    RegisterClassCallbacks(GUIElement::kClassID, &GUIElement::RegisterClass);
    // The only one of the four with class-wide set-up and clean-up callbacks; the null fills the
    // optional place between them.
    RegisterClassCallbacks(GUILayer::kClassID, &GUILayer::RegisterClass, &GUILayer::InitializeClass, nullptr,
                           &GUILayer::CleanupClass);
    RegisterClassCallbacks(GUITexture::kClassID, &GUITexture::RegisterClass);
    RegisterClassCallbacks(GUIText::kClassID, &GUIText::RegisterClass);
}
