#pragma once
// Setting the device viewport from a rectangle in pixels (rounded to whole pixels, flipped
// for devices addressed top-down). Main thread.

struct Rectf;

void SetViewportFromRect(const Rectf& rect);
