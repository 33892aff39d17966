#pragma once
// A display the application draws on. These hosts have one, the main screen: its
// bounds are in points in its natural orientation, its mode in pixels. Main thread only.

#include "platform/uikit/Geometry.h"

#include <vector>

namespace UIKit
{

class Screen
{
public:
    Rect GetBounds() const { return Rect{{0.0f, 0.0f}, m_Size}; }
    float GetScale() const { return m_Scale; }
    float GetNativeScale() const { return m_Scale; }
    // Pixel size of the current (and preferred) mode.
    Size GetCurrentModeSize() const { return Size{m_Size.width * m_Scale, m_Size.height * m_Scale}; }
    // Landscape when wider than high, else portrait.
    int GetNaturalOrientation() const;

    // The application's main screen; valid while the application exists.
    static Screen* Main();
    static std::vector<Screen*> GetScreens();

private:
    friend class Application;
    Size m_Size;
    float m_Scale = 1.0f;
};

} // namespace UIKit
