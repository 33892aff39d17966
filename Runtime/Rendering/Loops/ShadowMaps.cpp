/*
 * Renders the shadow map of one light and returns it with the matrices its receivers need.
 * RenderLightShadowMap settles splits, size and format, gathers the casters and hands over to the
 * spot, point or directional routine. Those routines set the light's matrices on the device and
 * call RenderShadowCasters, which reads them back from the device, so the matrices must be set
 * first. Casters, parts and draw records live in one static workspace that is refilled per light,
 * so two lights cannot be rendered at once. Bit n of a caster's cascadeMask says whether it is
 * drawn for cascade n. The cascade fields of the caller's params are overwritten on the way.
 */
#include "Runtime/Rendering/Loops/ShadowMaps.h"

#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/CullingParameters.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightCulling.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/ShadowSettings.h"
#include "Runtime/Rendering/detail/CameraDeviceHelpers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kShadowMapSpot = 0;
constexpr int kShadowMapDirectional = 1;
constexpr int kShadowMapPoint = 2;
// The low 14 bits of a draw key hold the depth, so 16383 is both their mask and the largest
// quantised depth.
constexpr uint32_t kShadowDepthBits = 0x3FFF;
constexpr float kNoSphereRadius = -1000000000.0F;

struct ShadowBuiltins
{
    int bias = -1;
    int positionRange = -1;
    // A property ID for the global property sheet, while the two fields above index the device's
    // built-in vectors.
    int projectionParams = -1;
};

const ShadowBuiltins& ShadowMapBuiltins()
{
    // The lambda runs once, on the first call, so the names are looked up a single time.
    static const ShadowBuiltins b = [] {
        ShadowBuiltins out;
        GetBuiltinVectorParamIndex("zozez_LightShadowBias", out.bias);
        GetBuiltinVectorParamIndex("_LightPositionRange", out.positionRange);
        out.projectionParams = GetShadowProjectionParamsID();
        return out;
    }();
    return b;
}

QualitySetting CurrentShadowQuality()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without a settings object the default quality level stands in, so callers get a usable
    // setting either way.
    return quality != nullptr ? quality->GetCurrent() : QualitySettings::GetDefaultLevel(QualitySettings::kDefaultQualityLevel);
}

int NextPowerOfTwoOrSelf(int value)
{
    // 1000 gives 1024, 1024 stays as it is, and zero or a negative value gives 1. The bound at 1
    // << 30 stops the shift before it overflows a signed int.
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

void SetShadowProjectionParams(float nearPlane, float farPlane)
{
    // The near plane goes into y and the far plane into z, in the units of the light's view space.
    ShaderLang::GetGlobalProperties()->SetVector(ShadowMapBuiltins().projectionParams, 0.0F, nearPlane, farPlane, 0.0F);
}

void SetDeviceViewProjection(GfxDevice& device, const Matrix4x4f& view, const Matrix4x4f& projection)
{
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(view.GetPtr());
    SetCameraClipPlanes(device);
}

Matrix4x4f TextureSpaceBias()
{
    // Maps clip coordinates from -1..1 to the 0..1 range of a texture: -1 * 0.5 + 0.5 = 0 and 1 *
    // 0.5 + 0.5 = 1. The offset sits in the w column, so it is scaled by w and still holds after a
    // perspective divide.
    Matrix4x4f bias = Matrix4x4f::identity;
    bias.Get(0, 0) = bias.Get(1, 1) = bias.Get(2, 2) = 0.5F;
    bias.Get(0, 3) = bias.Get(1, 3) = bias.Get(2, 3) = 0.5F;
    return bias;
}

void ClearShadowTarget(GfxDevice& device)
{
    const float white[4] = {1.0F, 1.0F, 1.0F, 1.0F};
    // Depth starts at 1, the far end, so texels that no caster covers keep the farthest depth.
    device.Clear(kClearColor | kClearDepth | kClearStencil, white, 1.0F, 0);
}

// One caster sub-mesh to draw, sorted by material then by (depth, transform, mesh) key.
struct CasterDrawRecord
{
    // Bits 0-13 hold the depth, 14-15 the transform type and 16 upwards the mesh sort ID. Within a
    // material, records therefore group by mesh and transform type first, and depth orders each
    // group.
    uint32_t key;
    int32_t material;
    // This and the next field index the vectors passed to RenderShadowCasters, so a record is
    // valid while those vectors stay unchanged.
    int32_t caster;
    int32_t part;
};

// Keeps the culled casters of one light between frames.
struct CasterWorkspace
{
    CullResults cull;
    // Cleared but not freed for each light, so the memory is reused.
    std::vector<ShadowCaster> casters;
    std::vector<ShadowCasterPart> parts;
    std::vector<CasterDrawRecord> records;
    BatchRenderer batcher;
};

CasterWorkspace& ShadowCasterWorkspace()
{
    // RenderShadowCasters refills records and uses the batcher of this object while it reads
    // casters and parts that come from the same object, so it must not change those two vectors.
    static CasterWorkspace workspace;
    return workspace;
}

// The cull a caster search starts from: the camera's node lists and LOD data.
void PrepareCasterCull(const CullResults& scene, CullResults& out)
{
    // Drops what the previous light's cull left behind. Just the inputs of a cull are then copied;
    // the scene's visible nodes are not carried over.
    out.Reset();
    for (int i = 0; i < kNodeListCount; ++i)
        out.nodeLists[i] = scene.nodeLists[i];
    out.cullingParameters = scene.cullingParameters;
    out.lodMaskData = scene.lodMaskData;
    out.lodMaskCount = scene.lodMaskCount;
}

void RenderSpotShadow(GfxDevice& device, RenderTexture& map, const Light& light, ShadowCascadeInfo& out)
{
    RenderTexture::SetActive(&map, 0, -1, 12);
    ClearShadowTarget(device);
    Matrix4x4f view;
    // The light looks along +z in its local space, but the projection expects a view that looks
    // along -z, so z is flipped.
    view.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
    view *= light.GetWorldToLocalMatrix();
    // The near plane follows the range: a range of 10 gives 0.4 to 10, which keeps the depth
    // precision in proportion for any light size.
    const float nearPlane = 0.04F * light.GetRange();
    const float farPlane = light.GetRange();
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), nearPlane, farPlane);
    SetDeviceViewProjection(device, view, projection);
    SetBuiltinVector(device, ShadowMapBuiltins().bias, light.GetShadowBias(), 0.0F, 0.0F, 0.0F);
    // Each *= multiplies on the right, so a world point meets the view first, then the projection,
    // then the texture bias.
    Matrix4x4f worldToShadow = TextureSpaceBias();
    worldToShadow *= projection;
    worldToShadow *= view;
    out.worldToShadow[0] = worldToShadow;
    SetShadowProjectionParams(nearPlane, farPlane);
    CasterWorkspace& work = ShadowCasterWorkspace();
    // The whole map is one view, so it is drawn as cascade 0 with the masks that
    // GenerateShadowCasterParts left.
    RenderShadowCasters(0, work.casters, work.parts);
}

void RenderPointShadow(GfxDevice& device, RenderTexture& map, const Light& light)
{
    // Each row is the world axis that becomes view x, y or z. In the first face the third row is
    // (-1, 0, 0), so looking along view -z means looking along world +x. The faces follow as +x,
    // -x, +y, -y, +z, -z, matching the face index given to SetActive.
    static const float kFaceRows[6][3][3] = {
        {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    };
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    // The w component carries the reciprocal of the range, so the range must not be zero.
    SetBuiltinVector(device, ShadowMapBuiltins().positionRange, position.x, position.y, position.z, 1.0F / range);
    const float nearPlane = 0.01F * range;
    // The far plane lies 1% beyond the range, so a surface exactly at the range is not clipped. A
    // range of 10 gives planes at 0.1 and 10.1.
    const float farPlane = 1.01F * range;
    Matrix4x4f projection;
    // A square 90 degree view covers one cube face exactly, so the six views meet without gaps or
    // overlap.
    projection.SetPerspective(90.0F, 1.0F, nearPlane, farPlane);
    CasterWorkspace& work = ShadowCasterWorkspace();
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(&map, 0, face, 12);
        ClearShadowTarget(device);
        Matrix4x4f rotation = Matrix4x4f::identity;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                rotation.Get(row, column) = kFaceRows[face][row][column];
        Matrix4x4f translation;
        translation.SetTranslate(-position);
        // The translation is applied first and moves the light to the origin; the rotation then
        // turns the world into the face's view.
        Matrix4x4f view = rotation;
        view *= translation;
        SetDeviceViewProjection(device, view, projection);
        SetShadowProjectionParams(nearPlane, farPlane);
        Matrix4x4f viewProjection = projection;
        viewProjection *= view;
        Plane planes[6];
        ExtractProjectionPlanes(viewProjection, planes);
        // Rewrites every mask for the current face, so bit 0 now means that the caster's box meets
        // this face. RenderShadowCasters(0, ...) then draws a different subset on each pass of the
        // loop.
        for (ShadowCaster& caster : work.casters)
            caster.cascadeMask = IntersectAABBPlaneBoundsMasked(*caster.worldAABB, planes, 15) ? 1 : 0;
        RenderShadowCasters(0, work.casters, work.parts);
    }
}

// The directional light's cascades fitted to the camera's shadow range, then drawn tile by tile.
void RenderDirectionalShadow(GfxDevice& device, RenderTexture& map, const Light& light,
                             CameraCullingParameters& params, const MinMaxAABB& receiverBounds,
                             const MinMaxAABB& casterBounds, ShadowCascadeInfo& out)
{
    RenderTexture::SetActive(&map, 0, -1, 12);
    ClearShadowTarget(device);
    const int count = params.cascadeCount;
    // One cascade fills the map, two stand side by side and four form a 2 x 2 grid. With two, the
    // map is half as high as wide, so a 2048 x 1024 map still has square tiles of 1024.
    int columns = 1, rows = 1;
    if (count == 2)
        columns = 2;
    else if (count == 4)
        columns = rows = 2;
    const int tileWidth = map.GetWidth() / columns;
    const int tileHeight = map.GetHeight() / rows;

    Matrix4x4f lightToWorld;
    Matrix4x4f::InvertAffine(light.GetWorldToLocalMatrix(), lightToWorld);
    // The axes are normalised so that a scale in the light's transform cannot distort the
    // distances measured along them below.
    const Vector3f right = Normalize(lightToWorld.MultiplyVector3(Vector3f(1.0F, 0.0F, 0.0F)));
    const Vector3f up = Normalize(lightToWorld.MultiplyVector3(Vector3f(0.0F, 1.0F, 0.0F)));
    const Vector3f forward = Normalize(lightToWorld.MultiplyVector3(Vector3f(0.0F, 0.0F, 1.0F)));
    // Mode 0 fits the hull of the lit receivers, mode 1 a sphere around the slice, and any other
    // value the slice's own corners.
    const int fitMode = CurrentShadowQuality().shadowProjection;
    Camera& camera = *params.camera;

    const Matrix4x4f cameraProjection = camera.GetProjectionMatrix(params.projectionNear, params.projectionFar);
    Matrix4x4f inverseProjection;
    Matrix4x4f::Invert(cameraProjection, inverseProjection);
    float rangeFactor = 1.0F;
    if (fitMode == 1)
    {
        const float w = inverseProjection.Get(3, 0) + inverseProjection.Get(3, 1) + inverseProjection.Get(3, 2) +
                        inverseProjection.Get(3, 3);
        // The far corner: the inverse projection of clip (1, 1, 1, 1), divided by its w.
        const Vector3f xyz(inverseProjection.Get(0, 0) + inverseProjection.Get(0, 1) + inverseProjection.Get(0, 2) +
                               inverseProjection.Get(0, 3),
                           inverseProjection.Get(1, 0) + inverseProjection.Get(1, 1) + inverseProjection.Get(1, 2) +
                               inverseProjection.Get(1, 3),
                           inverseProjection.Get(2, 0) + inverseProjection.Get(2, 1) + inverseProjection.Get(2, 2) +
                               inverseProjection.Get(2, 3));
        const Vector3f p = std::fabs(w) > 0.0000001F ? xyz / w : Vector3f::zero;
        // Solves for the depth where the frustum's corner ray meets a sphere centred o ahead of
        // the camera with radius 1 - o, in units of shadowDistance. With o = 0 and k = 4 the
        // factor is sqrt(4) / 4 = 0.5, so a shadow distance of 100 reaches a depth of 50. If w was
        // close to zero, k is 0 and the factor stays 1, which also avoids a division by zero.
        const float k = SqrMagnitude(p) / (params.projectionFar * params.projectionFar);
        const float o = GetShadowSphereOffset(camera);
        if (k > 0.0F)
            rangeFactor = (o + std::sqrt(o * o + k * (1.0F - 2.0F * o))) / k;
    }
    const float span = params.projectionFar - params.projectionNear;
    // The share of the projection's depth that receives shadows. With planes at 1 and 101, a
    // shadow distance of 51 and a factor of 1, it is (51 - 1) / 100 = 0.5.
    const float fraction = (params.shadowDistance * rangeFactor - params.projectionNear) / span;

    Vector3f corners[8];
    // The sphere fit needs corners in view space, because it reads the centre's z as a depth and
    // moves the centre to world space itself. The other modes measure the corners directly against
    // world axes.
    if (fitMode == 1)
        CalculateFrustumCorners(inverseProjection, corners);
    else
        CalculateFrustumCorners(params.cullingClipToWorld, corners);
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The depth range has to hold casters and receivers alike, and it is shared by all the
    // cascades.
    const MinMaxAABB depthBounds = MergeMinMaxAABB(casterBounds, receiverBounds);
    Vector3f depthCorners[8];
    depthBounds.GetCorners(depthCorners);

    ShadowCascade cascades[4];
    const int tiles = columns * rows;
    std::vector<Vector3f> hull;
    for (int i = 0; i < tiles && i < count; ++i)
    {
        ShadowCascade& cascade = cascades[i];
        cascade.sphereCenter = Vector3f::zero;
        cascade.sphereRadius = kNoSphereRadius;
        // A shadow range that ends at or before the near plane leaves nothing to fit, so the
        // cascade is not enabled.
        if (fraction > 0.00001F)
        {
            const float* fractions = params.cascadeSplitFractions;
            // Splits are fractions of the shadowed part, not of the whole projection. With a near
            // plane of 1, a span of 100, a fraction of 0.5 and splits 0 and 0.25, the cascade runs
            // from 1 to 13.5.
            cascade.nearDistance = params.projectionNear + span * fraction * fractions[i];
            cascade.farDistance = params.projectionNear + span * fraction * fractions[i + 1];
            Vector3f slice[8];
            GetFrustumSliceCorners(corners, fraction * fractions[i], fraction * fractions[i + 1], slice);
            bool usable = true;
            if (fitMode == 0)
            {
                hull.clear();
                CalculateFocusedLightHull(slice, forward, receiverBounds, hull);
                // An empty hull offers no extent to fit. The cascade gets harmless matrices and
                // skips the step that enables it, so its tile stays cleared.
                if (hull.empty())
                {
                    cascade.lightToWorld = Matrix4x4f::identity;
                    cascade.projection.SetOrtho(-1.0F, 1.0F, -1.0F, 1.0F, 0.1F, 10.0F);
                    usable = false;
                }
            }
            if (usable)
            {
                const Vector3f boundsCenter = (casterBounds.min + casterBounds.max) * 0.5F;
                // A reference point behind the casters as seen along the light. The same point is
                // added back when the box centre is built, so it does not shift the result.
                const Vector3f origin0 = boundsCenter - forward * (0.6F * Magnitude(casterBounds.max - casterBounds.min));
                float smallest = std::numeric_limits<float>::infinity();
                float largest = -std::numeric_limits<float>::infinity();
                for (const Vector3f& corner : depthCorners)
                {
                    const float d = Dot(corner - origin0, forward);
                    smallest = std::min(smallest, d);
                    largest = std::max(largest, d);
                }
                const float zMid = (smallest + largest) * 0.5F;
                const float halfDepth = (largest - smallest) * 0.5F;
                // The ranges start inverted, so the first point sets both ends.
                float xMin = std::numeric_limits<float>::infinity(), xMax = -xMin;
                float yMin = xMin, yMax = -xMin;
                const auto grow = [&](const Vector3f& q) {
                    const float x = Dot(q - origin0, right);
                    const float y = Dot(q - origin0, up);
                    xMin = std::min(xMin, x), xMax = std::max(xMax, x);
                    yMin = std::min(yMin, y), yMax = std::max(yMax, y);
                };
                if (fitMode == 0)
                    for (const Vector3f& q : hull)
                        grow(q);
                else if (fitMode == 1)
                {
                    Vector3f center;
                    float radius = 0.0F;
                    // The radius depends on the shape of the slice and not on where the camera
                    // looks, so the box and its texels keep their size while the camera turns.
                    CalculateBoundingSphereFromFrustumPoints(slice, center, radius);
                    // View space looks along -z, so the centre's depth is the absolute value of z.
                    // The sphere can reach past the shadow range, hence the limit.
                    cascade.farDistance = std::min(std::fabs(center.z) + radius, params.shadowDistance);
                    const Vector3f worldCenter = cameraToWorld.MultiplyPoint3(center);
                    cascade.sphereCenter = worldCenter;
                    cascade.sphereRadius = radius;
                    const float cx = Dot(worldCenter - origin0, right);
                    const float cy = Dot(worldCenter - origin0, up);
                    xMin = cx - radius, xMax = cx + radius;
                    yMin = cy - radius, yMax = cy + radius;
                }
                else
                    for (const Vector3f& q : slice)
                        grow(q);
                const float width = xMax - xMin;
                const float height = yMax - yMin;
                const Vector3f center = origin0 + right * ((xMin + xMax) * 0.5F) + up * ((yMin + yMax) * 0.5F) +
                                        forward * zMid;
                // Snap to whole texels so the map does not shimmer as the camera moves.
                const double rx = std::fmod(double(Dot(center, right)), double(width) / double(tileWidth));
                const double ry = std::fmod(double(Dot(center, up)), double(height) / double(tileHeight));
                // The remainders are what the centre has beyond a whole texel. A box 16 units wide
                // on a 1024-texel tile has texels of 0.015625 units, so a centre at 5.01 loses
                // 0.01 and lands on 5.0. They are taken in double because a texel is small beside
                // a world position.
                const Vector3f snapped = center - right * float(rx) - up * float(ry);
                // The view point sits 1.1 half-depths before the centre. With a half-depth of 10
                // the contents lie between 1 and 21, and the planes at 1 and 22 enclose them.
                cascade.lightToWorld.SetPositionAndBasis(snapped - forward * (1.1F * halfDepth), right, up, forward);
                cascade.orthoNear = 0.1F * halfDepth;
                cascade.orthoFar = 2.2F * halfDepth;
                cascade.projection.SetOrtho(-width * 0.5F, width * 0.5F, -height * 0.5F, height * 0.5F,
                                            cascade.orthoNear, cascade.orthoFar);
                Matrix4x4f::InvertAffine(cascade.lightToWorld, cascade.view);
                // Flips the z row for the same reason as in the spot view: the projection looks
                // along -z.
                for (int c = 0; c < 4; ++c)
                    cascade.view.Get(2, c) = -cascade.view.Get(2, c);
                cascade.viewProjection = cascade.projection;
                cascade.viewProjection *= cascade.view;
                cascade.worldToShadow = TextureSpaceBias();
                cascade.worldToShadow *= cascade.viewProjection;
                cascade.enabled = 1;
            }
        }
        // Stored squared, so that a distance test needs no square root.
        params.cascadeSpheres[i] = Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z,
                                            cascade.sphereRadius * cascade.sphereRadius);
    }
    CasterWorkspace& work = ShadowCasterWorkspace();
    // Needs the fitted cascades, and has to run before the first tile because RenderShadowCasters
    // selects casters by their mask.
    CullShadowCastersPerCascade(work.casters, cascades, std::min(count, tiles), forward, params);

    for (int row = 0, i = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column, ++i)
        {
            if (i >= count)
                continue;
            const ShadowCascade& cascade = cascades[i];
            // A cascade that was not fitted keeps its cleared tile and hands an identity matrix to
            // the receivers.
            if (!cascade.enabled)
            {
                out.worldToShadow[i] = Matrix4x4f::identity;
                continue;
            }
            SetDeviceViewProjection(device, cascade.view, cascade.projection);
            // Element 10 is the z scale of the projection as the device uses it, so it has to be
            // read after the matrices are set. It turns the bias from world units into clip depth
            // and is negative for a view along -z, hence the minus sign. With planes at 1 and 21
            // and a clip range of -1..1 it is -0.1, so a bias of 0.05 becomes 0.005.
            const float zScale = device.GetDeviceProjectionMatrix()[10];
            SetBuiltinVector(device, ShadowMapBuiltins().bias, -light.GetShadowBias() * zScale, 1.0F, 0.0F, 0.0F);
            SetShadowProjectionParams(cascade.orthoNear, cascade.orthoFar);
            // Squeezes the 0..1 texture range into the cascade's tile. In a 2 x 2 grid, column 1
            // of row 0 maps x to x * 0.5 + 0.5 and y to y * 0.5.
            Matrix4x4f tile = Matrix4x4f::identity;
            tile.Get(0, 0) = 1.0F / float(columns);
            tile.Get(1, 1) = 1.0F / float(rows);
            tile.SetPosition(Vector3f(float(column) / float(columns), float(row) / float(rows), 0.0F));
            out.worldToShadow[i] = tile;
            out.worldToShadow[i] *= cascade.worldToShadow;
            // A lone cascade is drawn one texel inside the map. The border keeps its cleared,
            // farthest depth, so lookups clamped to the edge find no caster there.
            if (count == 1)
                device.SetViewport(1, 1, tileWidth - 2, tileHeight - 2);
            else
                device.SetViewport(column * tileWidth, row * tileHeight, tileWidth, tileHeight);
            RenderShadowCasters(i, work.casters, work.parts);
        }
}
} // namespace

int GetLightShadowResolution(const Light& light)
{
    const int own = light.GetShadowResolution();
    return own == -1 ? CurrentShadowQuality().shadowResolution : own;
}

int ClampShadowCascadeCount(int count)
{
    if (count == 1 || count == 2 || count == 4)
        return count;
    // Rounds down, so 3 gives 2 and 9 gives 4; zero and negative counts give 1.
    const int used = count >= 4 ? 4 : (count >= 2 ? 2 : 1);
    ZZ_LOG_WARNING_ONCE("Shadow cascade count %d is not 1, 2 or 4: %d cascades are drawn", count, used);
    return used;
}

int CalculateShadowMapSize(int lightType, float viewportWidth, float viewportHeight, const Rectf& rect,
                           int resolutionShift)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool bigMemory = caps.videoMemoryMB >= 480.0F;
    int size = 0;
    int minimum = 16;
    int cap = 0;
    switch (lightType)
    {
    case kShadowMapDirectional:
        // A directional light can shadow the whole view, so the light's rectangle is ignored. A
        // 1920 x 1080 viewport gives 1920 * 3.8 = 7296.
        size = int(float(int(std::max(viewportWidth, viewportHeight))) * 3.8F);
        cap = std::min(bigMemory ? 4096 : 2048, caps.maxRenderTextureSize);
        minimum = 32;
        break;
    case kShadowMapSpot:
        size = int(2.0F * std::max(rect.width * viewportWidth, rect.height * viewportHeight));
        cap = std::min(bigMemory ? 2048 : 1024, caps.maxRenderTextureSize);
        break;
    case kShadowMapPoint:
        size = int(std::max(rect.width * viewportWidth, rect.height * viewportHeight));
        cap = std::min(bigMemory ? 1024 : 512, caps.maxCubeMapSize);
        break;
    default:
        return 128;
    }
    // Rounds up to a power of two, then halves once per shift step: 7296 becomes 8192, and a shift
    // of 2 makes it 2048. The clamp keeps the shift within what a 32-bit int allows.
    const int shifted = NextPowerOfTwoOrSelf(std::max(size, 1)) >> std::clamp(resolutionShift, 0, 30);
    // The minimum is tested first, so the cap applies to sizes that reach the minimum.
    return shifted < minimum ? minimum : std::min(shifted, cap);
}

void RenderShadowCasters(int cascade, const std::vector<ShadowCaster>& casters,
                         const std::vector<ShadowCasterPart>& parts)
{
    GfxDevice& device = GetGfxDevice();
    float savedView[16], savedWorld[16];
    // Kept so that both matrices can be put back at the end, whatever the batcher sets in between.
    std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, savedView);
    std::copy(device.GetWorldMatrix(), device.GetWorldMatrix() + 16, savedWorld);
    device.SetInverseScale(1.0F);
    Matrix4x4f viewProjection(device.GetProjectionMatrix());
    viewProjection *= Matrix4x4f(device.GetViewMatrix());

    CasterWorkspace& work = ShadowCasterWorkspace();
    std::vector<CasterDrawRecord>& records = work.records;
    records.clear();
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCaster& caster = casters[c];
        if ((caster.cascadeMask & (1 << cascade)) == 0)
            continue;
        BaseRenderer* renderer = caster.node->renderer;
        const TransformInfo& info = renderer->GetTransformInfo();
        const Vector3f& center = caster.worldAABB->m_Center;
        // Just the z and w rows are worked out for the box centre, since the sort needs nothing
        // but depth. A w of zero counts as depth 0 instead of dividing.
        const float w = viewProjection.Get(3, 0) * center.x + viewProjection.Get(3, 1) * center.y +
                        viewProjection.Get(3, 2) * center.z + viewProjection.Get(3, 3);
        const float z = viewProjection.Get(2, 0) * center.x + viewProjection.Get(2, 1) * center.y +
                        viewProjection.Get(2, 2) * center.z + viewProjection.Get(2, 3);
        const float depth = std::max(w != 0.0F ? z / w : 0.0F, 0.0F);
        // Depth 0.5 becomes 8191; anything beyond 1 takes the largest value, so it cannot spill
        // into the bits above.
        const uint32_t depthBits = depth > 1.0F ? kShadowDepthBits : uint32_t(depth * 16383.0F) & kShadowDepthBits;
        const uint32_t key = depthBits | (uint32_t(info.transformType & 3) << 14) |
                             (uint32_t(renderer->GetMeshSortID()) << 16);
        for (int p = caster.firstPart; p < caster.endPart; ++p)
        {
            Material* material = parts[size_t(p)].material;
            // The result is dropped: the call makes sure the properties exist before the draw loop
            // needs them. Each part must have a material.
            material->GetOrBuildProperties();
            records.push_back({key, material->GetInstanceID(), int32_t(c), p});
        }
    }
    // Materials compare as unsigned, so negative instance IDs come after positive ones. Any fixed
    // order would do, as the aim is to bring equal materials together.
    std::sort(records.begin(), records.end(), [](const CasterDrawRecord& a, const CasterDrawRecord& b) {
        if (uint32_t(a.material) != uint32_t(b.material))
            return uint32_t(a.material) < uint32_t(b.material);
        return a.key < b.key;
    });
    // Counts records, so a caster with three parts adds 3.
    device.GetFrameStats().client.shadowCasters += int32_t(records.size());

    BatchRenderer& batcher = work.batcher;
    const ChannelAssigns* channels = nullptr;
    const CasterDrawRecord* previous = nullptr;
    uint32_t previousHash = 0;
    for (const CasterDrawRecord& record : records)
    {
        const ShadowCasterPart& part = parts[size_t(record.part)];
        BaseRenderer* renderer = casters[size_t(record.caster)].node->renderer;
        renderer->ApplyCustomProperties(*part.material, part.shader, part.subShaderIndex);
        const uint32_t hash = renderer->GetCustomPropertiesHash();
        // Shifting by 14 drops the depth, so records that differ in depth alone stay in one batch.
        // A new mesh, transform type, material or property hash starts another.
        if (previous == nullptr || (previous->key >> 14) != (record.key >> 14) || previous->material != record.material ||
            previousHash != hash)
        {
            // Pending draws belong to the old pass, so they have to go out before the new one is
            // set.
            batcher.Flush();
            channels = part.material->SetShadowCasterPassWithShader(part.shader, part.subShaderIndex);
        }
        previous = &record;
        previousHash = hash;
        // Null channels mean there is no pass to draw with; later records of the same batch are
        // then skipped as well.
        if (channels != nullptr)
        {
            // The sorting loop already called GetTransformInfo for this renderer, so no update is
            // needed here.
            const TransformInfo& info = renderer->GetTransformInfoNoUpdate();
            batcher.Add(*renderer, part.subsetIndex, channels, info.worldMatrix, info.transformType);
        }
    }
    // The last batch must be drawn before the matrices it relies on are replaced.
    batcher.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

RenderTexture* RenderLightShadowMap(CameraCullingParameters& params, const ActiveLight& active,
                                    const MinMaxAABB& receiverBounds, ShadowCascadeInfo& out)
{
    if (IsEmptyMinMaxAABB(receiverBounds) || active.light == nullptr || params.camera == nullptr)
        return nullptr;
    const Light& light = *active.light;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int type = light.GetType();
    // Resolution 3 gives no shift and 0 gives 3, which divides the size by 8: 2048 becomes 256.
    params.shadowResolutionShift = 3 - GetLightShadowResolution(light);

    // Cascades and their splits.
    Camera& camera = *params.camera;
    const float nearClip = camera.GetNear();
    if (type == kShadowMapDirectional && !camera.GetOrthographic())
    {
        params.cascadeCount = caps.hasShadowCascades ? ClampShadowCascadeCount(CurrentShadowQuality().shadowCascades) : 1;
        CalculateCascadeSplits(nearClip, params.shadowDistance, params.cascadeCount, params.cascadeSplitDistances,
                               params.cascadeSplitFractions);
    }
    else
    {
        params.cascadeCount = 1;
        params.cascadeSplitDistances[0] = nearClip;
        params.cascadeSplitDistances[1] = params.shadowDistance;
        params.cascadeSplitFractions[0] = 0.0F;
        params.cascadeSplitFractions[1] = 1.0F;
    }
    // Entries past the last cascade keep growing, so the arrays stay in ascending order. One
    // cascade that ends at 50 is followed by 55, 60.5 and 66.55.
    for (int i = params.cascadeCount + 1; i < 5; ++i)
    {
        params.cascadeSplitDistances[i] = params.cascadeSplitDistances[i - 1] * 1.1F;
        params.cascadeSplitFractions[i] = params.cascadeSplitFractions[i - 1] * 1.1F;
    }
    // No squared distance is below minus infinity, so an unused sphere contains no point.
    for (Vector4f& sphere : params.cascadeSpheres)
        sphere = Vector4f(0.0F, 0.0F, 0.0F, -std::numeric_limits<float>::infinity());
    for (int i = 0; i < 4; ++i)
        out.worldToShadow[i].SetZero();
    for (int i = 0; i < 5; ++i)
        out.splitDistances[i] = params.cascadeSplitDistances[i];

    // Size, layout and format.
    const int size = CalculateShadowMapSize(type, params.viewportWidth, params.viewportHeight, active.screenRect,
                                            params.shadowResolutionShift);
    int width = size;
    int height = params.cascadeCount == 2 ? size / 2 : size;
    int format = kRTFormatARGB32;
    if (type == kShadowMapPoint)
    {
        if (!caps.hasRenderToCubemap)
            return nullptr;
    }
    else
    {
        format = caps.hasNativeShadowMap ? kRTFormatShadowMap : kRTFormatDepth;
        if (type == kShadowMapSpot && caps.noNativeShadowMapSpot)
            format = kRTFormatDepth;
    }
    GfxDevice& device = GetGfxDevice();
    const int dimension = type == kShadowMapPoint ? kTexDimCUBE : kTexDim2D;
    // Allows 30% of the video memory that render textures have not yet taken. With 1024 MB and 200
    // MB in use that is about 253,000 KB. The result can be negative, in which case no size fits.
    const int64_t budgetKB =
        int64_t((double(caps.videoMemoryMB) * 1024.0 - double(device.GetRenderTextureBytes() / 1024)) * 0.3);
    while (GetRenderTextureMemorySize(width, height, 1, format, 1, dimension, false) / 1024 >= budgetKB)
    {
        // Read before the halving, so a side of 8 becomes 4, the loop ends, and the test below
        // turns the map down.
        const bool last = width < 10 || height < 10;
        width /= 2;
        height /= 2;
        if (last)
            break;
    }
    if (width < 5 || height < 5)
        return nullptr;
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* map = pool->GetTempBuffer(width, height, 1, format, type == kShadowMapPoint ? 1 : 0, 1, 1);
    if (map == nullptr)
        return nullptr;
    // Filtering is kept for native shadow maps, where the comparison results are blended; blending
    // plain depths would give a depth that belongs to no surface.
    const bool filtered = format == kRTFormatShadowMap && (caps.hasShadowCascades || light.GetShadowType() >= 2) &&
                          !caps.noFilteredShadowMaps;
    map->SetFilterMode(filtered ? 1 : 0);
    map->ApplySettings();
    if (!map->IsCreated())
        map->Create();

    // Casters.
    CasterWorkspace& work = ShadowCasterWorkspace();
    // Cleared before the scene test, so without scene results the list stays empty and the call
    // returns null, not the last light's casters.
    work.casters.clear();
    work.parts.clear();
    MinMaxAABB casterBounds;
    if (params.sceneResults != nullptr)
    {
        PrepareCasterCull(*params.sceneResults, work.cull);
        CullShadowCasters(light, params, params.sceneResults->lightmappedGetRealtimeLights == false, work.cull);
        GenerateShadowCasterParts(light, params, work.cull, work.casters, work.parts, casterBounds);
    }
    if (work.casters.empty())
    {
        // The map already came from the pool, so this exit has to give it back.
        pool->ReleaseTempBuffer(map);
        return nullptr;
    }
    // Saved after the last early return, so each path that changes the wireframe state also
    // restores it.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // The directional fit takes a centre and a diagonal from these bounds, so they must not be
    // empty.
    if (IsEmptyMinMaxAABB(casterBounds))
        casterBounds = receiverBounds;

    switch (type)
    {
    case kShadowMapSpot:
        RenderSpotShadow(device, *map, light, out);
        break;
    case kShadowMapPoint:
        RenderPointShadow(device, *map, light);
        break;
    case kShadowMapDirectional:
        RenderDirectionalShadow(device, *map, light, params, receiverBounds, casterBounds, out);
        break;
    default:
        break;
    }
    // Copied after drawing, because the directional routine fills the spheres while it fits the
    // cascades.
    for (int i = 0; i < 4; ++i)
        out.splitSpheres[i] = params.cascadeSpheres[i];
    device.SetWireframe(wireframe);
    // The shadow map can still be the active target and the device can still hold the light's
    // matrices, so the caller sets its own before it draws on.
    return map;
}
