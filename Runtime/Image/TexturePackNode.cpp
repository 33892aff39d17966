/*
 * Places rectangles in an atlas by splitting free space into a binary tree: an insert searches
 * depth first for a free leaf that is large enough, cuts it until it fits closely and marks it
 * used. Returned leaves belong to the tree, so Reset on an ancestor leaves pointers to them
 * dangling.
 */
#include "Runtime/Image/TexturePackNode.h"

namespace
{
int RoundUpToMultipleOf4(int v)
{
    return (v + 3) & ~3;
}
} // namespace

void TexturePackNode::Reset()
{
    first.reset();
    second.reset();
    used = false;
}

void TexturePackNode::SetRect(float inX, float inY, float inWidth, float inHeight)
{
    x = inX;
    y = inY;
    width = inWidth;
    height = inHeight;
}

TexturePackNode* TexturePackNode::Insert(int w, int h, int padding, bool blockAligned)
{
    // Both children are created together, so a non-null first implies a second.
    if (first)
    {
        if (TexturePackNode* leaf = first->Insert(w, h, padding, blockAligned))
            return leaf;
        return second->Insert(w, h, padding, blockAligned);
    }
    // A 100x50 texture with padding 2 in a free 256x256 node splits it to 256x52, then to 102x52.
    // There both leftovers are 2, within twice the padding, and the leaf is taken.
    const float pad = float(padding);
    if (used || !(width - pad + 0.5F >= float(w) && height - pad + 0.5F >= float(h)))
        return nullptr;
    const float dw = width - float(w);
    const float dh = height - float(h);
    if ((dw <= 2.0F * pad && dh <= 2.0F * pad) || (blockAligned && dw < 4.0F && dh < 4.0F))
    {
        used = true;
        return this;
    }
    first = std::make_unique<TexturePackNode>();
    second = std::make_unique<TexturePackNode>();
    // Cutting across the larger leftover keeps the bigger remaining piece whole.
    if (dw > dh)
    {
        int o = int(float(w) + pad);
        // Only the second child's start is rounded: a width of 10 without padding puts it at 12,
        // and columns 10 and 11 stay unused.
        if (blockAligned)
            o = RoundUpToMultipleOf4(o);
        first->SetRect(x, y, float(w) + pad, height);
        second->SetRect(x + float(o), y, width - float(o), height);
    }
    else
    {
        int o = int(float(h) + pad);
        if (blockAligned)
            o = RoundUpToMultipleOf4(o);
        first->SetRect(x, y, width, float(h) + pad);
        second->SetRect(x, y + float(o), width, height - float(o));
    }
    return first->Insert(w, h, padding, blockAligned);
}
