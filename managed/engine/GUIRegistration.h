#pragma once
// The immediate-mode GUI's managed classes: styles, contents, skins, GUI and GUIUtility, the
// automatic layout and the text editor.

namespace Managed
{
struct Image;
}

void RegisterGUIApiClasses(Managed::Image* image);
