#pragma once
// Operations on a joint. Main thread only.

#include "platform/box2d/Box2DTypes.h"

namespace Box2D
{
Body* JointGetBodyA(Joint* joint);
Body* JointGetBodyB(Joint* joint);
void* JointGetUserData(const Joint* joint);
// The joint's description as the library holds it: type, bodies, anchors, and the
// members of its type (rope joints read back as Rope; springs give their stiffness as a
// frequency again only approximately, so frequencyHz and dampingRatio are not read back).
JointDef JointGetDef(const Joint* joint);
// Revolute and prismatic joints; 0 for the others.
float JointGetReferenceAngle(const Joint* joint);
// Revolute: the angle of body B relative to body A minus the reference angle; 0 otherwise.
float JointGetAngle(const Joint* joint);
// Prismatic: the translation along the axis; 0 otherwise.
float JointGetTranslation(const Joint* joint);
} // namespace Box2D
