/*
 * Builds render-side test objects on top of the programs fixture. SetUp adds a layer system, gives
 * the mesh shader vertex and fragment byte code, and makes one vertex format and declaration that
 * every sub-mesh shares. The helpers make materials, sub-meshes, nodes and cameras and record them
 * in m_owned, so TearDown releases them before the layer system, declaration and format. Enabled
 * and Cull let a test run a node's culling and read the bucket it fills.
 */
#pragma once
// Tests of the render-side scene: the programs fixture with a layer system, one shader file
// whose vertex and fragment programs read the per-object constants, and helpers that build
// materials, sub-meshes with real buffers, nodes and cameras directly on the render side.

#include "engine/core/math/mat4x4.h"
#include "engine/render/culling/frustum.h"
#include "engine/render/layers/layer_system.h"
#include "engine/render/materials/ri_material_pass.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/vertex_format.h"
#include "engine/render/programs/programs_test_fixture.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/render/scene/ri_node.h"

#include <initializer_list>
#include <vector>

inline constexpr const char* kMeshShader = "common/render/shaders/mesh.hlsl";

// A left-handed perspective projection (depth 0 to 1) in column-vector form.
inline mat4x4 Perspective(float fovY, float aspect, float zNear, float zFar)
{
    // f is the cotangent of half the vertical field of view; for the fixture's 90 degrees,
    // tan(pi/4) is 1, so f is 1.
    const float f = 1.0f / std::tan(fovY / 2);
    // With w taken from z, q maps depth zNear to 0 and zFar to 1: at z = zFar the row gives
    // q*(zFar - zNear)/zFar = 1, and at z = zNear it gives 0.
    const float q = zFar / (zFar - zNear);
    return {{{f / aspect, 0, 0, 0}, {0, f, 0, 0}, {0, 0, q, -q * zNear}, {0, 0, 1, 0}}};
}

class RenderSceneTest : public ProgramResourcesTest {
protected:
    void SetUp() override
    {
        ProgramResourcesTest::SetUp();
        m_layers = new cRILayerSystem();
        // This reference is the one that the Release in TearDown drops.
        m_layers->AddRef();
        m_shader = AddShader(kMeshShader);
        std::vector<uint8_t> code;
        // The vertex program declares WorldMatrices, ObjectColor and cMeshUVm, and the fragment
        // program declares ObjectColor, so drawing a mesh makes both programs read per-object
        // constants.
        ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Vertex,
                                        {FloatConstant("WorldMatrices", 68, 3), FloatConstant("ObjectColor", 71, 1),
                                         FloatConstant("cMeshUVm", 72, 1)},
                                        &code));
        // The keys join the shader's base name to the program names vpmain and fpmain that
        // Material gives each drawable pass.
        m_shader->MutableVariations().Add(cString("mesh_vpmain.bin"), code.data(), uint32_t(code.size()));
        ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Pixel, {FloatConstant("ObjectColor", 68, 1)}, &code));
        m_shader->MutableVariations().Add(cString("mesh_fpmain.bin"), code.data(), uint32_t(code.size()));
        const cRIVertexElement elements[] = {{0, 3, 1}};
        m_format = m_platform->FindOrCreateVertexFormat(elements, 1);
        m_declaration = m_platform->FindOrCreateVertexDeclaration(&m_format, 1);
    }

    void TearDown() override
    {
        // Owned objects are released first, before the layer system, the declaration and the
        // format, and before the base fixture tears down its platform.
        for (cObject* object : m_owned)
            object->Release();
        m_layers->Release();
        m_platform->ReleaseVertexDeclaration(m_declaration);
        m_format->Release();
        ProgramResourcesTest::TearDown();
    }

    template <typename T>
    T* Own(T* object)
    {
        // Own takes an extra reference that TearDown's loop drops, so a test need not release what
        // it makes.
        object->AddRef();
        m_owned.push_back(object);
        return object;
    }

    // One pass per entry, drawn in the listed layers; a pass with `drawable` false names no
    // programs.
    cRIMaterial* Material(const char* name, std::initializer_list<std::initializer_list<const char*>> passes,
                          bool drawable = true)
    {
        c3DMaterialDesc desc;
        desc.name = name;
        for (const auto& layers : passes) {
            // passCount and bucketCount grow with each entry, so {{"Opaque"}} gives one pass drawn
            // in the Opaque layer.
            c3DMaterialPassDesc& pass = desc.passes[desc.passCount++];
            if (drawable) {
                pass.vertexProgram = {cString(kMeshShader), cString("vpmain"), 0};
                pass.fragmentProgram = {cString(kMeshShader), cString("fpmain"), 0};
            }
            for (const char* layer : layers)
                pass.buckets[pass.bucketCount++] = layer;
        }
        return Own(new cRIMaterial(*m_platform, desc));
    }

    cRIVertexBufferWDX9* VertexBuffer(int32_t count)
    {
        cRIVertexBufferDesc desc;
        desc.count = count;
        desc.format = m_format;
        cRIVertexBufferWDX9* buffer = m_platform->CreateVertexBuffer(desc);
        // Unlike Own, no AddRef is taken here; TearDown's Release is the only one the fixture
        // makes on the buffer.
        m_owned.push_back(buffer);
        return buffer;
    }

    // A triangle list of `primitives` over its own vertex and index buffers.
    cRISubMesh* SubMesh(cRIMaterial* material, uint32_t primitives = 2, uint32_t flags = 0)
    {
        cRISubMesh* mesh = Own(new cRISubMesh());
        cRIVertexBuffer* buffer = VertexBuffer(4);
        const uint32_t frequency = 1;
        // One reference is added for each sub-mesh before the declaration is handed to it.
        m_declaration->AddRef();
        mesh->SetBuffers(&buffer, 1, &frequency, 1, m_declaration, nullptr, 0);
        cRIIndexBufferDesc indexDesc;
        indexDesc.count = 6;
        cRIIndexBufferWDX9* indices = m_platform->CreateIndexBuffer(indexDesc);
        m_owned.push_back(indices);
        mesh->SetIndexBuffer(indices, -1, nullptr);
        mesh->SetDrawRange({4, 0, 4, 0, primitives, 1.5f});
        mesh->SetMaterial(material);
        mesh->SetSubMeshFlags(flags);
        return mesh;
    }

    // A node at `position` with a 2-unit box, drawing the sub-meshes.
    cRINode* Node(std::initializer_list<cRISubMesh*> subMeshes, float3 position = {0, 0, 10}, bool box = true)
    {
        cRINode* node = Own(new cRINode());
        mat4x3 world = kMat4x3Identity;
        // Column 3 of the 4x3 world matrix is the translation, so by default the node sits 10
        // units along +z, inside the default camera's depth range of 1 to 1000.
        Mat4x3SetColumn(world, 3, position);
        node->SetWorldMatrix(world);
        if (box)
            node->SetBoundingBox({{-1, -1, -1}, {1, 1, 1}});
        // Copying the list into a vector gives SetSubMeshes a contiguous array and its count.
        const std::vector<cRISubMesh*> list(subMeshes);
        node->SetSubMeshes(list.data(), int32_t(list.size()));
        return node;
    }

    // At `eye` looking along +z, 90 degrees, depth 1 to 1000, with its six frustum planes.
    cRICamera* Camera(float3 eye = {0, 0, 0}, bool distanceSwitch = false, bool restricted = false)
    {
        cRICameraDesc desc;
        // The target lies one unit along +z from the eye, with +y up, so the camera looks along +z
        // from any eye.
        desc.view = Mat4x3ViewMatrix(eye + float3{0, 0, 1}, eye, {0, 1, 0});
        // 1.5707964 radians is 90 degrees; with aspect 1 the frustum spans 45 degrees on each side
        // of the view axis.
        desc.projection = Perspective(1.5707964f, 1.0f, 1.0f, 1000.0f);
        desc.distanceSwitch = distanceSwitch;
        desc.restrictedSwitch = restricted;
        cRICamera* camera = Own(new cRICamera(desc));
        cPlaneSet planes;
        // The planes come from the view-projection matrix and are copied one by one into the
        // frustum that the camera culls with.
        ExtractFrustumPlanes(camera->ViewProjection(), planes);
        cRIFrustum frustum{};
        frustum.count = planes.count;
        for (int32_t i = 0; i < planes.count; ++i)
            frustum.planes[i] = {planes.planes[i].x, planes.planes[i].y, planes.planes[i].z, planes.planes[i].w};
        camera->SetFrustum(frustum);
        return camera;
    }

    cRIBucket* Enabled(const char* name)
    {
        m_layers->EnableLayer(cString(name));
        // Returns the enabled layer's bucket, found by its index, so tests can count the items
        // that culling puts there.
        return m_layers->Layer(m_layers->GetLayerIndex(cString(name)));
    }

    void Cull(cRINode* node, std::initializer_list<cRICamera*> cameras, uint32_t mask = 0)
    {
        const std::vector<cRICamera*> list(cameras);
        // Each camera gets a null LOD camera, so both arrays hold exactly the count that is
        // passed.
        const std::vector<cRICamera*> lod(list.size(), nullptr);
        node->Cull(list.data(), mask, lod.data(), int32_t(list.size()));
    }

    cRILayerSystem* m_layers = nullptr;
    cShaderResource* m_shader = nullptr;
    cRIVertexFormat* m_format = nullptr;
    cRIVertexDeclaration* m_declaration = nullptr;
    // Everything that TearDown releases, in the order it was added.
    std::vector<cObject*> m_owned;
};
