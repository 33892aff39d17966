/*
 * Finds the lights that matter to one camera, then picks from them the ones that reach a given
 * object. CullLights filters the light list, sorts local lights into visible and fading ones, and
 * appends entries in fixed runs: directional (main light first), on-screen spot, on-screen point,
 * off-screen spot, off-screen point. CullLightsForObjects finds its way through that list by the
 * run counts alone, so append order and counts must change together in both functions. Its results
 * are indices into the list and hold only as long as the list is unchanged.
 */
#include "Runtime/Rendering/LightCulling.h"

#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/CullingParameters.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Light.h"
#include "platform/umbra/OcclusionKit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A spot or point light on its way through CullLights, with the bounding sphere and fade worked
// out once. The pointer is borrowed from the light list.
struct LocalLight
{
    Light* light;
    Sphere sphere;
    float fade;
};

Matrix4x4f LightToWorld(const Light& light)
{
    Matrix4x4f m;
    Matrix4x4f::InvertAffine(light.GetWorldToLocalMatrix(), m);
    return m;
}

// Appends exactly one entry on every path, which the callers' run counts depend on. A light found
// to be of no use on screen is marked so, not left out.
void AddActiveLight(const Plane& depthPlane, const CameraCullingParameters& params, bool shadowsPossible, Light& light,
                    const Sphere& sphere, const Rectf& rect, bool onScreen, float fade, ActiveLights& out)
{
    ActiveLight active;
    active.light = &light;
    active.renderMode = light.GetRenderMode();
    active.type = light.GetType();
    active.cullingMask = light.GetCullingMask();
    // 2 is baked only and 0 realtime only. A light that was not really lightmapped counts as
    // realtime, whatever mode is set on it.
    active.lightmappingForRender = light.GetType() == kLightArea
                                       ? 2
                                       : (light.IsActuallyLightmapped() ? light.GetLightmappingMode() : 0);
    active.hasCookie = light.HasCookie();
    active.visibleOnScreen = onScreen;
    // Records which run the entry belongs to. It stays as set here even when visibleOnScreen is
    // cleared further down.
    active.isOffscreenVertexLight = !onScreen;
    active.screenRect = rect;
    active.fade = fade;
    const Camera* camera = params.camera;
    const float nearClip = camera != nullptr ? camera->GetNear() : 0.0F;
    const float farClip = camera != nullptr ? camera->GetFar() : 0.0F;
    float nearest = 0.0F;
    if (light.GetType() == kLightPoint)
    {
        active.bounds = AABB(sphere.center, Vector3f(sphere.radius, sphere.radius, sphere.radius));
        // The plane passes through the camera along the view direction, so the distance is view
        // depth. Depth 5 and radius 10 cover -5 to 15, which meets a near plane at 0.3.
        const float depth = depthPlane.GetDistanceToPoint(sphere.center);
        active.intersectsNear = depth - sphere.radius <= nearClip;
        active.intersectsFar = depth + sphere.radius >= farClip;
        nearest = depth - sphere.radius;
    }
    else
    {
        // The cone is handled through five points, its apex and four base corners; their depth
        // range and box stand for the whole light.
        Vector3f points[5];
        CalculateSpotLightCorners(light.GetRange(), light.GetCotanHalfSpotAngle(), LightToWorld(light), points);
        float minDepth = std::numeric_limits<float>::infinity();
        float maxDepth = -std::numeric_limits<float>::infinity();
        MinMaxAABB box;
        for (const Vector3f& point : points)
        {
            const float depth = depthPlane.GetDistanceToPoint(point);
            minDepth = std::min(minDepth, depth);
            maxDepth = std::max(maxDepth, depth);
            EncapsulateMinMaxAABB(box, point);
        }
        active.intersectsNear = minDepth <= nearClip;
        active.intersectsFar = maxDepth >= farClip;
        active.bounds = MinMaxToAABB(box);
        nearest = minDepth;
        // A spot wholly beyond the far plane cannot light a visible pixel, so its screen rectangle
        // is emptied.
        if (minDepth > farClip)
        {
            active.visibleOnScreen = 0;
            active.screenRect = Rectf();
        }
    }
    if (nearest < params.shadowDistance)
    {
        active.shadowsVisible = shadowsPossible;
        if (active.shadowsVisible && params.shadowSphereValid)
        {
            // A cheap sphere test comes first. A point light of radius 10 has a box half diagonal
            // of about 17.3, so with a shadow sphere of 50 it loses its shadows once the centres
            // are more than 67.3 apart. Lights that pass go on to the finer test.
            const float boundsRadius = Magnitude(active.bounds.m_Extent);
            const float reach = params.shadowSphereRadius + boundsRadius;
            if (SqrMagnitude(active.bounds.m_Center - params.shadowSphereCenter) > reach * reach ||
                !IsInsideShadowSphere(params, active.bounds))
                active.shadowsVisible = 0;
        }
    }
    else
        active.shadowsVisible = 0;
    // An auto-lightmapped light without visible shadows is taken off the screen, but its entry
    // stays, so indices and counts still hold.
    if (active.lightmappingForRender == kLightmappingAuto && !active.shadowsVisible)
    {
        active.visibleOnScreen = 0;
        active.screenRect = Rectf();
    }
    out.lights.push_back(active);
}
} // namespace

// Keeps out sizes that later steps divide by or that give a degenerate cone. The comparisons are
// also false for NaN, so a NaN range or spot angle is rejected for the types that test it.
bool IsValidToRender(const Light& light)
{
    switch (light.GetType())
    {
    case kLightSpot:
        return light.GetRange() >= 0.001F && light.GetSpotAngle() >= 0.001F;
    case kLightPoint:
        return light.GetRange() >= 1e-8F;
    default:
        return true;
    }
}

// Builds the light's hull as polygons, clips them just in front of the near plane and projects
// what is left. Returns false when the result has no extent in x or in y; the caller then treats
// the light as off screen.
bool CalculateLightScreenBounds(const CameraCullingParameters& params, const Light& light,
                                const Matrix4x4f& lightToWorld, Rectf& outRect)
{
    // Sized for the larger case, a box of 6 faces with 4 corners each; the spot pyramid needs 4 +
    // 4 x 3 = 16.
    Vector3f vertices[24];
    uint8_t counts[6];
    int polygons = 0;
    const float range = light.GetRange();
    if (light.GetType() == kLightPoint)
    {
        const Vector3f c = light.GetWorldPosition();
        Vector3f corners[8];
        AABB(c, Vector3f(range, range, range)).GetCorners(corners);
        // Each row walks round one face: neighbours such as 0, 1, 3, 2 differ in a single bit,
        // which relies on GetCorners numbering corners by one bit per axis.
        static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (int f = 0; f < 6; ++f)
        {
            for (int v = 0; v < 4; ++v)
                vertices[f * 4 + v] = corners[kFaces[f][v]];
            counts[f] = 4;
        }
        polygons = 6;
    }
    else
    {
        Vector3f p[5];
        CalculateSpotLightCorners(range, light.GetCotanHalfSpotAngle(), lightToWorld, p);
        // The base is one quad, followed by four triangles from the apex p[0]. The modulo closes
        // the ring: the last side joins p[4] and p[1].
        vertices[0] = p[1];
        vertices[1] = p[2];
        vertices[2] = p[3];
        vertices[3] = p[4];
        counts[0] = 4;
        int at = 4;
        for (int i = 0; i < 4; ++i)
        {
            vertices[at++] = p[0];
            vertices[at++] = p[1 + i];
            vertices[at++] = p[1 + (i + 1) % 4];
            counts[1 + i] = 3;
        }
        polygons = 5;
    }
    const float projectionNear = params.projectionNear;
    const Vector3f& f = params.viewDirection;
    float d = -Dot(f, params.position + f * projectionNear);
    // Moves the plane slightly forward so that points exactly on the near plane are cut too. The
    // step grows with the scene's scale: range 10 and d = -0.3 give 0.00103, so d becomes
    // -0.30103.
    d -= 1e-4F * (range + std::fabs(d));
    const Plane clipPlane(f, d);
    MinMaxAABB bounds;
    ProjectClippedPolygonsBounds(PolygonSoup{vertices, counts, polygons}, clipPlane, params.worldToClip, bounds);
    // Maps clip space -1..1 to 0..1: x from -0.5 to 0.5 becomes a start of 0.25 and a width of
    // 0.5.
    outRect = Rectf((bounds.min.x + 1.0F) * 0.5F, (bounds.min.y + 1.0F) * 0.5F, (bounds.max.x - bounds.min.x) * 0.5F,
                    (bounds.max.y - bounds.min.y) * 0.5F);
    return bounds.max.x > bounds.min.x || bounds.max.y > bounds.min.y;
}

void CullLights(CullResults& results, const CameraCullingParameters& params, ActiveLights& activeLights)
{
    activeLights.Clear();
    const Camera* camera = params.camera;
    const Plane depthPlane(params.viewDirection, -Dot(params.viewDirection, params.position));
    // Shadows need a camera whose shadow distance reaches past its near plane.
    const bool shadowsPossible = camera != nullptr && params.shadowDistance > camera->GetNear();
    const uint32_t cameraMask = camera != nullptr ? camera->GetCullingMask() : 0xFFFFFFFFu;

    // Scratch lists kept between culls so that steady frames do not allocate.
    thread_local std::vector<Light*> directional;
    // The pointers in these lists are good for one call only, so the lists are cleared on entry;
    // clearing keeps their capacity.
    thread_local std::vector<LocalLight> visible;
    thread_local std::vector<LocalLight> fading;
    directional.clear();
    visible.clear();
    fading.clear();
    GetLightManager().ForEach([&](Light& light) {
        if (light.GetType() == kLightArea)
            return;
        if (light.IsActuallyLightmapped() && light.GetLightmappingMode() == kLightmappingBakedOnly)
            return;
        // Drops lights that share no layer with the camera, are too dim to notice or have a
        // degenerate shape, before any geometry is computed.
        if ((light.GetCullingMask() & cameraMask) == 0 || light.GetIntensity() < 0.01F || !IsValidToRender(light))
            return;
        if (light.GetType() == kLightDirectional)
        {
            directional.push_back(&light);
            return;
        }
        if (light.GetType() != kLightSpot && light.GetType() != kLightPoint)
        {
            ZZ_LOG_ERROR_OBJECT(light.GetInstanceID(), "Unsupported light type");
            return;
        }
        // The sphere sits on the apex, so a spot needs the distance to its base edge, not just its
        // range: range 10 at 90 degrees gives about 14.1.
        const float radius =
            light.GetType() == kLightSpot ? light.GetRange() * light.GetSpotBoundingFactor() : light.GetRange();
        const Sphere sphere{light.GetWorldPosition(), radius};
        const float outside = PointDistanceOutsidePlanes(sphere.center, results.cullingParameters.cullingPlanes,
                                                         results.cullingParameters.cullingPlaneCount);
        // A sphere that reaches into the view is visible. Up to one more radius away it fades out:
        // with radius 10, a distance of 15 gives 1 - 5 / 10 = 0.5, and at 20 it is dropped.
        if (outside < radius)
            visible.push_back({&light, sphere, 1.0F});
        else if (outside < 2.0F * radius)
            fading.push_back({&light, sphere, 1.0F - (outside - radius) / radius});
    });

    // With baked occlusion, local lights whose sphere lies wholly in cells the camera cannot
    // see are left out (fading lights are not tested).
    if (results.useOcclusionForStatic && results.occlusionData != nullptr && !visible.empty())
    {
        const auto* tome = static_cast<const OcclusionTome*>(results.occlusionData);
        const Vector3f& at = results.cullingParameters.position;
        const float position[3] = {at.x, at.y, at.z};
        const int cell = occlusion_kit::FindCell(tome, position);
        // A negative cell means the camera is in no known cell, so nothing is removed. The box
        // around the sphere is larger than the light, which errs towards keeping it.
        if (cell >= 0)
            visible.erase(std::remove_if(visible.begin(), visible.end(),
                                         [&](const LocalLight& local) {
                                             const Vector3f c = local.sphere.center;
                                             const float r = local.sphere.radius;
                                             const occlusion_kit::Box box = {{c.x - r, c.y - r, c.z - r},
                                                                             {c.x + r, c.y + r, c.z + r}};
                                             return !occlusion_kit::IsBoxVisibleFromCell(tome, cell, box);
                                         }),
                          visible.end());
    }
    // Each light ends up in the list at most once, even when it moves from visible to fading
    // below, so this is enough for all the appends.
    activeLights.lights.reserve(visible.size() + fading.size() + directional.size());

    Light* mainLight = nullptr;
    float bestScore = 0.0F;
    for (Light* light : directional)
    {
        // A shadow-casting light counts 16 times: brightness 0.1 with shadows scores 1.6 and beats
        // 1.5 without.
        float score = light->GetBrightness();
        if (light->GetShadowType() != 0)
            score *= 16.0F;
        if (light->GetRenderMode() == kLightRenderNotImportant ||
            (light->IsActuallyLightmapped() && light->GetLightmappingMode() == kLightmappingBakedOnly))
            score = 0.0F;
        // The strict comparison lets the first of equal lights win and keeps a score of 0 from
        // ever becoming the main light.
        if (score > bestScore)
        {
            bestScore = score;
            mainLight = light;
        }
    }
    // A directional light reaches everywhere, so it gets the full screen, unbounded bounds and
    // fade 1 without any geometry test.
    auto appendDirectional = [&](Light& light) {
        ActiveLight active;
        active.light = &light;
        active.renderMode = light.GetRenderMode();
        active.type = light.GetType();
        active.cullingMask = light.GetCullingMask();
        active.lightmappingForRender = light.IsActuallyLightmapped() ? light.GetLightmappingMode() : 0;
        active.hasCookie = light.HasCookie();
        active.visibleOnScreen = 1;
        active.shadowsVisible = 1;
        active.screenRect = Rectf(0.0F, 0.0F, 1.0F, 1.0F);
        const float inf = std::numeric_limits<float>::infinity();
        active.bounds = AABB(Vector3f::zero, Vector3f(inf, inf, inf));
        active.fade = 1.0F;
        activeLights.lights.push_back(active);
    };
    if (mainLight != nullptr)
    {
        // The main light must come first, since hasMainLight says only that it exists and not
        // where it is.
        appendDirectional(*mainLight);
        activeLights.hasMainLight = 1;
    }
    for (Light* light : directional)
        if (light != mainLight)
            appendDirectional(*light);
    activeLights.numDirLights = int32_t(directional.size());

    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        int count = 0;
        for (const LocalLight& local : visible)
        {
            if (local.light->GetType() != type)
                continue;
            Rectf rect;
            if (!CalculateLightScreenBounds(params, *local.light, LightToWorld(*local.light), rect))
            {
                // In range but with nothing to project: it joins the off-screen lights at full
                // strength and is counted in the second pass, not here.
                fading.push_back({local.light, local.sphere, 1.0F});
                continue;
            }
            // A sliver with next to no width or height is dropped altogether, from the off-screen
            // runs as well.
            if (rect.width <= 1e-5F || rect.height <= 1e-5F)
                continue;
            AddActiveLight(depthPlane, params, shadowsPossible, *local.light, local.sphere, rect, true, 1.0F,
                           activeLights);
            ++count;
        }
        (type == kLightSpot ? activeLights.numSpotLights : activeLights.numPointLights) = count;
    }
    // Runs after the on-screen pass because that pass still adds to the fading list.
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        int count = 0;
        for (const LocalLight& local : fading)
        {
            if (local.light->GetType() != type)
                continue;
            AddActiveLight(depthPlane, params, shadowsPossible, *local.light, local.sphere, Rectf(), false, local.fade,
                           activeLights);
            ++count;
        }
        (type == kLightSpot ? activeLights.numOffScreenSpotLights : activeLights.numOffScreenPointLights) = count;
    }
}

void CullLightsForObjects(const ActiveLights& lights, const LightCullObject& object, std::vector<int32_t>& result)
{
    // Lights already in the object's baked lighting are skipped when dual lightmaps are off, as
    // they would be added twice. A light must also share a layer with the object.
    auto rejected = [&](const ActiveLight& light) {
        if (object.receivesBakedLighting && light.lightmappingForRender == kLightmappingAuto &&
            object.dualLightmapsMode == 0)
            return true;
        return (light.cullingMask & object.layerMask) == 0;
    };
    int index = 0;
    // The index moves on for rejected lights as well, so it always names the entry's place in the
    // whole list.
    for (int i = 0; i < lights.numDirLights; ++i, ++index)
        if (!rejected(lights.lights[size_t(index)]))
            result.push_back(index);
    auto spotVisible = [&](const ActiveLight& active) {
        if (!IntersectAABBAABB(object.worldBounds, active.bounds))
            return false;
        const Light& light = *active.light;
        Matrix4x4f m;
        // The near distance must stay above zero: range 100 gives 0.001, while range 5 is held at
        // 0.0001.
        m.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(light.GetRange() * 0.00001F, 0.0001F),
                              light.GetRange());
        Matrix4x4f flip;
        // The projection looks along -z but a light shines along +z, so z is flipped between the
        // two.
        flip.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
        m *= flip;
        m *= light.GetWorldToLocalMatrix();
        // Ending with the object's matrix puts the planes in object space, where the local bounds
        // fit more tightly than the world box tested above.
        m *= object.objectToWorld;
        Plane planes[6];
        ExtractProjectionPlanes(m, planes);
        return IntersectAABBFrustum(object.localBounds, planes);
    };
    auto pointVisible = [&](const ActiveLight& active) {
        if (!IntersectAABBAABB(object.worldBounds, active.bounds))
            return false;
        // For this renderer type the overlap of the world boxes is enough, and the sphere test is
        // skipped.
        if (object.rendererType == 4)
            return true;
        const Light& light = *active.light;
        const Matrix4x4f& m = object.objectToWorld;
        const Vector3f offset = light.GetWorldPosition() - m.GetPosition();
        // The transpose of the rotation brings the offset into the object's space.
        Vector3f local(Dot(m.GetAxisX(), offset), Dot(m.GetAxisY(), offset), Dot(m.GetAxisZ(), offset));
        local *= object.invScale;
        // Centre and radius are scaled by the same factor to stay in one unit: range 10 with an
        // inverse scale of 0.5 becomes 5.
        return IntersectAABBSphere(object.localBounds, Sphere{local, light.GetRange() * object.invScale});
    };
    // Pairs of count and test, 0 for spot and 1 for point, in the order in which CullLights
    // appended the runs after the directional lights.
    const int runs[4][2] = {{lights.numSpotLights, 0}, {lights.numPointLights, 1}, {lights.numOffScreenSpotLights, 0},
                            {lights.numOffScreenPointLights, 1}};
    for (const auto& run : runs)
        for (int i = 0; i < run[0]; ++i, ++index)
        {
            const ActiveLight& active = lights.lights[size_t(index)];
            if (rejected(active))
                continue;
            if (run[1] == 0 ? spotVisible(active) : pointVisible(active))
                result.push_back(index);
        }
}
