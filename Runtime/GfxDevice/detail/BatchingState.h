#pragma once
// The shared static-batching index buffer, freed when a device is destroyed.

void FreeStaticBatchIndexBuffer();
