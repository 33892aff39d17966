/*
 * Registers the immediate-mode GUI's managed classes in one image, from style and content types
 * through layout and text editing to mouse event dispatch. The calls run in a fixed sequence, and
 * the hot text field is reset once they are done.
 */
#include "managed/engine/GUIRegistration.h"

#include "managed/engine/GUI.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GUISkin.h"
#include "managed/engine/GUIStyle.h"
#include "managed/engine/SendMouseEvents.h"
#include "managed/engine/TextEditor.h"
#include "managed/engine/UserAuthorizationDialog.h"

// Each line registers exactly one class in the image passed in, so a class added to these headers
// is registered by this function only if it gets its own line. The static on GUI is written last,
// after GUI itself has been registered.
void RegisterGUIApiClasses(Managed::Image* image)
{
    using namespace ZozezEngine;
    Managed::RegisterClass<GUIStyleState>(image);
    Managed::RegisterClass<GUIContent>(image);
    Managed::RegisterClass<GUIStyle>(image);
    Managed::RegisterClass<GUISettings>(image);
    Managed::RegisterClass<SkinChangedDelegate>(image);
    Managed::RegisterClass<GUISkin>(image);
    Managed::RegisterClass<ExitGUIException>(image);
    Managed::RegisterClass<WindowFunction>(image);
    Managed::RegisterClass<GUIStateObjectCache>(image);
    Managed::RegisterClass<GUIUtility>(image);
    Managed::RegisterClass<GUI>(image);
    Managed::RegisterClass<GUILayoutOption>(image);
    Managed::RegisterClass<GUILayoutEntry>(image);
    Managed::RegisterClass<GUIWordWrapSizer>(image);
    Managed::RegisterClass<GUILayoutGroup>(image);
    Managed::RegisterClass<GUIScrollGroup>(image);
    Managed::RegisterClass<LayoutCache>(image);
    Managed::RegisterClass<GUILayoutUtility>(image);
    Managed::RegisterClass<GUILayout>(image);
    Managed::RegisterClass<TextEditor>(image);
    Managed::RegisterClass<HitRecord>(image);
    Managed::RegisterClass<SendMouseEvents>(image);
    Managed::RegisterClass<UserAuthorizationDialog>(image);
    // No text field has opened a keyboard yet.
    GUI::s_HotTextField = -1;
}
