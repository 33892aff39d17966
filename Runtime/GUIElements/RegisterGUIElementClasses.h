#pragma once
// Registers GUIElement, GUILayer, GUITexture and GUIText with the class registry. Start-up.

void RegisterGUIElementClasses();
