#pragma once
// The small views the login screens and the age query are built from, on the headless
// view layer: a view with a layout handler, a wrapping horizontal box, an inset label, an
// underlined link, the speech-bubble error and the busy indicator; and the screen base,
// which builds a screen's outlets from its interface layout (our table, picked by the
// interface-file rule) and owns them. Main thread only.

#include "platform/uikit/Control.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/TextField.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

// A phone is a device of the phone idiom or one that cannot tell; others are tablets.
bool loginDeviceIsPhone();
// The interface-file rule: the class name, with "_portrait" on phones of applications
// that support a portrait orientation.
std::string loginInterfaceFile(const std::string& className);
// The text without the platform's white space at either end: the tab and the Unicode space
// separators, and with lineBreaks also every kind of line break. Works on UTF-8.
std::string loginTrimmed(const std::string& value, bool lineBreaks);

// Owns the views it makes, and destroys them with itself (children before the owner).
class ViewOwner
{
public:
    template <class T, class... A> T* make(A&&... arguments)
    {
        auto view = std::make_unique<T>(std::forward<A>(arguments)...);
        T* raw = view.get();
        m_Owned.push_back(std::move(view));
        return raw;
    }
    void own(std::unique_ptr<UIKit::View> view) { m_Owned.push_back(std::move(view)); }
    ~ViewOwner()
    {
        while (!m_Owned.empty())
            m_Owned.pop_back();
    }

private:
    std::vector<std::unique_ptr<UIKit::View>> m_Owned;
};

class SBaseView : public UIKit::View
{
public:
    explicit SBaseView(std::function<void()> handler) : m_Handler(std::move(handler)) {}
    void LayoutSubviews() override;

private:
    std::function<void()> m_Handler;
};

class SHVBox : public UIKit::View
{
public:
    explicit SHVBox(UIKit::Rect frame = {}) : View(frame) {}
    void setSpacing(int spacing) { m_Spacing = spacing; }
    int computeSize();
    void LayoutSubviews() override;

    int calculateElementsInFirstRow();

private:
    void setupTwoRowLayout();
    void setupLayoutForFirstRow(int count);
    void setupLayoutForSecondRow(int firstRowCount);
    void setUpRowElements(int first, int end, UIKit::Point position);

    int m_Spacing = 0;
    bool m_TwoRowLayout = false;
    int m_ContentSize = 0;
    int m_Size = 0;
};

class SLabel : public UIKit::Label
{
public:
    using Label::Label;
    // The rectangle the text is drawn in: moved down and shortened by 10 (15 on tablets).
    UIKit::Rect textRect(UIKit::Rect rect) const;
};

class SLinkLabel : public UIKit::Label, public UIKit::TapTarget
{
public:
    explicit SLinkLabel(const std::string& url);
    void setHighlightColor(UIKit::Color color) { m_HighlightColor = color; }
    // The underline drawn under the text, in the current text colour.
    UIKit::Rect underlineRect() const;

    void TapBegan(UIKit::Point location) override;
    void TapEnded(UIKit::Point location) override;
    void TapCancelled() override;

private:
    std::string m_Url;
    UIKit::Color m_Color;
    UIKit::Color m_HighlightColor{1, 0, 0, 1};
};

class SErrorPopup : public UIKit::ImageView
{
public:
    SErrorPopup();
    ~SErrorPopup() override;
    void setText(const std::string& text) { m_Label->SetText(text); }
    UIKit::Size naturalSize() const;
    void anchorToRect(UIKit::Rect rect);
    void LayoutSubviews() override;
    // The stretch caps of the bubble image: left cap width (x) and top cap height (y).
    UIKit::Point capInsets() const { return m_CapInsets; }

private:
    std::unique_ptr<SLabel> m_Label;
    UIKit::Point m_CapInsets;
};

// An interface layout: outlet frames (and font sizes of texts) by outlet name. A label may
// carry its own text and font family, set when the screen loads it.
struct LoginOutlet
{
    std::string name;
    UIKit::Rect frame;
    float fontSize = 0.0F;
    std::string text = {};
    std::string fontName = {};
};
struct LoginLayout
{
    UIKit::Size size;
    std::vector<LoginOutlet> outlets;
    const LoginOutlet* find(const std::string& name) const;
};
// Our interface files by name; null for an unknown name.
const LoginLayout* findLoginLayout(const std::string& file);

// A login screen: loaded from its interface layout, centred on the screen.
class LoginScreen : public UIKit::View, protected ViewOwner
{
public:
    explicit LoginScreen(const std::string& className);
    const std::string& className() const { return m_Class; }

protected:
    // An outlet at its frame from the layout, added to parent (the screen when null).
    template <class T> T* outlet(const std::string& name, UIKit::View* parent = nullptr)
    {
        T* view = make<T>();
        place(view, name, parent);
        return view;
    }
    void place(UIKit::View* view, const std::string& name, UIKit::View* parent);
    // The texts of an outlet keep the layout's point size and take the family.
    float fontSizeOf(const std::string& name) const;
    void centre();
    void addTap(std::function<void(UIKit::GestureRecognizer&)> action);

private:
    std::string m_Class;
    std::string m_File;
    const LoginLayout* m_Layout = nullptr;
};

class SProgressView : public LoginScreen
{
public:
    static std::unique_ptr<SProgressView> progressView();
    SProgressView();
    UIKit::ImageView* progressImageView = nullptr;
};

namespace loginfonts
{
constexpr const char* kRegular = "OpenSans";
constexpr const char* kBold = "OpenSans-CondensedBold";
} // namespace loginfonts

} // namespace bml
