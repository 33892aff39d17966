#pragma once
// Tree (class 193): the component a tree prefab carries when it is placed in a scene. Each
// time its game object's mesh renderer is about to be drawn, it hands the wind at the
// renderer's bounds, turned into the tree's own axes, to the renderer as "_Wind". It
// stores nothing of its own. Main thread.

#include "Runtime/BaseClasses/Component.h"

class Tree : public Zozez::Component
{
    ZZ_OBJECT_CLASS(Tree, Zozez::Component)
public:
    explicit Tree(MemoryLabel label) : Zozez::Component(label) {}
    // The "OnWillRenderObject" handler.
    static void InitializeClass();
    // Receives "OnWillRenderObject" (its capability value).
    uint32_t GetMessageMask() override { return 16; }
    void OnWillRenderObject();

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
