// Batched detail geometry object files. The first byte: bit 0 the binary form (else XML), bit 1
// the dual root. A loaded geometry is copied as a placed one would be, given a template sub-mesh
// with an instance stream, and built: its region arrays, however long each, and its region
// records, however large, must neither read past an array nor overflow.

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/scene/batched/batched_geometry.h"
#include "engine/scene/submesh/sub_mesh_links.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

class cFuzzVertexBuffer : public cObject {
public:
    cFuzzVertexBuffer()
    {
        c3DVertexFormatDesc desc;
        desc.AddElement(3, 1);
        format = c3DVertexFormat::Shared(desc);
    }
    ~cFuzzVertexBuffer() override { format->Release(); }
    c3DVertexFormat* format;
};

cFuzzVertexBuffer* FuzzBuffer()
{
    static cFuzzVertexBuffer* buffer = [] {
        auto* made = new cFuzzVertexBuffer();
        made->AddRef();
        SetSubMeshLinks({
            [](const cObject* b) { return static_cast<const cFuzzVertexBuffer*>(b)->format; },
            [](const cObject*, int32_t, float&, float&) { return false; },
            [](const cObject*) -> cRIHandleCell* { return nullptr; },
            [](const cObject*) -> const c3DMaterialDesc* { return nullptr; },
            [](const cString&) -> cObject* { return nullptr; },
        });
        return made;
    }();
    return buffer;
}

void Build(const c3DBatchedGeometry& loaded, bool dualRoot)
{
    auto* placed = static_cast<c3DBatchedGeometry*>(CloneObject(&loaded, nullptr, -1));
    if (placed == nullptr)
        return;
    placed->AddRef();
    c3DSubMeshDesc desc;
    desc.name = "template";
    desc.vertexBufferCount = 2;
    desc.vertexBuffers[0] = FuzzBuffer();
    desc.vertexBuffers[1] = FuzzBuffer();
    placed->AddSubMesh(new c3DSubMesh(desc));
    placed->SetDualRoot(dualRoot);
    placed->SetBuildSwitch(true);
    placed->Init();
    ReleaseGraph(placed);
    placed->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0)
        return 0;
    const uint8_t choice = data[0];
    cFixMemoryStream stream(data + 1, size - 1);
    const uint32_t form = (choice & 0x01) != 0 ? uint32_t{StreamBinaryObjects} : 0u;
    if (!stream.Open(StreamRead | StreamNoHeader | form))
        return 0;
    cObject* root = nullptr;
    {
        cObjectLoader loader;
        root = loader.LoadFromStream(0, stream, nullptr);
        if (root != nullptr && root->IsA(c3DBatchedGeometry::Class()))
            Build(*static_cast<c3DBatchedGeometry*>(root), (choice & 0x02) != 0);
    }
    if (root != nullptr)
        ReleaseGraph(root);
    return 0;
}
