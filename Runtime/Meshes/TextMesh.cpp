/*
 * Turns a string and its layout settings into a private mesh. Loading, the setters that see a
 * change and the font system's hook all end in ApplyToMesh, which fetches a cached layout,
 * transforms the vertices of that layout's own mesh and writes them into the private one.
 * ApplyToMeshRenderer only hands the mesh over, which covers a renderer added later. The private
 * mesh and the default font are remembered as instance IDs, so either is found or made again when
 * its ID no longer resolves. The rebuild's scratch vectors are static and shared by all instances.
 */
#include "Runtime/Meshes/TextMesh.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/TextGeneratorMesh.h"
#include "Runtime/Meshes/detail/BoxBuilding.h"
#include "Runtime/Meshes/detail/RendererTransferHelpers.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Text/TextNames.h"
#include "Runtime/Text/UTF16String.h"

#include <algorithm>
#include <cmath>
#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(TextMesh, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

namespace
{
constexpr int kPrivateMeshHideFlags = 13;

// Instance ID of the built-in font GetFont last found, shared by all text meshes; 0 while none is
// known.
int32_t s_DefaultFont = 0;

// Adding a component to the object runs this, so a MeshRenderer added after the text still
// receives the mesh. The cast relies on the handler being registered for this class alone.
void OnTextMeshComponentAdded(Object* receiver, int32_t, MessageData&)
{
    static_cast<TextMesh*>(receiver)->ApplyToMeshRenderer();
}

// The hook is handed a plain Object, so the class is checked before the cast.
void ApplyToTextMeshHook(Object& object)
{
    if (object.IsDerivedFromClass(kClassIDTextMesh))
        static_cast<TextMesh&>(object).ApplyToMesh();
}

MeshRenderer* FindMeshRenderer(const TextMesh& textMesh)
{
    Zozez::GameObject* gameObject = textMesh.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<MeshRenderer*>(gameObject->QueryComponentExact(kClassIDMeshRenderer));
}
} // namespace

TextMesh::TextMesh(MemoryLabel label) : Zozez::Component(label) {}

// The lookup goes through the ID because the generated mesh may be gone already, or never have
// been made.
TextMesh::~TextMesh()
{
    PPtr<Mesh> mesh;
    mesh.SetInstanceID(m_GeneratedMesh);
    if (Mesh* generated = mesh.Get())
        Object::UnregisterObject(generated);
}

void TextMesh::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnTextMeshComponentAdded, kClassIDComponent);
    GetTextHooks().applyToTextMesh = &ApplyToTextMeshHook;
}

void TextMesh::CleanupClass()
{
    // Only this class's own hook is cleared; one that someone else installed since stays.
    if (GetTextHooks().applyToTextMesh == &ApplyToTextMeshHook)
        GetTextHooks().applyToTextMesh = nullptr;
    s_DefaultFont = 0;
}

// Restores the layout numbers only. Text, font, font size, font style, colour and the rich text
// flag keep their values, and no rebuild happens here.
void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0F;
    m_Alignment = 0;
    m_Anchor = 0;
    m_CharacterSize = 1.0F;
    m_LineSpacing = 1.0F;
    m_TabSize = 4.0F;
}

void TextMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    // An inactive object gets no layout on load; its mesh is built by a later awake, a setter or
    // the hook.
    if (gameObject != nullptr && gameObject->IsActive())
    {
        ApplyToMeshRenderer();
        ApplyToMesh();
    }
}

// The order of the fields and the two Align calls are part of the stored form. The string has any
// length, so it is padded before the floats; the two 16-bit fields fill four bytes together; the
// flag is padded before the font reference.
template <class TransferFunction> void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    renderer_transfer::TransferColor(transfer, m_Color, "m_Color");
}

Mesh* TextMesh::GetMesh()
{
    PPtr<Mesh> reference;
    reference.SetInstanceID(m_GeneratedMesh);
    if (Mesh* mesh = reference.Get())
        return mesh;
    Mesh* mesh = Mesh::CreateRuntimeMesh("TextMesh");
    if (mesh == nullptr)
        return nullptr;
    mesh->SetHideFlags(kPrivateMeshHideFlags);
    m_GeneratedMesh = mesh->GetInstanceID();
    return mesh;
}

// Tries the assigned font, then the remembered default, then the built-in resource, then the text
// system's hook. A failed search stores 0, so the next call searches again.
Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Get())
        return font;
    PPtr<Font> remembered;
    remembered.SetInstanceID(s_DefaultFont);
    if (Font* font = remembered.Get())
        return font;
    Object* builtin = GetBuiltinResourceRegistry().GetResource(kClassIDFont, kBuiltinFontResourceName);
    Font* font = builtin != nullptr ? static_cast<Font*>(builtin) : nullptr;
    // Without a resources file the font system may still know a built-in font.
    if (font == nullptr && GetTextHooks().getBuiltinFont != nullptr)
        font = GetTextHooks().getBuiltinFont(kBuiltinFontResourceName);
    s_DefaultFont = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    // Counted only once there is a mesh to fill, so a failed creation leaves the count alone.
    ++m_RebuildCount;
    Font* font = GetFont();
    // Text meshes are rebuilt on the main thread, one at a time: the conversion and the
    // vertex streams below keep their storage from one rebuild to the next.
    static std::vector<uint16_t> s_Units;
    static std::vector<Vector3f> s_Positions;
    static std::vector<ColorRGBA32> s_Colors;
    static std::vector<Vector2f> s_Uvs;
    const CachedTextMesh* layout = nullptr;
    {
        // The converted text borrows s_Units, so it lives only in this block, and the vector must
        // not change before the layout is fetched.
        const UTF16String text = UTF16String::BorrowConverted(m_Text.c_str(), s_Units);
        layout = CachedTextMesh::Get(text, font, m_Anchor, m_Alignment, 0.0F, m_TabSize, m_LineSpacing, m_RichText,
                                     false, m_Color, m_FontSize, m_FontStyle);
    }
    const Mesh* laid = GetTextGeneratorMesh(*layout);
    const uint32_t laidCount = laid != nullptr ? laid->GetVertexCount() : 0U;
    const float width = layout->GetRect().width;
    const float height = layout->GetRect().height;

    Vector2f offset = layout->GetRawTextOffset(Rectf(0.0F, 0.0F, -width, 2.0F * height));
    // Alignment 1 shifts by half the layout's width and 2 by all of it: a width of 80 adds 40 or
    // 80 layout units, before scaling.
    if (m_Alignment == 1)
        offset.x += width / 2.0F;
    else if (m_Alignment == 2)
        offset.x += width;
    float scale = m_CharacterSize * (font != nullptr ? font->GetPixelScale() : 1.0F);
    // An infinite or NaN size would spread into each vertex and the bounds; zero collapses the
    // text to a point instead.
    if (!std::isfinite(scale))
        scale = 0.0F;
    // Points are scaled first and moved second, with y flipped. With scale 0.1 and offset (50,
    // -20), a laid-out point (10, 30, 0) becomes (1, -3, 0) and then (6, -5, m_OffsetZ).
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(offset.x * scale, offset.y * scale, m_OffsetZ));
    Matrix4x4f scaling;
    scaling.SetScale(Vector3f(scale, -scale, scale));
    matrix *= scaling;

    // The generator's mesh holds the laid-out text (empty for one over the character limit).
    const size_t vertexCount = laidCount;
    std::vector<Vector3f>& positions = s_Positions;
    positions.resize(vertexCount);
    s_Colors.resize(vertexCount);
    s_Uvs.resize(vertexCount);
    if (vertexCount != 0)
    {
        StrideIterator<Vector3f> laidPositions = laid->GetVertexBegin();
        StrideIterator<ColorRGBA32> laidColors = laid->GetColorBegin();
        StrideIterator<Vector2f> laidUvs = laid->GetUvBegin(0);
        for (size_t i = 0; i < vertexCount; ++i)
        {
            positions[i] = matrix.MultiplyPoint3(laidPositions[i]);
            s_Colors[i] = laidColors[i];
            s_Uvs[i] = laidUvs[i];
        }
    }
    // A text of as many vertices as the mesh holds (a running clock's digits) is written
    // over the mesh's own vertex data; clearing it would free that data and allocate it again.
    constexpr uint32_t kTextChannels = kChannelMaskVertex | kChannelMaskColor | (1u << kShaderChannelTexCoord0);
    // An empty text takes the clearing path too, so the glyphs of the previous text go away.
    const bool sameVertices = vertexCount != 0 && mesh->GetVertexCount() == vertexCount &&
                              mesh->GetAvailableChannels() == kTextChannels;
    if (!sameVertices)
        mesh->Clear(false);
    mesh->SetVertices(positions.data(), uint32_t(vertexCount));
    if (vertexCount != 0)
    {
        mesh->SetColorsConverted(s_Colors.data(), uint32_t(vertexCount));
        mesh->SetUv(0, s_Uvs.data(), uint32_t(vertexCount));
        // laid cannot be null here, since a null one gave a vertex count of zero.
        const int subMeshCount = laid->GetSubMeshCount();
        mesh->SetSubMeshCount(subMeshCount, false);
        for (int s = 0; s < subMeshCount; ++s)
        {
            // A submesh without triangles is empty after a clear; a kept mesh's is emptied.
            const uint32_t indexCount = laid->GetSubMeshFast(s).indexCount;
            if (indexCount == 0 && !sameVertices)
                continue;
            mesh->SetTriangles(laid->GetSubMeshIndexPointer(s), indexCount, s, kPrimitiveTriangles,
                               kSetTrianglesIndices16 | kSetTrianglesNoBounds);
        }
    }
    // The layout's box spans its lines, but glyphs may rise above the first line's top:
    // the box also takes in every placed vertex, so culling never drops visible text.
    const AABB placed = TransformAABB(laid != nullptr ? laid->GetBounds() : AABB(), matrix);
    MinMaxAABB box(placed.GetMin(), placed.GetMax());
    for (const Vector3f& p : positions)
        mesh_bounds::Encapsulate(box, p);
    mesh->SetBounds(mesh_bounds::ToAABB(box));

    // Unlike ApplyToMeshRenderer, this hands the mesh over even when the object is inactive.
    if (MeshRenderer* renderer = FindMeshRenderer(*this))
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

void TextMesh::ApplyToMeshRenderer()
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    MeshRenderer* renderer = FindMeshRenderer(*this);
    if (renderer == nullptr)
        return;
    if (Mesh* mesh = GetMesh())
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

void TextMesh::SetText(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

// References are compared by instance ID, so neither font has to be loaded for the check.
void TextMesh::SetFont(PPtr<Font> font)
{
    if (font.GetInstanceID() == m_Font.GetInstanceID())
        return;
    m_Font = font;
    ApplyToMesh();
}

// Even a pure depth change runs the full rebuild, because the offset is baked into the vertices.
void TextMesh::SetOffsetZ(float value)
{
    if (value == m_OffsetZ)
        return;
    m_OffsetZ = value;
    ApplyToMesh();
}

void TextMesh::SetCharacterSize(float value)
{
    if (value == m_CharacterSize)
        return;
    m_CharacterSize = value;
    ApplyToMesh();
}

void TextMesh::SetLineSpacing(float value)
{
    if (value == m_LineSpacing)
        return;
    m_LineSpacing = value;
    ApplyToMesh();
}

// Colours that truncate to the same bytes count as equal in the byte overload, so no rebuild
// follows.
void TextMesh::SetColor(const ColorRGBAf& color)
{
    SetColor(TruncateToColorRGBA32(color));
}

void TextMesh::SetColor(const ColorRGBA32& packed)
{
    if (packed == m_Color)
        return;
    m_Color = packed;
    ApplyToMesh();
}

// Returns the stored bytes, not the floats once set: 0.5 is kept as 127 and comes back as about
// 0.498.
ColorRGBAf TextMesh::GetColor() const
{
    return ColorRGBAf(m_Color.r / 255.0F, m_Color.g / 255.0F, m_Color.b / 255.0F, m_Color.a / 255.0F);
}

template void TextMesh::Transfer(StreamedBinaryRead&);
template void TextMesh::Transfer(StreamedBinaryWrite&);
template void TextMesh::Transfer(RemapPPtrTransfer&);
template void TextMesh::Transfer(TypeTreeGenerator&);
