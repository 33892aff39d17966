#pragma once
// The three light volumes where the pre-pass lighting looks them up: the built-in resources'
// entries, each a mesh of the shape the data builder ships. Only the volumes' rows are
// registered; the other resources stay missing without a message.

#include <vector>

class Mesh;

class LightVolumeResources
{
public:
    LightVolumeResources();
    ~LightVolumeResources();
    LightVolumeResources(const LightVolumeResources&) = delete;
    LightVolumeResources& operator=(const LightVolumeResources&) = delete;
    // The meshes made (3 when every volume's triangles were accepted).
    size_t Count() const { return m_Meshes.size(); }

private:
    std::vector<Mesh*> m_Meshes;
    bool m_OwnsManager = false;
};
