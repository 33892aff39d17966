// The graphics, screen, sprite, text-mesh and value-type side of the managed engine API:
// immediate drawing that must refuse to run without a pass or a material, screen queries and
// requests, the device reset that keeps the matrices, conversions of colours and mip sizes,
// sprite rectangles, and the two equalities of bone weights.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "bindings/engine/GraphicsBindings.h"
#include "managed/engine/Font.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Sprite.h"
#include "platform/runtime/Delegate.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "Runtime/Text/Font.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingGfxDevice.h"

#include <cstring>

namespace GraphicsApiTests
{
// Calls the managed graphics classes and checks the outcome wherever it can be seen: in the log,
// in the native object, in the screen manager or on a recording device. The sprite and font tests
// create the native object with Produce and Reset and then fetch its script wrapper, so that both
// sides can be driven. The font event is static and outlives a test, so the font test sets the
// existing handlers aside and puts them back at its end.
ZZ_MANAGED_NAMESPACE("GraphicsApiTests");

// The handlers are static methods with no object to keep results in, so they share this list. It
// lives as long as the process and has to be cleared before its entries are compared.
std::vector<std::string>& FontCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Static handlers for the font notification.
class FontListener : public System::Object
{
    ZZ_CLASS(FontListener, System::Object);

public:
    static void Rebuilt(ZozezEngine::Font* font)
    {
        // The two texts tell an event raised for a real font from one raised with null, which the
        // test provokes later.
        FontCalls().push_back(font != nullptr ? "event font" : "event null");
    }
    ZZ_METHOD(Rebuilt);
    static void Own() { FontCalls().push_back("own callback"); }
    ZZ_METHOD(Own);
};

using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using Mesh = ZozezEngine::Mesh;
using Sprite = ZozezEngine::Sprite;
using Font = ZozezEngine::Font;
using Texture2D = ZozezEngine::Texture2D;

class GraphicsApiTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the screen manager is initialised, so each test of this
        // fixture can rely on it.
        ManagedApiTest::SetUp();
        InitScreenManager();
    }
};

TEST_F(GraphicsApiTest, ImmediateDrawingRefusesWithoutPassOrMaterial)
{
    LogCapture log;
    // No pass recorded: the mesh argument is not even looked at.
    Graphics::DrawMeshNow(nullptr, Matrix4x4::get_identity());
    EXPECT_TRUE(log.Contains("DrawMesh requires material.SetPass before!")) << log.Text();
    // All the arguments are null, and the missing material is the one that gets reported.
    Graphics::Blit(nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Graphics.Blit: material is null")) << log.Text();
}

TEST_F(GraphicsApiTest, ScreenAnswersAndStoresRequests)
{
    // Reset first, so that requests stored earlier cannot pass for the ones made below. The
    // surface is then reported as upright, 320 wide and 480 high.
    ResetScreenState();
    ReportSurfaceSize(320, 480, kPortrait);
    GetScreenManager().RequestOrientation(kPortrait);
    // No resolutions means an empty array and not null; the length is read straight from it.
    EXPECT_EQ(0, Screen::get_resolutions()->m_Length);
    const Resolution current = Screen::get_currentResolution();
    EXPECT_EQ(60, current.get_refreshRate());

    struct Case
    {
        int32_t width, height, storedWidth, storedHeight;
    };
    // The screen is in portrait, so a request of 1024 x 768 is stored turned, as 768 x 1024. A
    // request of 0 x 0 is stored as it is.
    for (const Case& c : {Case{1024, 768, 768, 1024}, Case{0, 0, 0, 0}})
    {
        Screen::SetResolution(c.width, c.height, true);
        EXPECT_EQ(c.storedWidth, GetScreenState().requestedWidth);
        EXPECT_EQ(c.storedHeight, GetScreenState().requestedHeight);
    }
    Screen::set_sleepTimeout(-1);
    EXPECT_EQ(-1, GetScreenManager().GetSleepTimeout());
    // -1 is stored as given. For -2 the check asks only that the earlier -1 was replaced, not
    // which value took its place.
    Screen::set_sleepTimeout(-2);
    EXPECT_NE(-1, GetScreenManager().GetSleepTimeout());
}

TEST_F(GraphicsApiTest, DeviceResetForPluginsKeepsTheMatrices)
{
    ScopedRecordingGfxDevice recording;
    GfxDevice& device = recording.Device();
    Matrix4x4f world, view, projection;
    // Three different matrices, so that one restored into another's place would be noticed.
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetTranslate(Vector3f(4, 5, 6));
    projection.SetOrtho(0, 10, 0, 20, -1, 1);
    // A new view resets the world matrix: view first.
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
    device.SetProjectionMatrix(projection.GetPtr());
    RestoreGfxStateKeepingMatrices();
    // Sixteen floats are one whole matrix, and they are compared byte for byte: the reset has to
    // give back exactly what was set, without rounding.
    EXPECT_EQ(0, std::memcmp(world.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16));
    EXPECT_EQ(0, std::memcmp(view.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16));
    EXPECT_EQ(0, std::memcmp(projection.GetPtr(), device.GetProjectionMatrix(), sizeof(float) * 16));
}

TEST_F(GraphicsApiTest, ScriptColoursOfTextAndLinesAreRoundedToBytes)
{
    auto* text = Make("Text")->AddComponent<TextMesh>();
    // 1.5 and -0.2 lie outside the range and are cut to 1 and 0 before they become bytes.
    text->set_color(Color(1.5F, -0.2F, 0.5F, 1.0F));
    const Color stored = text->get_color();
    EXPECT_FLOAT_EQ(1.0F, stored.r);
    EXPECT_FLOAT_EQ(0.0F, stored.g);
    EXPECT_FLOAT_EQ(128.0F / 255.0F, stored.b) << "0.5 x 255 + 0.5 = 128";
    EXPECT_FLOAT_EQ(1.0F, stored.a);

    auto* line = Make("Line")->AddComponent<ZozezEngine::LineRenderer>();
    // Worked through: 0.999 x 255 + 0.5 = 255.2 gives 255, 0.2 x 255 + 0.5 = 51.5 gives 51, and
    // 0.001 x 255 + 0.5 = 0.76 gives 0.
    line->SetColors(Color(0.5F, 1.5F, -1.0F, 0.999F), Color(0.2F, 0.0F, 1.0F, 0.001F));
    const LineParameters& parameters = ScriptingObjectToNative<::LineRenderer>(line)->GetParameters();
    EXPECT_EQ(ColorRGBA32(128, 255, 0, 255), parameters.m_StartColor);
    EXPECT_EQ(ColorRGBA32(51, 0, 255, 0), parameters.m_EndColor);

    text->set_text(Text("Hello"));
    EXPECT_EQ("Hello", Managed::ToUtf8(text->get_text()));
}

TEST_F(GraphicsApiTest, SetPixelsOfAMipLevelTakesItsSizeFromTheTexture)
{
    // Level 3 divides each side by 8: 16 becomes 2, and 4 would become 0 but is held at 1. That
    // gives the 2 x 1 block used below.
    Texture2D* texture = Texture2D::New(16, 4);
    const Color red(1, 0, 0, 1);
    auto* colors = Managed::Array<Color>::New(2);
    (*colors)[0] = red;
    (*colors)[1] = red;
    texture->SetPixels(colors, 3); // a 2 x 1 block: exactly two colours
    // Capturing starts after the matching call, so the text found can only come from the short
    // array.
    LogCapture log;
    auto* one = Managed::Array<Color>::New(1);
    (*one)[0] = red;
    texture->SetPixels(one, 3); // too few for the 2 x 1 block
    EXPECT_FALSE(log.Text().empty()) << "the engine refuses a block larger than the colours";
    // Cleared so that the refusal above cannot satisfy the next check. A 4 x 4 texture has sides
    // of 4, 2 and 1 at levels 0 to 2, so level 5 does not exist.
    log.Clear();
    Texture2D* small = Texture2D::New(4, 4);
    small->SetPixels(one, 5); // far past the last level: a 1 x 1 block of a missing level
    EXPECT_TRUE(log.Contains("Invalid mip level")) << log.Text();
    Object::DestroyImmediate(texture);
    Object::DestroyImmediate(small);
}

TEST_F(GraphicsApiTest, SpritesReportTheirRectanglesAndRefuseTightlyPackedTextureRects)
{
    auto* native = static_cast<::Sprite*>(Produce(::Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    native->Reset();
    native->SetRect(Rectf(1, 2, 30, 40));
    native->SetBorder(Vector4f(1, 2, 3, 4));
    auto* sprite = static_cast<Sprite*>(ScriptingWrapperFor(native));
    EXPECT_FLOAT_EQ(30.0F, sprite->get_rect().width);
    // The minimum size is the sum of opposite borders: 1 + 3 = 4 across and 2 + 4 = 6 upwards.
    EXPECT_EQ(Vector2(4, 6), Sprites::DataUtility::GetMinSize(sprite));
    EXPECT_EQ(Vector4(0, 0, 1, 1), Sprites::DataUtility::GetOuterUV(sprite)) << "no texture";
    // Changes the packing settings on the native side; from then on the texture rectangle raises
    // an exception instead of returning a value.
    native->GetRenderDataForWriting().settingsRaw = 1;
    EXPECT_EQ("ZozezEngine.ZozezException: Sprite is not rectangle-packed. TextureRect is invalid.",
              RaisedBy([&] { sprite->get_textureRect(); }));

    auto* renderer = Make("Sprite")->AddComponent<SpriteRenderer>();
    renderer->set_sprite(sprite);
    EXPECT_EQ(sprite, renderer->get_sprite());
    renderer->set_sprite(nullptr);
    EXPECT_EQ(nullptr, renderer->get_sprite());
    Object::DestroyImmediate(sprite);
    // rfind with position 0 answers 0 exactly when the text begins with the given name, so the
    // message after it does not matter.
    EXPECT_EQ(0u,
              RaisedBy([&] { Sprites::DataUtility::GetPadding(sprite); }).rfind("System.NullReferenceException", 0));
}

TEST_F(GraphicsApiTest, BoneWeightsCompareWithToleranceOrExactly)
{
    // The braces set the remaining weights and indices to zero, so a and b differ only in what is
    // set below.
    BoneWeight a{};
    a.set_weight0(0.5F);
    a.set_boneIndex0(3);
    BoneWeight b = a;
    // The difference is small enough for op_Equality but still a different float, so the exact
    // comparison in Equals has to say no.
    b.set_weight0(0.5F + 1e-6F);
    EXPECT_TRUE(BoneWeight::op_Equality(a, b));
    EXPECT_FALSE(a.Equals(Managed::BoxValue(b)));
    EXPECT_TRUE(a.Equals(Managed::BoxValue(a)));
    EXPECT_FALSE(a.Equals(Text("not a weight")));
    // Weights have a tolerance, bone indices do not: a single different index makes the two
    // unequal.
    b.set_boneIndex1(1);
    EXPECT_TRUE(BoneWeight::op_Inequality(a, b));
}

TEST_F(GraphicsApiTest, CombiningSkipsInstancesWhoseMeshIsGone)
{
    // The managed object stays after its mesh is destroyed, so the combine entry holds a pointer
    // that is not null and the engine still has to treat it as missing.
    Mesh* gone = Mesh::New();
    Object::DestroyImmediate(gone);
    Mesh* part = Mesh::New();
    // Elements not assigned keep their zero value: vertex 0 is the origin and the first triangle
    // index is 0, which completes the triangle 0, 1, 2.
    auto* vertices = Managed::Array<Vector3>::New(3);
    (*vertices)[1] = Vector3(1, 0, 0);
    (*vertices)[2] = Vector3(0, 1, 0);
    part->set_vertices(vertices);
    auto* triangles = Managed::Array<int32_t>::New(3);
    (*triangles)[1] = 1;
    (*triangles)[2] = 2;
    part->set_triangles(triangles);
    auto* combine = Managed::Array<CombineInstance>::New(2);
    (*combine)[0].set_mesh(gone);
    (*combine)[1].set_mesh(part);
    (*combine)[1].set_transform(Matrix4x4::get_identity());
    Mesh* target = Mesh::New();
    LogCapture log;
    target->CombineMeshes(combine);
    EXPECT_TRUE(log.Contains("Combine mesh instance 0 is null.")) << log.Text();
    // The three vertices are those of the second instance; the missing first one is reported and
    // skipped without stopping the rest.
    EXPECT_EQ(3, target->get_vertexCount());
    Object::DestroyImmediate(part);
    Object::DestroyImmediate(target);
}

TEST_F(GraphicsApiTest, FontRebuildNotifiesTheEventThenTheFontsOwnCallback)
{
    static Managed::Image* image = Managed::CreateImage("GraphicsApiFonts.dll");
    // The class has to be registered before FindMethod is asked for its methods. Those are found
    // by name and number of parameters, one for Rebuilt and none for Own, and the delegates get no
    // target because both are static.
    Managed::RegisterClass<FontListener>(image);
    auto* handler = Managed::CreateDelegate(Managed::ClassOf<FontTextureRebuiltHandler>(), nullptr,
                                            Managed::FindMethod(Managed::ClassOf<FontListener>(), "Rebuilt", 1, 0));
    auto* own = static_cast<FontTextureRebuildCallback*>(
        Managed::CreateDelegate(Managed::ClassOf<FontTextureRebuildCallback>(), nullptr,
                                Managed::FindMethod(Managed::ClassOf<FontListener>(), "Own", 0, 0)));
    auto* native = static_cast<::Font*>(Produce(::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    native->Reset();
    auto* font = static_cast<ZozezEngine::Font*>(ScriptingWrapperFor(native));
    font->m_FontTextureRebuildCallback = own;
    FontCalls().clear();
    // Handlers other tests left (the interface's font tracker subscribes for the process).
    FontTextureRebuiltHandler* kept = Font::textureRebuilt;
    Font::textureRebuilt = nullptr;

    // Without a handler only the font's own callback runs; then the event comes first.
    Font::InvokeTextureRebuilt_Internal(font);
    Font::add_textureRebuilt(handler);
    // Takes the way from the native font to the managed event, while the call before it entered on
    // the managed side.
    native->InvokeTextureRebuiltCallback(); // the engine's call
    EXPECT_EQ((std::vector<std::string>{"own callback", "event font", "own callback"}), FontCalls());
    FontCalls().clear();
    EXPECT_EQ(0u,
              RaisedBy([] { Font::InvokeTextureRebuilt_Internal(nullptr); }).rfind("System.NullReferenceException", 0));
    // The event has already run when the exception comes: handlers are told first, with null, and
    // only reaching for the font's own callback fails.
    EXPECT_EQ((std::vector<std::string>{"event null"}), FontCalls());
    Font::remove_textureRebuilt(handler);
    EXPECT_EQ(nullptr, Font::textureRebuilt);
    // The delegate type is checked on adding, and a refused delegate leaves the event empty, as
    // the next check shows.
    EXPECT_EQ(0u, RaisedBy([&] { Font::add_textureRebuilt(own); }).rfind("System.InvalidCastException", 0))
        << "a handler of another delegate type";
    EXPECT_EQ(nullptr, Font::textureRebuilt);
    EXPECT_FALSE(font->get_dynamic());
    Object::DestroyImmediate(font);
    // Gives the event back the handlers set aside above; other code in the same process still
    // depends on them.
    Font::textureRebuilt = kept;
}

TEST_F(GraphicsApiTest, GizmoCallsDoNothing)
{
    // Opened before the first call, so a complaint from any of the gizmo calls would end up in the
    // text compared at the end.
    LogCapture log;
    Gizmos::set_color(Color(1, 0, 0, 1));
    Gizmos::set_matrix(Matrix4x4::get_identity());
    Gizmos::DrawLine(Vector3(0, 0, 0), Vector3(1, 1, 1));
    Gizmos::DrawWireSphere(Vector3(0, 0, 0), 2);
    Gizmos::DrawSphere(Vector3(0, 0, 0), 2);
    Gizmos::DrawWireCube(Vector3(0, 0, 0), Vector3(1, 1, 1));
    Gizmos::DrawCube(Vector3(0, 0, 0), Vector3(1, 1, 1));
    Gizmos::DrawIcon(Vector3(0, 0, 0), Text("icon"));
    EXPECT_EQ("", log.Text());
}
} // namespace GraphicsApiTests
