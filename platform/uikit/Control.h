#pragma once
// Controls: views that run their actions when tapped (touch up inside), and buttons with
// a title, title colour, foreground and background image per state. Images are named
// (NamedImages.h). A hidden, disabled or non-interactive control ignores taps. Main
// thread only.

#include "platform/uikit/Color.h"
#include "platform/uikit/View.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace UIKit
{

enum ControlState : unsigned
{
    kControlStateNormal = 0,
    kControlStateHighlighted = 1,
    kControlStateDisabled = 2,
    kControlStateSelected = 4,
};

struct EdgeInsets
{
    float top = 0.0F;
    float left = 0.0F;
    float bottom = 0.0F;
    float right = 0.0F;
};

class Control : public View
{
public:
    using Action = std::function<void(Control& sender)>;

    explicit Control(Rect frame = {}) : View(frame) {}

    // Actions run in the order added; an owner tag lets RemoveActions drop its own.
    void AddAction(Action action, const void* owner = nullptr);
    void RemoveActions(const void* owner);
    bool IsEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsSelected() const { return m_Selected; }
    void SetSelected(bool selected) { m_Selected = selected; }
    bool IsHighlighted() const { return m_Highlighted; }
    void SetHighlighted(bool highlighted) { m_Highlighted = highlighted; }
    unsigned GetState() const;
    // Touch up inside: runs the actions when the control takes taps; true when they ran.
    bool SendTap();

private:
    struct Entry
    {
        Action action;
        const void* owner;
    };
    std::vector<Entry> m_Actions;
    bool m_Enabled = true;
    bool m_Selected = false;
    bool m_Highlighted = false;
};

class Button : public Control
{
public:
    explicit Button(Rect frame = {}) : Control(frame) {}

    void SetTitle(const std::string& title, unsigned state = kControlStateNormal) { m_Titles[state] = title; }
    // The state's own title, else the normal one.
    std::string GetTitle(unsigned state) const;
    std::string GetCurrentTitle() const { return GetTitle(GetState()); }
    void SetTitleColor(Color color, unsigned state = kControlStateNormal) { m_TitleColors[state] = color; }
    Color GetTitleColor(unsigned state) const;
    // Foreground and background images by name; "" removes the state's image.
    void SetImage(const std::string& name, unsigned state = kControlStateNormal);
    std::string GetImage(unsigned state) const;
    void SetBackgroundImage(const std::string& name, unsigned state = kControlStateNormal);
    std::string GetBackgroundImage(unsigned state) const;
    std::string GetCurrentImage() const { return GetImage(GetState()); }
    std::string GetCurrentBackgroundImage() const { return GetBackgroundImage(GetState()); }

    void SetTitleFont(const std::string& name, float pointSize);
    const std::string& GetTitleFontName() const { return m_FontName; }
    float GetTitleFontSize() const { return m_FontSize; }
    void SetAdjustsTitleToFitWidth(bool adjusts) { m_TitleAdjusts = adjusts; }
    bool AdjustsTitleToFitWidth() const { return m_TitleAdjusts; }
    EdgeInsets titleInsets;
    EdgeInsets contentInsets;
    EdgeInsets imageInsets;
    bool adjustsImageWhenHighlighted = true;

    // Title and image side by side plus content insets, at least the background image.
    Size SizeThatFits() const;
    void SizeToFit();

private:
    static std::string Lookup(const std::map<unsigned, std::string>& names, unsigned state);
    std::map<unsigned, std::string> m_Titles;
    std::map<unsigned, Color> m_TitleColors;
    std::map<unsigned, std::string> m_Images;
    std::map<unsigned, std::string> m_BackgroundImages;
    std::string m_FontName = "Helvetica";
    float m_FontSize = 15.0F;
    bool m_TitleAdjusts = false;
};

} // namespace UIKit
