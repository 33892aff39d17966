#pragma once
// ChildGrid: arranges the visible children of its object (active, with an enabled renderer
// in their hierarchy) on a grid: rightwards, leftwards, or centred row by row with the
// first row on top; with balanceRows a small set is split over two rows of equal length.
// Main thread.

#include "managed/engine/MonoBehaviour.h"

class ChildGrid : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ChildGrid, ZozezEngine::MonoBehaviour);

public:
    static constexpr int32_t kRightwards = 0;
    static constexpr int32_t kLeftwards = 1;
    static constexpr int32_t kCentred = 2;

    ZZ_FIELD(int32_t, arrangement);
    ZZ_FIELD(float, cellWidth);
    ZZ_FIELD(float, cellHeight);
    ZZ_FIELD(int32_t, columns);
    ZZ_FIELD(bool, balanceRows);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    int32_t CountVisible();
    ZZ_METHOD(CountVisible);
    int32_t get_Columns();
    ZZ_METHOD(get_Columns);
    int32_t get_Rows();
    ZZ_METHOD(get_Rows);
    int32_t ItemsInRow(int32_t row);
    ZZ_METHOD(ItemsInRow);
    int32_t ColumnOf(int32_t index);
    ZZ_METHOD(ColumnOf);
    void Layout();
    ZZ_METHOD(Layout);
    // For screens that changed the children.
    void Rearrange() { Layout(); }
    ZZ_METHOD(Rearrange);

    void Start() { Layout(); }
    ZZ_METHOD(Start);

    // The object is active and it or a descendant has an enabled renderer.
    static bool HasVisibleRenderer(ZozezEngine::GameObject* object);
};
