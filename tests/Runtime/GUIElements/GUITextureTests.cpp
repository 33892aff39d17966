// A GUITexture draws with a property sheet of its own, copied from the shared GUI texture
// material's: "_MainTex" is the element's texture, read from the unscaled copy over the part
// its data fills when the device keeps it padded to powers of two, and the sheet is made
// again when the texture changes size; the shared material's sheet is left alone.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GUIElements/DrawGUITexture.h"
#include "Runtime/GUIElements/GUITexture.h"
#include "Runtime/GUIElements/RegisterGUIElementClasses.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/support/ClassStartup.h"
#include "tests/support/RecordingGfxDevice.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Runs GUITexture elements against a recording device and reads back the "_MainTex" entry of their
// property sheets. Class registration happens once, in a global environment, and the shader is
// provided once per process from the fixture's constructor. Each test then picks an npot
// capability, makes a texture and an element, sets one on the other, and lets ReadMainTex turn the
// resulting sheet into a texture id with its scale and offset.
class GUITextureEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        StartBaseClasses();
        RegisterGraphicsClasses();
        RegisterShaderClasses();
        RegisterGUIElementClasses();
        StartRegisteredClasses();
    }
};
// Added while globals are initialised, so SetUp runs before the first test. gtest takes ownership
// of the environment and deletes it, so nothing here may.
testing::Environment* const s_GUITextureEnvironment = testing::AddGlobalTestEnvironment(new GUITextureEnvironment);

// The built-in GUI texture shader of data/, under its resource name, for the whole process:
// the shared material made from it lives as long.
void ProvideGUITextureShader()
{
    // The fixture's constructor calls this for each test; the flag makes later calls return before
    // they register the resource and produce the shader a second time.
    static bool s_Provided = false;
    if (s_Provided)
        return;
    s_Provided = true;
    if (GetPersistentManager() == nullptr)
        CreatePersistentManager();
    BuiltinResourceRegistry& registry = GetBuiltinResourceRegistry();
    registry.RegisterResource(9002, "Internal-GUITexture.shader", "Shader");
    registry.Sort();
    // back() is taken to be the entry registered above, which holds as long as that entry sorts
    // after any others in the registry.
    auto* shader = static_cast<Shader*>(
        Produce(Shader::kClassID, registry.GetEntries().back().instanceID, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    std::ifstream file(TestSourceDir() + "/data/shaders/Internal-GUITexture.shader");
    shader->SetScript(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
}
} // namespace

class GUITextureTest : public testing::Test
{
protected:
    GUITextureTest() { ProvideGUITextureShader(); }
    ~GUITextureTest() override
    {
        // The destructor body runs before the members are destroyed, so the objects go while the
        // recording device is still in place. The caps are global and the tests change npot, so
        // they are reset for whatever runs next.
        m_Objects.DestroyAll();
        ResetGraphicsCaps();
    }

    Texture2D* MakeTexture(int width, int height)
    {
        auto* texture = m_Objects.Make<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, RGBA32, 0, 1));
        texture->Apply(false, false);
        return texture;
    }
    // The transform is attached first, so the game object already has one when the GUITexture
    // joins it.
    GUITexture* MakeElement()
    {
        auto* go = m_Objects.Make<Zozez::GameObject>();
        go->AttachComponentEntry(*m_Objects.Make<Transform>());
        auto* element = m_Objects.Make<GUITexture>();
        go->AttachComponentEntry(*element);
        return element;
    }

    // Declared ahead of m_Objects, so the device is constructed first and destroyed last.
    ScopedRecordingGfxDevice m_Device;
    TestObjectScope m_Objects;
};

namespace
{
struct MainTex
{
    TextureID texture;
    Vector4f scaleOffset;
};

// When the sheet, the property or either of its pointers is null, returns texture 0 with -1 in all
// four components. The tests expect no negative scale or offset, so a missing entry fails those
// comparisons instead of crashing.
MainTex ReadMainTex(const ShaderLang::PropertySheet* sheet)
{
    const ShaderLang::TextureProperty* property =
        sheet != nullptr ? sheet->FindTextureProperty(PropertyNameToID("_MainTex")) : nullptr;
    if (property == nullptr || property->texEnv == nullptr || property->scaleOffset == nullptr)
        return {0, Vector4f(-1, -1, -1, -1)};
    return {property->texEnv->GetTextureID(), *property->scaleOffset};
}
} // namespace

TEST_F(GUITextureTest, TheElementsSheetSamplesTheUsedPartOfAPaddedTexture)
{
    struct Case
    {
        const char* name;
        int npot;
        bool padded;
    };
    for (const Case& c : {Case{"kept at its size", kNPOTFull, false}, Case{"padded", kNPOTNone, true}})
    {
        SCOPED_TRACE(c.name);
        // Has to be in place before the texture is made: under kNPOTNone the 100x50 texture is
        // padded to 128x64, under kNPOTFull it keeps its size.
        GetGraphicsCaps().npot = c.npot;
        Texture2D* texture = MakeTexture(100, 50);
        GUITexture* element = MakeElement();
        element->SetTexture(texture);
        const MainTex main = ReadMainTex(element->GetPropertySheet());
        if (c.padded)
        {
            ASSERT_EQ(128, texture->GetGLWidth());
            EXPECT_NE(texture->GetTextureID(), texture->GetUnscaledTextureID());
            // The data fills 100 of 128 columns and 50 of 64 rows, so both scales come to 0.78125.
            EXPECT_EQ(texture->GetUnscaledTextureID(), main.texture);
            EXPECT_FLOAT_EQ(100.0F / 128.0F, main.scaleOffset.x);
            EXPECT_FLOAT_EQ(50.0F / 64.0F, main.scaleOffset.y);
        }
        else
        {
            EXPECT_EQ(texture->GetTextureID(), main.texture);
            EXPECT_FLOAT_EQ(1.0F, main.scaleOffset.x);
            EXPECT_FLOAT_EQ(1.0F, main.scaleOffset.y);
        }
        EXPECT_FLOAT_EQ(0.0F, main.scaleOffset.z);
        EXPECT_FLOAT_EQ(0.0F, main.scaleOffset.w);
        // The shared material keeps its own texture.
        Material* shared = GetGUITextureMaterial();
        ASSERT_NE(nullptr, shared);
        EXPECT_NE(shared->GetProperties(), element->GetPropertySheet());
        EXPECT_NE(main.texture, ReadMainTex(shared->GetProperties()).texture);
    }
}

TEST_F(GUITextureTest, ATextureThatChangesSizeGetsANewSheetAtTheNextRender)
{
    GetGraphicsCaps().npot = kNPOTNone;
    Texture2D* texture = MakeTexture(100, 50);
    GUITexture* element = MakeElement();
    element->SetTexture(texture);
    const ShaderLang::PropertySheet* first = element->GetPropertySheet();
    // A sheet must exist before the resize, or the checks after the render could pass on one made
    // for the first time.
    ASSERT_NE(nullptr, first);

    // The same texture object is initialised again at 60x50. Its padded width drops from 128 to 64
    // while the height stays 64, so the x scale must go from 100/128 to 60/64 and y stays at
    // 50/64.
    ASSERT_TRUE(texture->InitTexture(60, 50, RGBA32, 0, 1));
    texture->Apply(false, false);
    // SetTexture is not called again after the resize, so the render has to notice the new size by
    // itself.
    element->RenderGUIElement(Rectf(0, 0, 320, 240));
    const MainTex main = ReadMainTex(element->GetPropertySheet());
    EXPECT_EQ(texture->GetUnscaledTextureID(), main.texture);
    EXPECT_FLOAT_EQ(60.0F / 64.0F, main.scaleOffset.x);
    EXPECT_FLOAT_EQ(50.0F / 64.0F, main.scaleOffset.y);
}
