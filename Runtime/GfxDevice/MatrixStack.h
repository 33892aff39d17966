#pragma once
// A fixed-depth stack of matrices for the immediate-mode drawing interface: Push saves
// the current matrix, Pop brings it back. At most 15 pushes are outstanding. One thread.

#include "Runtime/Math/Matrix4x4.h"

class MatrixStack
{
public:
    static constexpr int kMaxDepth = 16;

    MatrixStack() { Reset(); }
    // Depth 1 with the identity.
    void Reset();
    // Stores m as the current matrix's saved copy; logs "Matrix stack full depth reached" when full.
    void Push(const Matrix4x4f& m);
    // Logs "Matrix stack empty" when nothing was pushed.
    void Pop();
    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kMaxDepth];
    int m_Depth = 1;
};
