#pragma once
// Setting the device viewport from a rectangle in pixels (rounded to whole pixels, flipped
// for devices addressed top-down). Main thread.

struct Rectf;
struct RectInt;

void SetViewportFromRect(const Rectf& rect);
// Converts a pixel rectangle's y to the device's vertical direction when drawing to the screen
// (no change for devices addressed bottom-up, or while a render texture is active).
void FlipRectForScreen(RectInt& rect);
