#pragma once
// LineRenderer (class 120): a polyline drawn as a flat strip facing the camera, its
// width and colour running linearly from the first point to the last. The strip is
// rebuilt into the device's dynamic vertex buffer at every draw, in the drawing camera's
// space; the bounds cover the points only. Main thread only.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Text/LineBuilder.h"

#include <cstdint>
#include <vector>

class LineRenderer : public Renderer
{
    ZZ_OBJECT_CLASS(LineRenderer, Renderer)
public:
    explicit LineRenderer(MemoryLabel label);
    ~LineRenderer() override = default;

    // The "m_WorldSpace" -> "m_UseWorldSpace" field rename.
    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    // Script operations. A negative count logs an error and counts as 0; an index out of
    // range logs an error and stores nothing.
    void SetVertexCount(int count);
    void SetPosition(int index, const Vector3f& position);
    void SetWidth(float start, float end);
    // Float colours are truncated to bytes; byte colours are stored as they are (scripts
    // round theirs first). Bounds are not touched.
    void SetColors(const ColorRGBAf& start, const ColorRGBAf& end);
    void SetColors(const ColorRGBA32& start, const ColorRGBA32& end);
    void SetUseWorldSpace(bool useWorldSpace);

    int GetVertexCount() const { return int(m_Positions.size()); }
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    const LineParameters& GetParameters() const { return m_Parameters; }

private:
    bool m_UseWorldSpace = false;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};
