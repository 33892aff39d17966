#pragma once
// A reference to an object of a class this library does not build (light probes,
// occlusion portals) or that it names only: the instance identifier, transferred as a
// "PPtr<Name>" node. Include BaseClassesTransfer.h before instantiating Transfer.

#include <cstdint>

template <class TransferFunction>
int32_t TransferObjectReference(TransferFunction& transfer, int32_t instanceID);

namespace rendering_detail
{
template <class Tag>
struct TypedReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return Tag::kTypeString; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        instanceID = TransferObjectReference(transfer, instanceID);
    }
    bool operator==(const TypedReference& other) const { return instanceID == other.instanceID; }
};

struct RendererReferenceTag
{
    static constexpr const char* kTypeString = "PPtr<Renderer>";
};
struct OcclusionPortalReferenceTag
{
    static constexpr const char* kTypeString = "PPtr<OcclusionPortal>";
};
struct LightProbesReferenceTag
{
    static constexpr const char* kTypeString = "PPtr<LightProbes>";
};
} // namespace rendering_detail
