/*
 * Holds the process-wide physics pointer, which is replaced without deleting the old object, and
 * two hook tables handed out by reference to be filled in.
 */
#include "Runtime/Physics/2D/IPhysics2D.h"

namespace
{
IPhysics2D* s_Physics2D = nullptr;
Physics2DLoopSlots s_LoopSlots;
Physics2DServices s_Services;
} // namespace

IPhysics2D* GetIPhysics2D()
{
    return s_Physics2D;
}

void SetIPhysics2D(IPhysics2D* physics)
{
    s_Physics2D = physics;
}

Physics2DLoopSlots& GetPhysics2DLoopSlots()
{
    return s_LoopSlots;
}

Physics2DServices& GetPhysics2DServices()
{
    return s_Services;
}
