// Internal calls of ZozezEngine.Camera: projection settings, the viewport, the conversions
// between world, viewport and screen space, and the scene's cameras. Structures pass by
// address with the layouts of Runtime/Math. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/RenderTexture.h"

#include <vector>

namespace
{

constexpr const char* kCameraArrayTooSmall = "Passed in array to fill with cameras is to small to hold the number of "
                                            "cameras. Use Camera.allCamerasCount to get the needed size.";

// Fills the caller's array from index 0, the slots after the cameras set to null; returns the
// number of cameras. An array shorter than that is refused before anything is written.
int32_t Camera_CUSTOM_GetAllCameras(ScriptingArrayPtr cameras)
{
    ScriptingNullCheck(cameras);
    const int32_t capacity = scripting_array_length(cameras);
    const int32_t count = Camera::GetAllCamerasCount();
    if (capacity < count)
        RaiseArgumentException("%s", kCameraArrayTooSmall);
    // Called every frame by the mouse events: the buffer is kept and only ever grows.
    static std::vector<Camera*> found;
    if (found.size() < static_cast<size_t>(capacity))
        found.resize(static_cast<size_t>(capacity));
    Camera::GetAllCameras(found.data(), capacity);
    for (int32_t i = 0; i < capacity; ++i)
        scripting_array_set_ref(cameras, i, ScriptingWrapperFor(found[static_cast<size_t>(i)]));
    return count;
}
} // namespace

#include "bindings/engine/CameraCalls.inc"
