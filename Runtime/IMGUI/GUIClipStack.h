#pragma once
// The GUI clip stack and GUI matrix: each clip (the whole screen, a window's content) has
// its own origin and visible extent. The stack maps the event's absolute mouse position into
// the innermost clip's local coordinates, tells whether the mouse is inside it, and on
// repaint events points the device's projection at the clip and sets the clip mask matrix.
// Main thread only.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

struct InputEvent;

struct GUIClip
{
    Rectf physicalRect;
    Rectf screenRect;
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

struct GUIClipStack
{
    std::vector<GUIClip> clips;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Matrix4x4f inverseMatrix = Matrix4x4f::identity;
    Vector2f absoluteMousePosition;
    Vector2f absoluteLastMousePosition;
    Rectf visibleRect;
    int32_t mouseInsideClip = 0;

    // Empties the stack, resets the matrix and pushes the outermost clip.
    void BeginOnGUI(InputEvent& event);
    // Reports unbalanced pushes, pops the outermost clip and gives the event back its
    // screen-space mouse values.
    void EndOnGUI(InputEvent& event);
    void EndThroughException() { clips.clear(); }
    void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(InputEvent& event);
    // Keeps the current matrix (and logs) when m cannot be inverted.
    void SetMatrix(InputEvent& event, const Matrix4x4f& m);
    Vector2f AbsoluteToLocal(const Vector2f& point) const;
    void CalculateMouseValues(InputEvent& event);
    void Apply(InputEvent& event, const GUIClip& clip);
    const GUIClip* GetTopClip() const { return clips.empty() ? nullptr : &clips.back(); }

private:
    Vector2f InverseMap(const Vector2f& point) const;
};

// The device projection of an orthographic rectangle times matrix (identity view and world).
void SetClipProjection(float left, float right, float bottom, float top, const Matrix4x4f& matrix);
// The clip-mask texture matrix for a rectangle in drawing coordinates; an empty rectangle
// masks everything.
void SetGUIClipRect(const Rectf& rect);
// The matrix SetGUIClipRect writes (exposed for checks); false for an empty rectangle, whose
// matrix maps every point onto the transparent border of the mask.
bool CalculateGUIClipMatrix(const Rectf& rect, Matrix4x4f& out);

// A point through matrix with the projective divide; (0, 0) when w is not above 1e-7.
Vector2f GUIProjectPoint(const Matrix4x4f& matrix, float x, float y);
