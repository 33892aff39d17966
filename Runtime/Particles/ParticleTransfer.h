#pragma once
// The stored forms of the particle modules. Include from .cpp files of this library only.
//
//   "MinMaxCurve":    "m_State" int, "m_Scalar" float, "m_MinScalar" float,
//                     "m_MaxCurve", "m_MinCurve" AnimationCurve
//   "MinMaxGradient": "m_State" int, "m_MaxColor", "m_MinColor" unsigned int (packed RGBA),
//                     "m_MaxGradient", "m_MinGradient" GradientNEW
//   "EmissionModule": "m_Enabled" bool (aligned), "m_Rate", "m_Bursts" vector of
//                     "ParticleBurst" ("time" float, "count" int)
//   "ShapeModule":    "m_Enabled" bool (aligned), "m_Type" int, "m_Radius", "m_Angle" float,
//                     "m_BoxSize" Vector3f, "m_RandomDirection" bool (aligned)
//   "ColorModule":    "m_Enabled" bool (aligned), "m_Gradient" MinMaxGradient
//   "SizeModule":     "m_Enabled" bool (aligned), "m_Curve" MinMaxCurve

#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/Math/AnimationCurveTransfer.h"
#include "Runtime/Math/GradientTransfer.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace particle_transfer
{
template <class TransferFunction>
void TransferPackedColor(TransferFunction& transfer, ColorRGBA32& color, const char* name)
{
    uint32_t rgba = color.GetUInt32();
    transfer.Transfer(rgba, name);
    color = ColorRGBA32::FromUInt32(rgba);
}

template <class TransferFunction> void TransferState(TransferFunction& transfer, MinMaxState& state)
{
    int32_t value = int32_t(state);
    transfer.Transfer(value, "m_State");
    // Unknown states from data read as a constant.
    state = value >= 0 && value <= 3 ? MinMaxState(value) : MinMaxState::kScalar;
}
} // namespace particle_transfer

template <class TransferFunction> void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    particle_transfer::TransferState(transfer, state);
    transfer.Transfer(scalar, "m_Scalar");
    transfer.Transfer(minScalar, "m_MinScalar");
    transfer.Transfer(maxCurve, "m_MaxCurve");
    transfer.Transfer(minCurve, "m_MinCurve");
}

template <class TransferFunction> void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    particle_transfer::TransferState(transfer, state);
    particle_transfer::TransferPackedColor(transfer, maxColor, "m_MaxColor");
    particle_transfer::TransferPackedColor(transfer, minColor, "m_MinColor");
    transfer.Transfer(maxGradient, "m_MaxGradient");
    transfer.Transfer(minGradient, "m_MinGradient");
    if constexpr (TransferFunction::kIsReading)
        Compile();
}

template <class TransferFunction> void ParticleBurst::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(count, "count");
}

template <class TransferFunction> void EmissionModule::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(enabled, "m_Enabled");
    transfer.Align();
    transfer.Transfer(rate, "m_Rate");
    transfer.Transfer(bursts, "m_Bursts");
}

template <class TransferFunction> void ShapeModule::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(enabled, "m_Enabled");
    transfer.Align();
    int32_t shape = int32_t(type);
    transfer.Transfer(shape, "m_Type");
    type = shape >= 0 && shape <= 3 ? ParticleShape(shape) : ParticleShape::kCone;
    transfer.Transfer(radius, "m_Radius");
    transfer.Transfer(angle, "m_Angle");
    TransferMathField(transfer, boxSize, "m_BoxSize", 0);
    transfer.Transfer(randomDirection, "m_RandomDirection");
    transfer.Align();
}

template <class TransferFunction> void ColorModule::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(enabled, "m_Enabled");
    transfer.Align();
    transfer.Transfer(gradient, "m_Gradient");
}

template <class TransferFunction> void SizeModule::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(enabled, "m_Enabled");
    transfer.Align();
    transfer.Transfer(curve, "m_Curve");
}
