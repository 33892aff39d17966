#include "managed/engine/MathRegistration.h"

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Color.h"
#include "managed/engine/Color32.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/GradientAlphaKey.h"
#include "managed/engine/GradientColorKey.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Matrix4x4.h"
#include "managed/engine/Plane.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Random.h"
#include "managed/engine/Ray.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"
#include "managed/engine/Vector4.h"

void RegisterMathClasses(Managed::Image* image)
{
    using namespace ZozezEngine;
    Managed::RegisterClass<Vector2>(image);
    Managed::RegisterClass<Vector3>(image);
    Managed::RegisterClass<Vector4>(image);
    Managed::RegisterClass<Quaternion>(image);
    Managed::RegisterClass<Matrix4x4>(image);
    Managed::RegisterClass<Bounds>(image);
    Managed::RegisterClass<Rect>(image);
    Managed::RegisterClass<Ray>(image);
    Managed::RegisterClass<Plane>(image);
    Managed::RegisterClass<Color>(image);
    Managed::RegisterClass<Color32>(image);
    Managed::RegisterClass<LayerMask>(image);
    Managed::RegisterClass<ZozezEngine::AnimationCurve>(image);
    Managed::RegisterClass<ZozezEngine::Gradient>(image);
    Managed::RegisterClass<GradientColorKey>(image);
    Managed::RegisterClass<GradientAlphaKey>(image);
    Managed::RegisterClass<Mathf>(image);
    Managed::RegisterClass<ZozezEngine::Random>(image);
}
