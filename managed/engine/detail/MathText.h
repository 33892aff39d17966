#pragma once
// The fixed texts of the math value types (text patterns and index messages) in one
// table, and the numeric formatting their ToString members use. Any thread.

#include <cstdint>
#include <string>

namespace System
{
struct String;
}

namespace ZozezEngine::detail
{
enum class MathText : uint8_t
{
    Vector2Pattern,
    Vector3Pattern,
    // Shared by Vector4 and Quaternion.
    Vector4Pattern,
    ColorPattern,
    Color32Pattern,
    RectPattern,
    BoundsPattern,
    RayPattern,
    MatrixPattern,
    // Numeric formats the patterns use when the caller gives none.
    VectorNumberFormat,
    ColorNumberFormat,
    RectNumberFormat,
    MatrixNumberFormat,
    Vector2IndexMessage,
    Vector3IndexMessage,
    Vector4IndexMessage,
    MatrixIndexMessage,
    Count,
};

const char* GetMathText(MathText id);

// One number in a managed numeric format: the standard ones (C is not supported) with an
// optional precision ("F2", "E", "G9", "N0", "P1", "R") and simple custom patterns of
// '0', '#', ',' and one '.' ("0.00", "#,##0.#"). Invariant culture; a float keeps 7
// significant digits (9 for "R"). Null or "" is "G". Raises System.FormatException
// (falling back to System.Exception) for anything else.
std::string FormatSingle(float value, const char* format);

// The pattern with "{i}" replaced by values[i]; "{{" and "}}" are literal braces.
std::string FillPattern(const char* pattern, const std::string* values, int count);

// The components formatted with the format (the default numeric format when null) and
// placed into the pattern; a new managed string.
System::String* FormatComponents(MathText pattern, MathText defaultFormat, const float* components, int count,
                                 const char* format);

} // namespace ZozezEngine::detail
