#pragma once
// Rich-text markup: finds the tags of a UTF-16 text (b, i, color, size, material,
// quad), one TextFormatChange per tag, and checks that they nest. The tag characters
// stay in the text; layout skips them by position and length. Markup of any shape is
// accepted: what does not nest makes the whole text plain. Any thread; no state.

#include "Runtime/Math/Color.h"

#include <cstdint>
#include <string>
#include <vector>

enum TextFormatFlags : int32_t
{
    kFormatBold = 1 << 0,
    kFormatItalic = 1 << 1,
    kFormatColor = 1 << 2,
    kFormatSize = 1 << 3,
    kFormatMaterial = 1 << 4,
    kFormatQuad = 1 << 5,
    kFormatClosing = 1 << 15,
};

struct TextFormatChange
{
    int32_t start = 0;   // index of the tag's '<'
    int32_t length = 0;  // code units from '<' through '>'
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;
    int32_t material = 0;
    float x = 0.0F;      // texture rectangle of an image quad; width and height give its aspect
    float y = 0.0F;
    float width = 1.0F;
    float height = 1.0F;
    int32_t flags = 0;
};

// Tag kinds: the position in the name table.
enum RichTextTag : int
{
    kTagBold = 0,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kRichTextTagCount
};

// Fills the changes in text order, or leaves them empty when the markup does not nest.
void ParseRichText(const uint16_t* text, int32_t length, std::vector<TextFormatChange>& changes);

// The steps, exposed for their own tests. Positions are in code units.
// A tag at `position` ('<'): its kind, moving position onto the unit after the name; else -1.
int MatchTag(const uint16_t* text, int32_t length, int32_t& position, bool& closing);
// An attribute name followed by '=' at `position`: its kind, position on the '='; else -1.
int MatchAttribute(const uint16_t* text, int32_t length, int32_t& position);
// The value after '=' (each unit narrowed to its low byte), quotes of 3+ character values removed.
std::string ParseTagValue(const uint16_t* text, int32_t length, int32_t& position, bool stopAtSpace);
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name; white otherwise.
ColorRGBA32 ParseColor(const std::string& value);
void ParseQuadAttributes(const uint16_t* text, int32_t length, int32_t& position, TextFormatChange& change);
bool ValidateFormatChanges(const std::vector<TextFormatChange>& changes);
