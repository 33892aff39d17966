#pragma once
// One rectangle of a texture atlas being packed: a leaf that is free or holds a
// texture, or a node split into two children. Lives for one packing call.

#include <memory>

class TexturePackNode
{
public:
    // Frees both children and clears the used flag, keeping the rectangle.
    void Reset();
    void SetRect(float x, float y, float width, float height);
    // The leaf that now holds a width x height texture (padding kept free after it in x and y),
    // or null. With blockAligned, sibling rectangles start on multiples of 4 pixels.
    TexturePackNode* Insert(int width, int height, int padding, bool blockAligned);

    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;
    bool used = false;
    std::unique_ptr<TexturePackNode> first;
    std::unique_ptr<TexturePackNode> second;
};
