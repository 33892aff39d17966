#pragma once
// Text measurement of the headless view layer. Nothing is rasterised, so text has a
// fixed metric: every character (UTF-8 code point) advances half the point size, a line
// is 1.25 times the point size high, and the descender is a fifth of the point size below
// the baseline. Wrapping breaks at blanks, or inside a word longer than the line. Any thread.

#include "platform/uikit/Geometry.h"

#include <string>

namespace UIKit
{

// Advance of one line of text, without wrapping.
float TextWidth(const std::string& text, float pointSize);
float LineHeight(float pointSize);
// Negative, as fonts report it.
float FontDescender(float pointSize);
// The size of the text wrapped at words within maxWidth, cut at maxLines (0: any) and at
// maxHeight; width is the widest line. An empty text measures 0 x 0.
Size MeasureText(const std::string& text, float pointSize, float maxWidth, float maxHeight = 1.0e9F,
                 int maxLines = 0);

} // namespace UIKit
