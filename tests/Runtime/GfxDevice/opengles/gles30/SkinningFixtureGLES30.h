/*
 * Generates a repeatable mesh and pose from vertex and bone numbers alone, and computes the
 * reference result for them. Make fills three flat arrays whose record sizes follow from the flags
 * and the bones per vertex. The accessors and SkinOnCPU derive their sizes from the same fields,
 * so changing a field after Make puts them out of step with the arrays. The skinned output has the
 * same float layout as the input vertices, which allows a float-by-float comparison.
 */
#pragma once
// A small skinned mesh for the transform-feedback skinning tests and benchmark: vertices
// with position, normal and tangent, bone influences of 1, 2 or 4 bones in the layout
// the device takes, bone matrices, and the CPU skinning kernel the GPU result is
// compared with.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

struct SkinningFixtureGLES30
{
    int vertexCount = 0;
    // Also the number of influence slots per vertex, so it can't exceed the four-element arrays
    // used below.
    int bonesPerVertex = 4;
    bool normals = true;
    bool tangents = false;
    int boneCount = 0;
    std::vector<float> vertices;    // position, normal?, tangent? per vertex
    std::vector<uint8_t> influences; // weights then indices, as the device takes them
    std::vector<float> bones;       // boneCount 4x4 matrices, column by column

    // Position, normal and tangent together take 3 + 3 + 4 = 10 floats, a stride of 40 bytes.
    int FloatsPerVertex() const { return 3 + (normals ? 3 : 0) + (tangents ? 4 : 0); }
    int Stride() const { return FloatsPerVertex() * 4; }
    // One bit per channel: position and normal give 3, and adding the tangent gives 35.
    uint32_t ChannelMap() const { return 1u | (normals ? 2u : 0u) | (tangents ? 32u : 0u); }
    // Views the flat array as rows of 16 floats. The pointer is valid only until the vector is
    // resized.
    const float (*BoneMatrices() const)[16] { return reinterpret_cast<const float(*)[16]>(bones.data()); }

    static SkinningFixtureGLES30 Make(int vertexCount, int bonesPerVertex, bool normals, bool tangents, int boneCount)
    {
        SkinningFixtureGLES30 f;
        f.vertexCount = vertexCount;
        f.bonesPerVertex = bonesPerVertex;
        f.normals = normals;
        f.tangents = tangents;
        f.boneCount = boneCount;
        for (int v = 0; v < vertexCount; ++v)
        {
            const float t = float(v) * 0.37f;
            const float position[3] = {std::sin(t) * 2.0f, std::cos(t * 1.3f), float(v % 7) * 0.25f - 0.5f};
            f.vertices.insert(f.vertices.end(), position, position + 3);
            if (normals)
            {
                // Deliberately usable without unit length (about 1.118), because SkinOnCPU
                // normalises after the transform.
                const float n[3] = {std::cos(t), 0.5f, std::sin(t)};
                f.vertices.insert(f.vertices.end(), n, n + 3);
            }
            if (tangents)
            {
                const float tangent[4] = {0.0f, std::cos(t), std::sin(t), v % 2 == 0 ? 1.0f : -1.0f};
                f.vertices.insert(f.vertices.end(), tangent, tangent + 4);
            }
            const int lanes = bonesPerVertex == 1 ? 1 : bonesPerVertex;
            float weights[4] = {1, 0, 0, 0};
            int32_t indices[4] = {0, 0, 0, 0};
            float sum = 0.0f;
            for (int k = 0; k < lanes; ++k)
            {
                // Each weight is at least 1 before scaling, so the sum can't be zero. Vertex 0
                // with four slots gets 1, 4, 2, 5, which are then divided by 12. With three bones
                // its indices are 0, 2, 1, 0, so a bone may repeat. The modulo needs a boneCount
                // above zero.
                weights[k] = 1.0f + float((v + k * 3) % 5);
                indices[k] = (v * 7 + k * 5) % boneCount;
                sum += weights[k];
            }
            for (int k = 0; k < lanes; ++k)
                weights[k] /= sum;
            const uint8_t* w = reinterpret_cast<const uint8_t*>(weights);
            const uint8_t* i = reinterpret_cast<const uint8_t*>(indices);
            // A single bone always ends up with weight 1, so only its index is stored. Records are
            // 4 bytes for one bone, 16 for two and 32 for four.
            if (bonesPerVertex != 1)
                f.influences.insert(f.influences.end(), w, w + lanes * 4);
            f.influences.insert(f.influences.end(), i, i + lanes * 4);
        }
        for (int b = 0; b < boneCount; ++b)
        {
            // Starting at b + 1 keeps bone 0 from being the identity, so even a one-bone mesh
            // visibly moves.
            const float a = 0.3f * float(b + 1);
            const float c = std::cos(a);
            const float s = std::sin(a);
            const float scale = 1.0f + 0.1f * float(b % 3);
            // Rotation about z, uniform scale, translation; column by column.
            const float m[16] = {c * scale, s * scale, 0, 0, -s * scale, c * scale, 0, 0, 0, 0, scale, 0,
                                 0.1f * float(b), -0.2f * float(b), 0.05f * float(b), 1};
            f.bones.insert(f.bones.end(), m, m + 16);
        }
        return f;
    }

    // What the GPU writes: position, normal and tangent per vertex, skinned on the CPU.
    std::vector<float> SkinOnCPU() const
    {
        std::vector<float> out;
        const int floats = FloatsPerVertex();
        const int lanes = bonesPerVertex == 1 ? 1 : bonesPerVertex;
        const size_t influenceBytes = size_t(bonesPerVertex == 1 ? 4 : lanes * 8);
        for (int v = 0; v < vertexCount; ++v)
        {
            const float* in = &vertices[size_t(v) * size_t(floats)];
            float weights[4] = {1, 0, 0, 0};
            int32_t indices[4] = {};
            const uint8_t* record = influences.data() + influenceBytes * size_t(v);
            if (bonesPerVertex != 1)
            {
                std::memcpy(weights, record, size_t(lanes) * 4);
                record += lanes * 4;
            }
            std::memcpy(indices, record, size_t(lanes) * 4);
            // Three rows of four, whereas the bones are stored by column. The translation in bone
            // elements 12 to 14 therefore lands in m[3], m[7] and m[11].
            float m[12] = {};
            for (int k = 0; k < lanes; ++k)
            {
                // Slots without a positive weight are skipped, except the first, which always
                // counts.
                if (k > 0 && !(weights[k] > 0.0f))
                    continue;
                const float* bone = &bones[size_t(indices[k]) * 16];
                for (int r = 0; r < 3; ++r)
                    for (int col = 0; col < 4; ++col)
                        m[r * 4 + col] += bone[col * 4 + r] * weights[k];
            }
            // A w of 1 applies the translation to positions; 0 leaves it out for directions.
            auto transform = [&m](const float* p, float w, float* o) {
                for (int r = 0; r < 3; ++r)
                    o[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3] * w;
            };
            // Removes the bone scale and the shortening caused by blending rotations.
            auto normalize = [](float* o) {
                const float length = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
                for (int i = 0; i < 3; ++i)
                    o[i] /= length;
            };
            float p[3];
            transform(in, 1.0f, p);
            out.insert(out.end(), p, p + 3);
            int offset = 3;
            if (normals)
            {
                float n[3];
                transform(in + offset, 0.0f, n);
                normalize(n);
                out.insert(out.end(), n, n + 3);
                offset += 3;
            }
            if (tangents)
            {
                float t[4];
                transform(in + offset, 0.0f, t);
                normalize(t);
                // The transform writes three components only; the sign in the fourth is carried
                // over unskinned.
                t[3] = in[offset + 3];
                out.insert(out.end(), t, t + 4);
            }
        }
        return out;
    }
};
