#pragma once
// Value arrays: the animator's typed sections of animated values and parameters, their
// layout constants and selection masks, and the copies and blends of the evaluation.
// Records come from the caller's allocator; the operations allocate nothing. An array
// belongs to one animator and is used by the thread evaluating it.

#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/MotiveAllocator.h"

#include <cstdint>

namespace motive
{
// Value type codes of ValueConstant::m_Type.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
};

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
void FillValueArrayConstant(ValueArrayConstant& constant, uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                           memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// Position of the first record with the identifier; -1 for none, a null or an empty constant.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// A mask of the int, float, position, quaternion and scale values of a constant, all clear.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
void SetValueArrayMask(ValueArrayMask& mask, uint8_t flag);
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void OrValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void InvertValueArrayMask(ValueArrayMask& mask);

// Sections sized from the constant (bools and triggers together) with the default values.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
void CopyValueArray(const ValueArray& source, ValueArray& destination);
void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
// map is indexed by destination records; records whose types differ are skipped.
void CopyValuesByMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                     const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
// map is indexed by source records.
void CopyValuesByMapFromSource(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                               const ValueArrayConstant& destinationConstant, ValueArray& destination,
                               const int32_t* map);

// The weighted blend of count inputs; defaults (optional) fill a weight sum below 1.
void BlendValueArrays(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                      const float* weights, uint32_t count, const ValueArrayMask& mask);
// One layer into the output: additive when additive is 1, else override. Elements whose
// notWritten flag is set start from the default; the flag is cleared once written.
void BlendValueArrayLayer(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask,
                          float weight, uint32_t additive, ValueArray& output, ValueArrayMask& notWritten);
void SubtractReferenceValues(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
// values += weight x (first - second).
void AddWeightedDifference(const ValueArray& first, const ValueArray& second, ValueArray& values, float weight,
                           const ValueArrayMask& mask);
} // namespace motive
