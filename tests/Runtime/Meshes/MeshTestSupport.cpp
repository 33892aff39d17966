/*
 * Brings up the runtime's classes once for the test program and builds the meshes, textures and
 * byte reads that the mesh tests share. The global environment is registered during static
 * initialization, so its start-up runs before the first test and its teardown after the last one.
 * In between, the object scope hands out meshes and textures and keeps hold of them, so a test
 * body needs no cleanup of its own for them.
 */
#include "tests/Runtime/Meshes/MeshTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/RegisterMeshClasses.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/ClassStartup.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class MeshEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        StartBaseClasses();
        RegisterTextClasses();
        RegisterGraphicsClasses();
        RegisterMeshClasses();
        StartRegisteredClasses();
    }

    void TearDown() override
    {
        CachedTextMesh::Flush();
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};

// googletest takes ownership of the environment and deletes it, so it must not be deleted here.
// The pointer exists to make the registration run before main.
testing::Environment* const s_MeshEnvironment = testing::AddGlobalTestEnvironment(new MeshEnvironment);
} // namespace

Mesh* TestObjects::NewMesh(const char* name)
{
    Mesh* mesh = Mesh::CreateRuntimeMesh(name);
    Keep(mesh);
    return mesh;
}

Texture2D* TestObjects::MakeTexture(int width, int height, uint8_t (*alpha)(int x, int y))
{
    Texture2D* texture = static_cast<Texture2D*>(Make(kClassIDTexture2D));
    EXPECT_TRUE(texture->InitTexture(width, height, RGBA32, 0, 1));
    uint8_t* pixels = texture->GetWritableImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Rows lie one after another at four bytes a pixel: in a texture 4 wide, pixel (1, 2)
            // starts at byte (2 * 4 + 1) * 4 = 36. The casts come before the multiplication so
            // that it is done in size_t, not int.
            uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
            p[0] = p[1] = p[2] = 200;
            p[3] = alpha(x, y);
        }
    return texture;
}

void MakeQuad(Mesh& mesh)
{
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.SetVertices(positions, 4);
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh.SetTriangles(triangles, 6, 0, kPrimitiveTriangles, kSetTrianglesDirtyCollision);
}

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    // The copy works at any alignment, which a pointer cast would not, and takes the bytes in the
    // host's order. At least four bytes must follow the offset.
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

float ReadF32(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
