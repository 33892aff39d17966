#include "foundation/Allocator/MemoryLabels.h"

namespace
{
const char* const kMemoryLabelNames[] = {
#define ZZ_MEMORY_LABEL_NAME(name) #name,
    ZZ_MEMORY_LABELS(ZZ_MEMORY_LABEL_NAME)
#undef ZZ_MEMORY_LABEL_NAME
};
static_assert(sizeof(kMemoryLabelNames) / sizeof(kMemoryLabelNames[0]) == kMemLabelCount);
} // namespace

const char* GetMemoryLabelName(MemoryLabel label)
{
    if (label >= 0 && label < kMemLabelCount)
        return kMemoryLabelNames[label];
    return "Custom";
}
