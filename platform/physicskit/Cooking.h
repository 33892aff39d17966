#pragma once
// Mesh cooking: turns triangles or a point cloud into the kit's cooked byte format
// on a Stream, from which PhysicsSdk creates triangle and convex meshes. Thread-safe;
// errors go to the given output stream, else to the one InitCooking was handed, else
// to the engine log.

#include "platform/physicskit/ClothDesc.h"
#include "platform/physicskit/KitTypes.h"

namespace PhysicsKit
{

class Allocator;
class OutputStream;
class Stream;

// Opens the cooking library with the kit's allocator and message sink (both may be
// null); false when it cannot be opened. CloseCooking forgets the sink.
bool InitCooking(Allocator* allocator = nullptr, OutputStream* errors = nullptr);
void CloseCooking();
bool IsCookingInitialized();

// False, with nothing usable written, for an empty mesh, indices out of range,
// non-finite points or a stream that refuses the bytes.
bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream, OutputStream* errors = nullptr);
// Computes the convex hull of the points; false when they span no volume.
// A cloth mesh (at most kMaxClothVertices vertices); keeps kClothMeshTearable.
bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream, OutputStream* errors = nullptr);
bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream, OutputStream* errors = nullptr);

} // namespace PhysicsKit
