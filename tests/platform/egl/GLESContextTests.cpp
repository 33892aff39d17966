// Surfaceless OpenGL ES contexts on Mesa: creation, rendering read back through a
// drawable layer, switching and restoring, object sharing and misuse.
#include "platform/egl/GLESApi.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/GLESDisplay.h"
#include "platform/egl/GLESLayer.h"
#include "platform/uikit/View.h"

#include "tests/support/LogCapture.h"
#include "tests/support/RenderingRequired.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{

// A view backed by a drawable layer, which lets a test give GL storage a size in view units and a
// scale factor.
class GLView : public UIKit::View
{
public:
    explicit GLView(UIKit::Rect frame) : UIKit::View(frame) {}
    // The cast holds because MakeLayer below creates a DrawableLayer; changing one means changing
    // the other.
    GLES::DrawableLayer& Drawable() { return *static_cast<GLES::DrawableLayer*>(GetLayer()); }

protected:
    // A virtual call made in View's own constructor would not reach this override, so the base has
    // to ask for the layer after construction.
    std::unique_ptr<UIKit::Layer> MakeLayer() override { return GLES::DrawableLayer::Create(*this); }
};

class GLESContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Initialize succeeds again when a display of the same kind is already open, so it can run
        // before each test. Where EGL cannot start, the reason goes into the skip message.
        if (!GLES::Initialize(GLES::DisplayKind::kSurfaceless))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start, so GL ES contexts are not tested: "
                         << GLES::GetInitializationError();
    }
    // Leaves no context current on the test thread, so the next test starts from a known state
    // even if this one ended early.
    void TearDown() override { GLES::Context::SetCurrent(nullptr); }
};

// A framebuffer over a drawable's renderbuffer, as the surface code builds it.
struct DrawableTarget
{
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;

    // Needs the context to be current. On success both new objects stay bound, and callers rely on
    // that when they clear, present or query right afterwards.
    bool Build(GLES::Context& context, GLES::DrawableLayer& layer)
    {
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        // Size and format come from the layer instead of glRenderbufferStorage. The call acts on
        // the bound renderbuffer, so the bind has to come first.
        if (!context.RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer))
            return false;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~DrawableTarget()
    {
        // GL deletes need a current context. With none, they are skipped and the names go when
        // their context is destroyed. A half-built target is fine too, since GL ignores deletes of
        // name 0.
        if (GLES::Context::GetCurrent() == nullptr)
            return;
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &renderbuffer);
    }
};

// Builds a program that paints yellow, in the shader dialect of the given API version. Needs a
// current context; returns 0 when compiling or linking fails, and otherwise the caller deletes the
// program.
GLuint BuildTriangleProgram(int api)
{
    const char* vs2 = "attribute vec2 pos;\nvoid main() { gl_Position = vec4(pos, 0.0, 1.0); }\n";
    const char* fs2 = "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }\n";
    const char* vs3 = "#version 300 es\nin vec2 pos;\nvoid main() { gl_Position = vec4(pos, 0.0, 1.0); }\n";
    const char* fs3 = "#version 300 es\nprecision mediump float;\nout vec4 colour;\n"
                      "void main() { colour = vec4(1.0, 1.0, 0.0, 1.0); }\n";
    // The ES 3 sources use in and out variables and must start with their #version line; the ES 2
    // sources use attribute and gl_FragColor.
    const char* sources[2] = {api == 3 ? vs3 : vs2, api == 3 ? fs3 : fs2};
    const GLenum types[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    GLuint program = glCreateProgram();
    for (int i = 0; i < 2; ++i)
    {
        GLuint shader = glCreateShader(types[i]);
        glShaderSource(shader, 1, &sources[i], nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
            return 0;
        glAttachShader(program, shader);
        // Deleting an attached shader only marks it; it lives on until the program lets go of it.
        glDeleteShader(shader);
    }
    // A bound location takes effect at the next link, so this must precede glLinkProgram. The draw
    // code relies on pos being attribute 0.
    glBindAttribLocation(program, 0, "pos");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

// Expects tightly packed rows of 4 bytes per pixel, with x and y inside the image. For width 64,
// pixel (4, 4) starts at byte (4 * 64 + 4) * 4 = 1040.
const uint8_t* PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u];
}

TEST_F(GLESContextTest, ClearsAndDrawsATriangleThatReadsBack)
{
    for (int api : {GLES::kContextApiGLES2, GLES::kContextApiGLES3})
    {
        SCOPED_TRACE(testing::Message() << "OpenGL ES " << api);
        std::unique_ptr<GLES::Context> context = GLES::Context::Create(api);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->GetApi(), api);
        // The driver may provide a newer version than the one asked for, so this is a lower bound.
        EXPECT_GE(context->GetMajorVersion(), api);
        EXPECT_FALSE(context->GetExtensions().empty());
        ASSERT_TRUE(GLES::Context::SetCurrent(context.get()));
        EXPECT_EQ(GLES::Context::GetCurrent(), context.get());

        GLView view(UIKit::MakeRect(0, 0, 32, 16));
        // Set before the storage is made, because the storage size is the view size times the
        // scale: 32 x 16 becomes 64 x 32.
        view.SetContentScaleFactor(2.0f);
        DrawableTarget target;
        ASSERT_TRUE(target.Build(*context, view.Drawable()));
        EXPECT_EQ(view.Drawable().GetStorageWidth(), 64);
        EXPECT_EQ(view.Drawable().GetStorageHeight(), 32);

        glViewport(0, 0, 64, 32);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        GLuint program = BuildTriangleProgram(api);
        ASSERT_NE(program, 0u);
        glUseProgram(program);
        // Lower-left half of the target.
        const float triangle[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
        glEnableVertexAttribArray(0);
        // No vertex buffer is bound, so GL reads straight from this array at draw time; it must
        // stay alive until glDrawArrays.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, triangle);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDeleteProgram(program);
        // GL keeps an error until it is read, so one check here covers the calls before it.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // PresentRenderbuffer is given only the target, so the binding decides what is presented.
        glBindRenderbuffer(GL_RENDERBUFFER, target.renderbuffer);
        EXPECT_TRUE(context->PresentRenderbuffer(GL_RENDERBUFFER));
        EXPECT_EQ(view.Drawable().GetPresentCount(), 1u);

        std::vector<uint8_t> rgba;
        ASSERT_TRUE(view.Drawable().ReadPixels(rgba));
        ASSERT_EQ(rgba.size(), 64u * 32u * 4u);
        // The triangle covers x + y < 0 in clip space. Pixel (4, 4) is near (-0.86, -0.72) and
        // (60, 28) near (0.89, 0.78). Counting rows from the other end flips the y signs, giving
        // sums of about -0.14 and 0.11, so both samples keep their side either way.
        const uint8_t* inside = PixelAt(rgba, 64, 4, 4);
        const uint8_t* outside = PixelAt(rgba, 64, 60, 28);
        EXPECT_EQ(inside[0], 255);
        EXPECT_EQ(inside[1], 255);
        EXPECT_EQ(inside[2], 0);
        EXPECT_EQ(outside[0], 0);
        EXPECT_EQ(outside[1], 0);
        EXPECT_EQ(outside[2], 255);
        // Done before the locals are destroyed, so the target's destructor finds no current
        // context and leaves its names to the context.
        GLES::Context::SetCurrent(nullptr);
    }
}

TEST_F(GLESContextTest, ScopedSwitchRestoresThePreviousContextAndItsState)
{
    std::unique_ptr<GLES::Context> a = GLES::Context::Create(GLES::kContextApiGLES2);
    std::unique_ptr<GLES::Context> b = GLES::Context::Create(GLES::kContextApiGLES2);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(GLES::Context::SetCurrent(a.get()));
    // The clear colour belongs to each context, so it serves as a marker: 0.25 for a and later
    // 0.75 for b.
    glClearColor(0.25f, 0.0f, 0.0f, 0.0f);
    {
        GLES::ScopedCurrentContext scope(b.get());
        EXPECT_EQ(GLES::Context::GetCurrent(), b.get());
        GLfloat clear[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(clear[0], 0.0f); // b's own state
        glClearColor(0.75f, 0.0f, 0.0f, 0.0f);
        {
            // Nested scope on the context that is already current: its end must restore b, neither
            // clearing the current context nor jumping back to a.
            GLES::ScopedCurrentContext same(b.get());
            EXPECT_EQ(GLES::Context::GetCurrent(), b.get());
        }
        EXPECT_EQ(GLES::Context::GetCurrent(), b.get());
    }
    EXPECT_EQ(GLES::Context::GetCurrent(), a.get());
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // 0.25 and not 0.75 shows that a's own state came back, not just its pointer.
    EXPECT_EQ(clear[0], 0.25f);

    // Creating a context does not change what is current.
    std::unique_ptr<GLES::Context> c = GLES::Context::Create(GLES::kContextApiGLES3);
    ASSERT_TRUE(c);
    EXPECT_EQ(GLES::Context::GetCurrent(), a.get());
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.25f);

    // Destroying the current context leaves none current.
    a.reset();
    EXPECT_EQ(GLES::Context::GetCurrent(), nullptr);
}

TEST_F(GLESContextTest, SharedContextsSeeEachOthersObjects)
{
    std::unique_ptr<GLES::Context> a = GLES::Context::Create(GLES::kContextApiGLES2);
    ASSERT_TRUE(a);
    std::unique_ptr<GLES::Context> shared = GLES::Context::Create(GLES::kContextApiGLES2, a.get());
    std::unique_ptr<GLES::Context> alone = GLES::Context::Create(GLES::kContextApiGLES2);
    ASSERT_TRUE(shared && alone);
    EXPECT_TRUE(a->SharesObjectsWith(*shared));
    EXPECT_FALSE(a->SharesObjectsWith(*alone));

    GLuint texture = 0;
    {
        GLES::ScopedCurrentContext scope(a.get());
        glGenTextures(1, &texture);
        // glGenTextures only reserves a name; glIsTexture reports true once the name has been
        // bound, so the check below depends on this bind.
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    {
        GLES::ScopedCurrentContext scope(shared.get());
        EXPECT_TRUE(glIsTexture(texture));
    }
    {
        GLES::ScopedCurrentContext scope(alone.get());
        // The unshared context has its own set of names, and there this number stands for no
        // texture.
        EXPECT_FALSE(glIsTexture(texture));
    }
}

TEST_F(GLESContextTest, AContextCurrentOnAnotherThreadIsRefused)
{
    std::unique_ptr<GLES::Context> context = GLES::Context::Create(GLES::kContextApiGLES2);
    ASSERT_TRUE(context);
    ASSERT_TRUE(GLES::Context::SetCurrent(context.get()));
    // Both variables start with the opposite of the expected result, so the checks fail if the
    // thread never writes them.
    bool madeCurrent = true;
    GLES::Context* seenCurrent = context.get();
    {
        LogCapture log;
        std::thread other([&] {
            // EGL lets a context be current on one thread at a time, and the test thread still
            // holds it.
            madeCurrent = GLES::Context::SetCurrent(context.get());
            seenCurrent = GLES::Context::GetCurrent();
        });
        // The join comes before the results are read, so the thread's writes are complete and
        // visible here.
        other.join();
        EXPECT_TRUE(log.Contains("could not be made current"));
    }
    EXPECT_FALSE(madeCurrent);
    // The current context is tracked per thread: none on the refused thread, while this thread
    // keeps its own.
    EXPECT_EQ(seenCurrent, nullptr);
    EXPECT_EQ(GLES::Context::GetCurrent(), context.get());

    // Released here, the other thread may take it.
    GLES::Context::SetCurrent(nullptr);
    std::thread taker([&] {
        madeCurrent = GLES::Context::SetCurrent(context.get());
        // The thread gives the context up before it ends, so the context is current nowhere when
        // it is destroyed on the test thread.
        GLES::Context::SetCurrent(nullptr);
    });
    taker.join();
    EXPECT_TRUE(madeCurrent);
}

TEST_F(GLESContextTest, DrawableStorageMisuseIsRefused)
{
    std::unique_ptr<GLES::Context> context = GLES::Context::Create(GLES::kContextApiGLES2);
    ASSERT_TRUE(context);
    GLView view(UIKit::MakeRect(0, 0, 8, 8));
    GLView empty(UIKit::MakeRect(0, 0, 0, 0));
    // One capture spans the whole test and its text adds up, so each step looks for a message of
    // its own.
    LogCapture log;

    EXPECT_FALSE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &view.Drawable()));
    EXPECT_TRUE(log.Contains("Make the context current"));

    GLES::ScopedCurrentContext scope(context.get());
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    // The name exists but is not bound yet, so there is no renderbuffer to receive the storage.
    EXPECT_FALSE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &view.Drawable()));
    EXPECT_TRUE(log.Contains("Bind a renderbuffer"));

    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // A view of size 0 x 0 has no pixels to allocate, so the call is refused even with a
    // renderbuffer bound.
    EXPECT_FALSE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &empty.Drawable()));
    EXPECT_TRUE(log.Contains("cannot back a renderbuffer"));
    EXPECT_FALSE(context->RenderbufferStorageFromDrawable(GL_FRAMEBUFFER, &view.Drawable()));
    // A plain renderbuffer is not a drawable: nothing to present.
    EXPECT_FALSE(context->PresentRenderbuffer(GL_RENDERBUFFER));

    // The same call as before, now with its conditions met: the context is current, the
    // renderbuffer is bound and the view has an area. The earlier refusals do not get in its way.
    EXPECT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &view.Drawable()));
    EXPECT_EQ(view.Drawable().GetStorageRenderbuffer(), renderbuffer);
    // Taking the storage away detaches the drawable.
    EXPECT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr));
    EXPECT_EQ(view.Drawable().GetStorageRenderbuffer(), 0u);
    EXPECT_FALSE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    glDeleteRenderbuffers(1, &renderbuffer);

    EXPECT_EQ(GLES::Context::Create(1), nullptr);
    EXPECT_TRUE(log.Contains("OpenGL ES 1 contexts are not supported"));
}

TEST_F(GLESContextTest, Drawable565StorageAndLossWithTheLastContext)
{
    std::unique_ptr<GLES::Context> context = GLES::Context::Create(GLES::kContextApiGLES3);
    ASSERT_TRUE(context);
    GLView view(UIKit::MakeRect(0, 0, 4, 4));
    // Set before Build, because the colour format is applied when the storage is allocated.
    view.Drawable().SetDrawableProperties(false, GLES::DrawableColorFormat::kRGB565);
    {
        GLES::ScopedCurrentContext scope(context.get());
        // Declared after the scope, so it is destroyed first and its deletes still run with the
        // context current.
        DrawableTarget target;
        ASSERT_TRUE(target.Build(*context, view.Drawable()));
        GLint redBits = 0;
        // Queries the renderbuffer that Build left bound. The 565 format stores red in 5 bits.
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_RED_SIZE, &redBits);
        EXPECT_EQ(redBits, 5);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(view.Drawable().ReadPixels(rgba));
        // Each channel is either 0 or full, so the values survive the reduction to 5 or 6 bits
        // exactly: 31 of 31 reads back as 255.
        EXPECT_EQ(rgba[0], 255);
        EXPECT_EQ(rgba[1], 0);
        EXPECT_EQ(rgba[2], 255);
    }
    // The view outlives the context here, so its drawable must not go on naming a renderbuffer
    // that no longer exists.
    context.reset();
    EXPECT_EQ(view.Drawable().GetStorageRenderbuffer(), 0u);
}

TEST_F(GLESContextTest, DisplayQueries)
{
    EXPECT_TRUE(GLES::IsInitialized());
    EXPECT_EQ(GLES::GetDisplayKind(), GLES::DisplayKind::kSurfaceless);
    EXPECT_NE(GLES::GetProcAddress("glBlitFramebuffer"), nullptr);
    EXPECT_EQ(GLES::GetProcAddress(nullptr), nullptr);
    LogCapture log;
    // Only one kind of display can be open at a time. The request is refused and the open display
    // stays, as the last line shows by asking for the first kind again.
    EXPECT_FALSE(GLES::Initialize(GLES::DisplayKind::kWindowSystem));
    EXPECT_TRUE(log.Contains("open for another kind"));
    EXPECT_TRUE(GLES::Initialize(GLES::DisplayKind::kSurfaceless));
}

TEST_F(GLESContextTest, APreparedDisplayIsTheOneContextsAreMadeOn)
{
    // Makes its own context, clears to green and reads the pixels back, so it tests whichever
    // display is open at the time of the call.
    const auto clearsAndReadsBack = []
    {
        std::unique_ptr<GLES::Context> context = GLES::Context::Create(GLES::kContextApiGLES3);
        if (!context || !GLES::Context::SetCurrent(context.get()))
            return false;
        GLView view(UIKit::MakeRect(0, 0, 4, 4));
        DrawableTarget target;
        // A failure is remembered instead of returned, so the context is still released below.
        bool cleared = target.Build(*context, view.Drawable());
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindRenderbuffer(GL_RENDERBUFFER, target.renderbuffer);
        std::vector<uint8_t> rgba;
        // The && chain stops at the first failure, so the pixels are read only after the size of 4
        // * 4 * 4 = 64 bytes has been confirmed.
        cleared = cleared && context->PresentRenderbuffer(GL_RENDERBUFFER) && view.Drawable().ReadPixels(rgba) &&
                  rgba.size() == 4u * 4u * 4u && rgba[0] == 0 && rgba[1] == 255 && rgba[2] == 0;
        GLES::Context::SetCurrent(nullptr);
        return cleared;
    };
    // SetUp has already opened the display, so it is closed first; preparing does nothing while
    // one is open.
    GLES::Shutdown();
    ASSERT_FALSE(GLES::IsInitialized());
    GLES::PrepareDisplay(GLES::DisplayKind::kSurfaceless);
    // Still being prepared: a second request changes nothing.
    GLES::PrepareDisplay(GLES::DisplayKind::kSurfaceless);
    // Preparing alone does not count as initialized; the display becomes usable only through
    // Initialize.
    EXPECT_FALSE(GLES::IsInitialized());
    ASSERT_TRUE(GLES::Initialize(GLES::DisplayKind::kSurfaceless)) << GLES::GetInitializationError();
    EXPECT_EQ(GLES::GetDisplayKind(), GLES::DisplayKind::kSurfaceless);
    EXPECT_TRUE(clearsAndReadsBack());
    // Open: nothing is prepared, and the open display keeps working.
    GLES::PrepareDisplay(GLES::DisplayKind::kSurfaceless);
    EXPECT_TRUE(clearsAndReadsBack());

    // A prepared display nobody takes is closed by the shutdown; the next start opens its own.
    GLES::Shutdown();
    GLES::PrepareDisplay(GLES::DisplayKind::kSurfaceless);
    GLES::Shutdown();
    EXPECT_FALSE(GLES::IsInitialized());
    // Also leaves the display open at the end, the same state in which the test began.
    ASSERT_TRUE(GLES::Initialize(GLES::DisplayKind::kSurfaceless)) << GLES::GetInitializationError();
    EXPECT_TRUE(clearsAndReadsBack());
}

} // namespace
