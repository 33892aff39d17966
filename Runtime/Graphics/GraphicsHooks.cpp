/*
 * Holds the one hook table, which callers fill and read by reference.
 */
#include "Runtime/Graphics/GraphicsHooks.h"

namespace
{
GraphicsHooks s_GraphicsHooks;
} // namespace

GraphicsHooks& GetGraphicsHooks()
{
    return s_GraphicsHooks;
}
