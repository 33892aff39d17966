/*
 * Keeps one cursor record, built on first use and shared by reference.
 */
#include "Runtime/Graphics/CursorRecord.h"

CursorRecord& GetCursorRecord()
{
    static CursorRecord record;
    return record;
}

void SetDefaultCursor(int32_t textureInstanceID, const Vector2f& hotspot)
{
    CursorRecord& record = GetCursorRecord();
    record.defaultTexture = textureInstanceID;
    record.defaultHotspot = hotspot;
    record.currentTexture = textureInstanceID;
    record.currentHotspot = hotspot;
    // Set even when texture and hotspot are unchanged.
    record.changed = true;
}
