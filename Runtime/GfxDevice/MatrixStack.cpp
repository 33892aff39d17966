/*
 * Keeps the depth between 1 and 16: a push at 16 or a pop at 1 logs an error and leaves the stack
 * unchanged.
 */
#include "Runtime/GfxDevice/MatrixStack.h"

#include "foundation/Logging/LogAssert.h"

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& m)
{
    if (m_Depth >= kMaxDepth)
    {
        ZZ_LOG_ERROR("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth - 1] = m;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ZZ_LOG_ERROR("Matrix stack empty");
        return;
    }
    --m_Depth;
}
