#pragma once
// The engine's cursor record: the default cursor the player settings give at load and
// the current cursor, each a texture instance identifier with its hotspot, and whether
// the cursor changed since the window host last took it. Main thread.

#include "Runtime/Math/Vector2.h"

#include <cstdint>

struct CursorRecord
{
    int32_t defaultTexture = 0;
    Vector2f defaultHotspot{0.0F, 0.0F};
    int32_t currentTexture = 0;
    Vector2f currentHotspot{0.0F, 0.0F};
    bool changed = false;
};

CursorRecord& GetCursorRecord();
// Stores the texture and hotspot as the default and the current cursor and marks the
// cursor as changed.
void SetDefaultCursor(int32_t textureInstanceID, const Vector2f& hotspot);
