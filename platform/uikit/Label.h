#pragma once
// A view showing a text in one font and colour, measured with the headless text metric.
// Main thread only.

#include "platform/uikit/Color.h"
#include "platform/uikit/View.h"

#include <string>

namespace UIKit
{

enum class TextAlignment
{
    kLeft,
    kCenter,
    kRight,
};

class Label : public View
{
public:
    explicit Label(Rect frame = {}) : View(frame) { SetUserInteractionEnabled(false); }

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    const std::string& GetFontName() const { return m_FontName; }
    float GetFontSize() const { return m_FontSize; }
    void SetFont(const std::string& name, float pointSize);
    // Keeps the point size (as a family change on a label loaded from an interface file).
    void SetFontName(const std::string& name) { m_FontName = name; }
    Color GetTextColor() const { return m_TextColor; }
    void SetTextColor(Color color) { m_TextColor = color; }
    TextAlignment GetTextAlignment() const { return m_Alignment; }
    void SetTextAlignment(TextAlignment alignment) { m_Alignment = alignment; }
    // 0: any number of lines.
    int GetNumberOfLines() const { return m_Lines; }
    void SetNumberOfLines(int lines) { m_Lines = lines; }
    bool AdjustsFontSizeToFitWidth() const { return m_Adjusts; }
    void SetAdjustsFontSizeToFitWidth(bool adjusts) { m_Adjusts = adjusts; }

    // The text's size within the given box.
    Size SizeThatFits(Size box) const;
    // Resizes to the text on one line (origin kept).
    void SizeToFit();

private:
    std::string m_Text;
    std::string m_FontName = "Helvetica";
    float m_FontSize = 17.0F;
    Color m_TextColor = Color::Black();
    TextAlignment m_Alignment = TextAlignment::kLeft;
    int m_Lines = 1;
    bool m_Adjusts = false;
};

} // namespace UIKit
