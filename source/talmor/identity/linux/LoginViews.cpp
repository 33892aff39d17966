/*
 * Holds the shared pieces from which the login screens are built: trimming of typed text, the
 * choice of an interface file, a row box, a link label, an error popup and the base screen with
 * its progress screen. Device traits from the screen presenter choose the interface file, most
 * sizes and the centring. A screen first finds its layout by file name and takes its size, and
 * after that child views are placed by outlet name and the whole is centred. The row box works in
 * passes over its subviews, where measuring sets the label widths that the placing passes then
 * read.
 */
#include "source/talmor/identity/linux/LoginViews.h"

#include "platform/uikit/NamedImages.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/uikit/TextMetrics.h"
#include "platform/uikit/URLOpener.h"
#include "source/talmor/identity/LoginTexts.h"

#include <algorithm>
#include <cmath>

namespace bml
{

using UIKit::Point;
using UIKit::Rect;
using UIKit::Size;

namespace
{
// The platform's white space: the tab and the Unicode space separators; with line breaks
// also the line feed to carriage return controls, NEL and the line and paragraph separators.
bool loginBlank(char32_t c, bool lineBreaks)
{
    // The range ends at U+200A, so the zero-width space U+200B does not count as blank.
    const bool space = c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                       c == 0x202F || c == 0x205F || c == 0x3000;
    const bool lineBreak = (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
    // Without lineBreaks a line feed stops the trimming: "a \n" keeps both its space and its line
    // feed.
    return space || (lineBreaks && lineBreak);
}

// The code points of a UTF-8 text with the offset where each begins; a byte that starts no
// valid sequence stands alone as U+FFFD, which is never blank.
std::vector<std::pair<char32_t, size_t>> loginCodePoints(const std::string& text)
{
    std::vector<std::pair<char32_t, size_t>> points;
    size_t at = 0;
    while (at < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        // The lead byte's high bits give the sequence length. 0 marks a byte that cannot lead,
        // such as a stray continuation byte.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x06 ? 2
                              : (lead >> 4) == 0x0E ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        char32_t c = static_cast<char32_t>(length == 1   ? lead
                                           : length == 2 ? (lead & 0x1F)
                                           : length == 3 ? (lead & 0x0F)
                                                         : (lead & 0x07));
        // The length test comes before the loop, so a sequence cut off by the end of the text is
        // never read past that end.
        bool valid = length != 0 && at + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[at + k]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) |
            // 0x29 = 0xE9.
            c = (c << 6) | static_cast<char32_t>(next & 0x3F);
        }
        points.emplace_back(valid ? c : 0xFFFD, at);
        // A bad sequence advances by one byte only, so the bytes after its lead are examined again
        // on their own and the loop still always moves on.
        at += valid ? length : 1;
    }
    return points;
}

} // namespace

// The text without the platform's white space (and, when asked, line breaks) at either end.
std::string loginTrimmed(const std::string& value, bool lineBreaks)
{
    // Blanks such as U+00A0 take several bytes, so trimming goes by code points and cuts by their
    // byte offsets. The result is a slice of the original bytes, which leaves invalid bytes inside
    // the text unchanged.
    const std::vector<std::pair<char32_t, size_t>> points = loginCodePoints(value);
    size_t first = 0;
    while (first < points.size() && loginBlank(points[first].first, lineBreaks))
        ++first;
    size_t last = points.size();
    while (last > first && loginBlank(points[last - 1].first, lineBreaks))
        --last;
    if (first == last)
        return std::string();
    const size_t begin = points[first].second;
    // The slice ends where the first trimmed code point begins, or at the text's end if none was
    // trimmed. For " a " the offsets are 0, 1, 2, and the slice runs from 1 to 2.
    const size_t end = last < points.size() ? points[last].second : value.size();
    return value.substr(begin, end - begin);
}


bool loginDeviceIsPhone()
{
    return UIKit::ScreenPresenter::Default().traits.IsPhone();
}

std::string loginInterfaceFile(const std::string& className)
{
    const UIKit::DeviceTraits& traits = UIKit::ScreenPresenter::Default().traits;
    return traits.supportsPortrait && traits.IsPhone() ? className + "_portrait" : className;
}

void SBaseView::LayoutSubviews()
{
    View::LayoutSubviews();
    // Runs after the base layout, so frames the handler sets are not overwritten by that layout
    // pass.
    if (m_Handler)
        m_Handler();
}

// Returns the width of all subviews in one row and, on the way, resizes labels to their text. The
// row methods read those widths, so this must run before them.
int SHVBox::computeSize()
{
    const auto& subviews = GetSubviews();
    // With no subviews the gap count below would come out as -1 and give a negative width.
    if (subviews.empty())
        return 0;
    int total = 0;
    for (UIKit::View* view : subviews)
    {
        if (auto* label = dynamic_cast<UIKit::Label*>(view))
        {
            Rect frame = label->GetFrame();
            // Rounds to the nearest whole point: 41.6 becomes 42 and 41.4 becomes 41.
            frame.size.width = std::floor(UIKit::TextWidth(label->GetText(), label->GetFontSize()) + 0.5F);
            label->SetFrame(frame);
        }
        total = static_cast<int>(static_cast<float>(total) + view->GetFrame().size.width);
    }
    // Spacing lies only between views: widths 40 and 60 with spacing 5 give 105.
    return total + m_Spacing * static_cast<int>(subviews.size() - 1);
}

void SHVBox::LayoutSubviews()
{
    View::LayoutSubviews();
    // Reset on each pass because setUpRowElements reads it; a box that has grown wide enough goes
    // back to one row.
    m_TwoRowLayout = false;
    m_Size = static_cast<int>(GetFrame().size.width);
    m_ContentSize = computeSize();
    if (m_Size < m_ContentSize)
    {
        m_TwoRowLayout = true;
        setupTwoRowLayout();
        return;
    }
    // Centres the row with integer division: a box of 200 with content of 105 starts at 47.
    // Content exactly as wide as the box also stays in one row.
    setUpRowElements(0, static_cast<int>(GetSubviews().size()),
                     Point{static_cast<float>((m_Size - m_ContentSize) / 2), 0.0F});
}

int SHVBox::calculateElementsInFirstRow()
{
    const auto& subviews = GetSubviews();
    float x = 0.0F;
    for (size_t i = 0; i < subviews.size(); ++i)
    {
        const float width = subviews[i]->GetFrame().size.width;
        // In a box of 100, widths 40, 50 and 30 add up to 40, 90 and 120, so the third view does
        // not fit and the result is 2.
        if (x + width > static_cast<float>(m_Size))
            return static_cast<int>(i);
        x = std::trunc(x + width);
    }
    return static_cast<int>(subviews.size());
}

void SHVBox::setupTwoRowLayout()
{
    const int count = calculateElementsInFirstRow();
    // The first row must be placed first, since the second takes its position from the first
    // view's new frame.
    setupLayoutForFirstRow(count);
    setupLayoutForSecondRow(count);
}

void SHVBox::setupLayoutForFirstRow(int count)
{
    int width = 0;
    for (int i = 0; i < count; ++i)
        width = static_cast<int>(static_cast<float>(width) + GetSubviews()[static_cast<size_t>(i)]->GetFrame().size.width);
    setUpRowElements(0, count, Point{static_cast<float>((m_Size - width) / 2), 0.0F});
}

void SHVBox::setupLayoutForSecondRow(int firstRowCount)
{
    const auto& subviews = GetSubviews();
    if (subviews.empty())
        return;
    // The second row lines up with the left edge of the first view and starts at that view's
    // height: a first view at x 5 and 20 high puts it at (5, 20).
    const Rect first = subviews.front()->GetFrame();
    setUpRowElements(firstRowCount, static_cast<int>(subviews.size()),
                     Point{std::trunc(first.origin.x), first.size.height});
}

void SHVBox::setUpRowElements(int first, int end, Point position)
{
    const float boxHeight = GetFrame().size.height;
    float x = position.x;
    for (int i = first; i < end; ++i)
    {
        UIKit::View* view = GetSubviews()[static_cast<size_t>(i)];
        Rect frame = view->GetFrame();
        frame.origin.x = x;
        // In a single row, views shorter than the box stand on its bottom edge: 20 high in a box
        // of 30 gives y 10. Taller views, and both rows of a two-row layout, use the given y.
        frame.origin.y = m_TwoRowLayout || frame.size.height >= boxHeight ? position.y : boxHeight - frame.size.height;
        view->SetFrame(frame);
        x += frame.size.width + static_cast<float>(m_Spacing);
    }
}

Rect SLabel::textRect(Rect rect) const
{
    const float inset = loginDeviceIsPhone() ? 10.0F : 15.0F;
    // Top and height change by the same amount, so the bottom edge stays: on a phone a rect at y 0
    // and 50 high becomes y 10 and 40 high.
    rect.origin.y += inset;
    rect.size.height -= inset;
    return rect;
}

SLinkLabel::SLinkLabel(const std::string& url) : m_Url(url)
{
    SetBackgroundColor(UIKit::Color::Clear());
    SetUserInteractionEnabled(true);
}

Rect SLinkLabel::underlineRect() const
{
    const Rect bounds = GetBounds();
    return UIKit::MakeRect(0.0F, bounds.size.height + 0.5F + UIKit::FontDescender(GetFontSize()), bounds.size.width, 1.0F);
}

void SLinkLabel::TapBegan(Point)
{
    // Remembered for TapEnded and TapCancelled, which both put this colour back and so rely on
    // this call coming first.
    m_Color = GetTextColor();
    SetTextColor(m_HighlightColor);
}

void SLinkLabel::TapEnded(Point location)
{
    // Restored before the checks, so a release outside the label also ends the highlight. Releases
    // exactly on the edge count as inside, and an empty address opens nothing.
    SetTextColor(m_Color);
    const Size size = GetBounds().size;
    if (m_Url.empty() || location.x < 0.0F || location.y < 0.0F || location.x > size.width || location.y > size.height)
        return;
    UIKit::GetURLOpener()->OpenURL(m_Url);
}

void SLinkLabel::TapCancelled()
{
    SetTextColor(m_Color);
}

SErrorPopup::SErrorPopup() : m_Label(std::make_unique<SLabel>())
{
    const bool phone = loginDeviceIsPhone();
    m_Label->SetTextAlignment(UIKit::TextAlignment::kCenter);
    m_Label->SetNumberOfLines(2);
    m_Label->SetBackgroundColor(UIKit::Color::Clear());
    m_Label->SetTextColor(UIKit::Color::White());
    m_Label->SetOpaque(false);
    m_Label->SetFont(loginfonts::kRegular, phone ? 12.0F : 18.0F);
    // The popup keeps ownership of the label; the view tree gets only a raw pointer.
    AddSubview(m_Label.get());
    SetImageName(SUtils::pathToImage() + "error_popup_one_row");
    m_CapInsets = phone ? Point{40.0F, 20.0F} : Point{60.0F, 30.0F};
}

SErrorPopup::~SErrorPopup()
{
    m_Label.reset();
}

Size SErrorPopup::naturalSize() const
{
    const bool phone = loginDeviceIsPhone();
    const float margin = phone ? 20.0F : 30.0F;
    const Size box = phone ? Size{220.0F, 90.0F} : Size{330.0F, 135.0F};
    // Measured in the box alone: the label's line count does not cap it.
    const Size text = UIKit::MeasureText(m_Label->GetText(), m_Label->GetFontSize(), box.width, box.height);
    // The margin is added once per axis, so it covers both sides together: text of 100 by 15 on a
    // phone gives 120 by 35.
    return Size{text.width + margin, text.height + margin};
}

// Hangs the popup under a rect, with its right edge a little beyond the rect's. The size comes
// from the label's current text, so the text must be set before this call. On a phone, a rect at
// (50, 100) of 200 by 30 with a natural width of 120 gives width 211, x = 8 + 50 + 200 - 211 = 47
// and y = 128.
void SErrorPopup::anchorToRect(Rect rect)
{
    const bool phone = loginDeviceIsPhone();
    const Size natural = naturalSize();
    const float width = std::max(natural.width, phone ? 211.0F : 312.0F);
    float x = std::trunc((phone ? 8.0F : 12.0F) + rect.origin.x + rect.size.width - width);
    float y = std::trunc(rect.origin.y + rect.size.height - 2.0F);
    // A popup wider than the room to its left starts at the edge and reaches further right
    // instead.
    x = std::max(x, 0.0F);
    y = std::max(y, 0.0F);
    SetFrame(UIKit::MakeRect(x, y, std::ceil(width), std::ceil(natural.height)));
    // Called directly so that the label takes the new bounds at once.
    LayoutSubviews();
}

void SErrorPopup::LayoutSubviews()
{
    ImageView::LayoutSubviews();
    m_Label->SetFrame(GetBounds());
}

// The first outlet with the name wins. The pointer refers into outlets, so it holds only while
// that list is unchanged.
const LoginOutlet* LoginLayout::find(const std::string& name) const
{
    for (const LoginOutlet& outlet : outlets)
        if (outlet.name == name)
            return &outlet;
    return nullptr;
}

// m_Layout is looked up with m_File, so the class must declare m_File before m_Layout. If no
// layout is found, the screen is still made but its frame is not set here.
LoginScreen::LoginScreen(const std::string& className)
    : m_Class(className), m_File(loginInterfaceFile(className)), m_Layout(findLoginLayout(m_File))
{
    if (m_Layout != nullptr)
        SetFrame(Rect{{}, m_Layout->size});
}

// A view without an outlet is still added, with the frame it already has. Empty text or font
// entries leave the label's own values alone, and a null parent means the screen itself.
void LoginScreen::place(UIKit::View* view, const std::string& name, UIKit::View* parent)
{
    const LoginOutlet* found = m_Layout != nullptr ? m_Layout->find(name) : nullptr;
    if (found != nullptr)
    {
        view->SetFrame(found->frame);
        auto* label = dynamic_cast<UIKit::Label*>(view);
        if (label != nullptr && !found->text.empty())
            label->SetText(found->text);
        if (label != nullptr && !found->fontName.empty())
            label->SetFont(found->fontName, fontSizeOf(name));
    }
    (parent != nullptr ? parent : this)->AddSubview(view);
}

float LoginScreen::fontSizeOf(const std::string& name) const
{
    const LoginOutlet* found = m_Layout != nullptr ? m_Layout->find(name) : nullptr;
    // An absent outlet or a size of zero falls back to 14.
    return found != nullptr && found->fontSize > 0.0F ? found->fontSize : 14.0F;
}

void LoginScreen::centre()
{
    SUtils::centerFrameInView(*this);
}

void LoginScreen::addTap(std::function<void(UIKit::GestureRecognizer&)> action)
{
    AddGestureRecognizer(std::make_shared<UIKit::GestureRecognizer>(std::move(action)));
}

std::unique_ptr<SProgressView> SProgressView::progressView()
{
    return std::make_unique<SProgressView>();
}

SProgressView::SProgressView() : LoginScreen("SProgressView")
{
    // Needs the frame size that the base constructor took from the layout.
    centre();
    progressImageView = outlet<UIKit::ImageView>("progressImageView");
    std::vector<std::string> dots;
    for (int i = 1; i <= 6; ++i)
        dots.push_back(SUtils::pathToImage() + "dot-" + std::to_string(i));
    progressImageView->SetAnimationImages(dots);
    // Six images in 0.6 s show each for 0.1 s.
    progressImageView->SetAnimationDuration(0.6);
    progressImageView->StartAnimating();
}

} // namespace bml

// The screen presenter's trait, not the information dictionary: the player's dictionary lists
// every orientation while its window is landscape, and the portrait centring would put the
// login views off the middle of that window.
bool SUtils::isPortraitOrientation()
{
    return UIKit::ScreenPresenter::Default().traits.supportsPortrait;
}

void SUtils::centerFrameInView(UIKit::View& view)
{
    const UIKit::DeviceTraits& traits = UIKit::ScreenPresenter::Default().traits;
    const UIKit::Rect frame = view.GetFrame();
    // Rect here is not UIKit::Rect but a flat type with x, y, width and height, hence the copying
    // field by field both ways. The screen size comes from the traits, so the view can be centred
    // before it has a parent.
    const Rect centred = centerFrame(Rect{frame.origin.x, frame.origin.y, frame.size.width, frame.size.height},
                                     traits.screenSize.width, traits.screenSize.height, isPortraitOrientation(),
                                     traits.IsPhone());
    view.SetFrame(UIKit::MakeRect(centred.x, centred.y, centred.width, centred.height));
}
