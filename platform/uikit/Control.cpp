/*
 * Runs a control's actions on a tap and resolves a button's title, colour and images for a
 * combination of state bits. The flags held by the control form the state, which then keys the
 * button's per-state maps, with fallbacks where a combination has no entry. Sizing reads the same
 * maps but only for the normal state, so a state change alone doesn't alter the fitted size.
 */
#include "platform/uikit/Control.h"

#include "platform/uikit/NamedImages.h"
#include "platform/uikit/TextMetrics.h"

#include <algorithm>

namespace UIKit
{

void Control::AddAction(Action action, const void* owner)
{
    m_Actions.push_back(Entry{std::move(action), owner});
}

// Null matches the default tag, so passing it drops every action added without an owner.
void Control::RemoveActions(const void* owner)
{
    std::erase_if(m_Actions, [owner](const Entry& e) { return e.owner == owner; });
}

// Flags combine: disabled and selected together give 2 | 4 = 6.
unsigned Control::GetState() const
{
    unsigned state = kControlStateNormal;
    if (!m_Enabled)
        state |= kControlStateDisabled;
    if (m_Selected)
        state |= kControlStateSelected;
    if (m_Highlighted)
        state |= kControlStateHighlighted;
    return state;
}

bool Control::SendTap()
{
    if (!m_Enabled || IsHidden() || !IsUserInteractionEnabled())
        return false;
    // An action may remove or replace the list (or destroy a sibling): run a copy.
    const std::vector<Entry> actions = m_Actions;
    for (const Entry& entry : actions)
        if (entry.action)
            entry.action(*this);
    return true;
}

// Tries the exact combination, then disabled, selected, highlighted and normal. State 5 (selected
// and highlighted) with entries for 1 and 4 yields the one for 4.
std::string Button::Lookup(const std::map<unsigned, std::string>& names, unsigned state)
{
    auto it = names.find(state);
    if (it == names.end() && (state & kControlStateDisabled) != 0)
        it = names.find(kControlStateDisabled);
    if (it == names.end() && (state & kControlStateSelected) != 0)
        it = names.find(kControlStateSelected);
    if (it == names.end() && (state & kControlStateHighlighted) != 0)
        it = names.find(kControlStateHighlighted);
    if (it == names.end())
        it = names.find(kControlStateNormal);
    return it == names.end() ? std::string() : it->second;
}

std::string Button::GetTitle(unsigned state) const
{
    return Lookup(m_Titles, state);
}

// Unlike titles and images, a combined state without its own colour goes straight to normal, then
// white.
Color Button::GetTitleColor(unsigned state) const
{
    auto it = m_TitleColors.find(state);
    if (it == m_TitleColors.end())
        it = m_TitleColors.find(kControlStateNormal);
    return it == m_TitleColors.end() ? Color::White() : it->second;
}

void Button::SetImage(const std::string& name, unsigned state)
{
    // Erasing rather than storing "" lets the lookup fall back to another state's image.
    if (name.empty())
        m_Images.erase(state);
    else
        m_Images[state] = name;
}

std::string Button::GetImage(unsigned state) const
{
    return Lookup(m_Images, state);
}

void Button::SetBackgroundImage(const std::string& name, unsigned state)
{
    if (name.empty())
        m_BackgroundImages.erase(state);
    else
        m_BackgroundImages[state] = name;
}

std::string Button::GetBackgroundImage(unsigned state) const
{
    return Lookup(m_BackgroundImages, state);
}

void Button::SetTitleFont(const std::string& name, float pointSize)
{
    m_FontName = name;
    m_FontSize = pointSize;
}

Size Button::SizeThatFits() const
{
    const std::string title = GetTitle(kControlStateNormal);
    const Size image = ImageSizeNamed(GetImage(kControlStateNormal));
    const Size background = ImageSizeNamed(GetBackgroundImage(kControlStateNormal));
    const float textWidth = TextWidth(title, m_FontSize);
    const float textHeight = title.empty() ? 0.0F : LineHeight(m_FontSize);
    // With text 40 wide, an image 20 wide and side insets of 5, the width is 70; a background 100
    // wide raises it to 100, with no insets added to it.
    Size size{textWidth + image.width + contentInsets.left + contentInsets.right,
              std::max(textHeight, image.height) + contentInsets.top + contentInsets.bottom};
    size.width = std::max(size.width, background.width);
    size.height = std::max(size.height, background.height);
    return size;
}

void Button::SizeToFit()
{
    Rect frame = GetFrame();
    frame.size = SizeThatFits();
    SetFrame(frame);
}

} // namespace UIKit
