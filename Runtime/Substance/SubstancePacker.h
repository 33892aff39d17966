#pragma once
// Linking procedural materials: the graphs of a list of materials are linked together so
// that they share one linked binary and one runtime handle (a reference-counted
// SubstanceHandleRecord). One pack at a time (the queue's worker, or the main thread
// under the substance input mutex).

#include <cstdint>
#include <vector>

class ProceduralMaterial;
namespace substance
{
struct RuntimeHandle;
}

struct SubstanceHandleRecord
{
    const uint8_t* linkedData = nullptr;
    substance::RuntimeHandle* handle = nullptr;
    int32_t referenceCount = 0;
    std::vector<uint8_t> privateCopy; // the binary when the package does not own it
};

void PackSubstances(const std::vector<ProceduralMaterial*>& materials);
// Drops one material's reference; the last one releases the runtime handle and the record.
void ReleaseSubstanceHandleRecord(SubstanceHandleRecord* record);
