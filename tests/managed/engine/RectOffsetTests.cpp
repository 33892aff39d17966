// RectOffset over its native record through the engine's internal calls, the gradient's
// native half made and freed by the engine, and the gradient key value types as the
// runtime's metadata sees them.

#include "managed/engine/Event.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/GradientAlphaKey.h"
#include "managed/engine/GradientColorKey.h"
#include "managed/engine/RectOffset.h"
#include "tests/managed/engine/MathTestSupport.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"

#include <cstddef>
#include <functional>

namespace
{
using namespace MathTests;

class RectOffsetTest : public MathTest
{
};

TEST_F(RectOffsetTest, SidesLiveInTheNativeRecord)
{
    ZozezEngine::RectOffset* empty = ZozezEngine::RectOffset::New();
    ASSERT_NE(empty->GetNative(), nullptr);
    EXPECT_EQ(*empty->GetNative(), (::RectOffset{}));

    ZozezEngine::RectOffset* offset = ZozezEngine::RectOffset::New(2, 3, 4, 5);
    EXPECT_EQ(*offset->GetNative(), (::RectOffset{2, 3, 4, 5}));
    EXPECT_EQ(offset->get_horizontal(), 5);
    EXPECT_EQ(offset->get_vertical(), 9);
    offset->set_top(-1);
    EXPECT_EQ(offset->GetNative()->m_Top, -1);
    EXPECT_EQ(offset->get_vertical(), 4);
    EXPECT_EQ(Managed::ToUtf8(offset->ToString()), "RectOffset (l:2 r:3 t:-1 b:5)");
}

// A new offset made after a finalized one starts with every side 0, whatever record serves it.
TEST_F(RectOffsetTest, ANewOffsetAfterAFinalizedOneStartsEmpty)
{
    ZozezEngine::RectOffset* old = ZozezEngine::RectOffset::New(6, 7, 8, 9);
    ZozezEngine::RectOffset::ZzFinalize(old);
    ZozezEngine::RectOffset* fresh = ZozezEngine::RectOffset::New();
    EXPECT_EQ(*fresh->GetNative(), (::RectOffset{}));
    ZozezEngine::RectOffset* other = ZozezEngine::RectOffset::New(1, 2, 3, 4);
    EXPECT_NE(other->GetNative(), fresh->GetNative());
    EXPECT_EQ(*fresh->GetNative(), (::RectOffset{}));
    EXPECT_EQ(*other->GetNative(), (::RectOffset{1, 2, 3, 4}));
}

// Records are handed out from blocks and taken back on finalization: across several blocks,
// with every other offset finalized and made again, no two live offsets share a record.
TEST_F(RectOffsetTest, LiveOffsetsNeverShareARecord)
{
    constexpr int kCount = 700;
    ZozezEngine::RectOffset* offsets[kCount]; // on the stack, so the collector sees them
    for (int i = 0; i < kCount; ++i)
        offsets[i] = ZozezEngine::RectOffset::New(i, i + 1, i + 2, i + 3);
    for (int i = 0; i < kCount; i += 2)
        ZozezEngine::RectOffset::ZzFinalize(offsets[i]);
    for (int i = 0; i < kCount; i += 2)
        offsets[i] = ZozezEngine::RectOffset::New(-i, 0, 0, 0);
    for (int i = 0; i < kCount; ++i)
    {
        SCOPED_TRACE(i);
        const ::RectOffset expected = i % 2 == 0 ? ::RectOffset{-i, 0, 0, 0} : ::RectOffset{i, i + 1, i + 2, i + 3};
        ASSERT_EQ(*offsets[i]->GetNative(), expected);
    }
}

TEST_F(RectOffsetTest, RemoveShrinksEachSideWithoutClamping)
{
    ZozezEngine::RectOffset* offset = ZozezEngine::RectOffset::New(2, 3, 4, 5);
    const ZozezEngine::Rect shrunk = offset->Remove(ZozezEngine::Rect(10.0F, 10.0F, 4.0F, 4.0F));
    EXPECT_EQ(shrunk.x, 12.0F);
    EXPECT_EQ(shrunk.y, 14.0F);
    EXPECT_EQ(shrunk.width, -1.0F);
    EXPECT_EQ(shrunk.height, -5.0F);
}

TEST_F(RectOffsetTest, AViewOfAStyleRecordIsNotFreedAndAnEmptyHandleRaises)
{
    // A record owned elsewhere (inside a style): the view reads and writes it in place.
    ::RectOffset record{7, 8, 9, 10};
    ZozezEngine::RectOffset* view = Managed::New<ZozezEngine::RectOffset>();
    System::Object* style = Managed::New<ZozezEngine::GUIStyle>();
    view->CtorView(style, &record);
    view->set_left(1);
    EXPECT_EQ(record.m_Left, 1);
    ZozezEngine::RectOffset::ZzFinalize(view);
    EXPECT_EQ(view->m_Ptr, static_cast<void*>(&record));

    ZozezEngine::RectOffset* owned = ZozezEngine::RectOffset::New(1, 1, 1, 1);
    ZozezEngine::RectOffset::ZzFinalize(owned);
    EXPECT_EQ(owned->m_Ptr, nullptr);
    // Cleanup twice does nothing more.
    owned->Cleanup();

    ZozezEngine::Rect rect;
    const std::function<void()> calls[] = {
        [&] { owned->get_left(); },
        [&] { owned->set_bottom(3); },
        [&] { owned->get_horizontal(); },
        [&] { owned->Remove(rect); },
        [&] { ZozezEngine::RectOffset::INTERNAL_CALL_Remove(nullptr, &rect); },
    };
    for (const auto& call : calls)
    {
        const Raised raised = RaisedBy(call);
        EXPECT_EQ(raised.className, "System.NullReferenceException");
        EXPECT_EQ(raised.message, "GetRef");
    }
}

TEST_F(RectOffsetTest, GradientNativeHalfIsMadeAndFreedByTheEngine)
{
    // A script reaches the engine by name, as the managed wrapper does.
    using Fn = void (*)(System::Object*);
    auto init = reinterpret_cast<Fn>(Managed::ResolveInternalCall("ZozezEngine.Gradient::Init()"));
    auto cleanup = reinterpret_cast<Fn>(Managed::ResolveInternalCall("ZozezEngine.Gradient::Cleanup()"));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(cleanup, nullptr);

    ZozezEngine::Gradient* gradient = Managed::New<ZozezEngine::Gradient>();
    ASSERT_EQ(gradient->m_Ptr, nullptr);
    init(gradient);
    ASSERT_NE(gradient->GetNative(), nullptr);
    const ::Gradient defaults;
    EXPECT_EQ(gradient->GetNative()->m_NumColorKeys, defaults.m_NumColorKeys);
    EXPECT_EQ(gradient->GetNative()->m_ColorTimes[1], 65535);
    cleanup(gradient);
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    // Freeing a gradient that holds none does nothing.
    cleanup(gradient);
    EXPECT_EQ(gradient->m_Ptr, nullptr);

    // The managed constructor and finaliser go through the same calls.
    ZozezEngine::Gradient* constructed = Managed::New<ZozezEngine::Gradient>();
    constructed->Ctor();
    ASSERT_NE(constructed->GetNative(), nullptr);
    ZozezEngine::Gradient::ZzFinalize(constructed);
    EXPECT_EQ(constructed->m_Ptr, nullptr);
}

TEST_F(RectOffsetTest, GradientKeysAreValueTypesInTheEngineImage)
{
    Managed::Image* image = RegisterZozezEngineAssembly();
    for (const char* name : {"GradientColorKey", "GradientAlphaKey"})
    {
        SCOPED_TRACE(name);
        Managed::Class* klass = Managed::FindClass(image, "ZozezEngine", name);
        ASSERT_NE(klass, nullptr);
        EXPECT_TRUE(klass->IsValueType());
    }
    const auto& colorKey = Managed::GetFields(Managed::ClassOf<ZozezEngine::GradientColorKey>());
    ASSERT_EQ(colorKey.size(), 2U);
    EXPECT_EQ(colorKey[0]->m_Name, "color");
    EXPECT_EQ(colorKey[1]->m_Name, "time");
    EXPECT_EQ(colorKey[1]->m_Offset, static_cast<int32_t>(sizeof(ColorRGBAf)));
    const auto& alphaKey = Managed::GetFields(Managed::ClassOf<ZozezEngine::GradientAlphaKey>());
    ASSERT_EQ(alphaKey.size(), 2U);
    EXPECT_EQ(alphaKey[0]->m_Name, "alpha");
    EXPECT_EQ(alphaKey[1]->m_Offset, static_cast<int32_t>(sizeof(float)));

    ZozezEngine::GradientColorKey key;
    key.Ctor(ZozezEngine::Color(1.0F, 0.5F, 0.0F, 1.0F), 0.25F);
    EXPECT_EQ(key.color.g, 0.5F);
    EXPECT_EQ(key.time, 0.25F);
}
} // namespace
