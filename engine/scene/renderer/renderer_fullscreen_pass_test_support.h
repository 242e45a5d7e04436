#pragma once
// Full-screen pass tests: the renderer fixture with a 3D engine (so the implementation makes its
// quad and query), a main window of 1280 x 720, a camera under "Camera", a material of every
// full-screen path, and a run mapper that traces the steps the passes take and keeps track of
// the layers they switch on and fill.

#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/material/object/three_d_material.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/renderer/renderer_fullscreen_pass.h"
#include "engine/scene/renderer/renderer_mappers.h"
#include "engine/scene/renderer/renderer_test_support.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

inline std::string TestText(const cString& text)
{
    return std::string(text.Text(), size_t(text.Length()));
}

// The last part of a path: "common/render/materials/fullscreeneffect/blur.mat" gives "blur.mat".
inline std::string FileOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// Traces, as text, each layer, target and draw step; a draw reads what the quad carries then:
// "Draw <material file> <preset> <sampler>=<texture>...". Layers are tracked as the render side
// would keep them: switched on or off, with the number of items added.
class cTracingRunMapper : public c3DRendererFunctionMapperRun {
public:
    using c3DRendererFunctionMapperRun::c3DRendererFunctionMapperRun;

    void ActivateLayer(const cString& layer) override
    {
        Trace("On " + TestText(layer));
        on.insert(TestText(layer));
        c3DRendererFunctionMapperRun::ActivateLayer(layer);
    }
    void DeactivateLayer(const cString& layer) override
    {
        Trace("Off " + TestText(layer));
        on.erase(TestText(layer));
        c3DRendererFunctionMapperRun::DeactivateLayer(layer);
    }
    void DeactivateAllLayers() override
    {
        Trace("AllOff");
        on.clear();
        c3DRendererFunctionMapperRun::DeactivateAllLayers();
    }
    void ClearLayer(const cString& layer) override
    {
        Trace("Clear " + TestText(layer));
        items.erase(TestText(layer));
        c3DRendererFunctionMapperRun::ClearLayer(layer);
    }
    void SetRenderTargets(const cString& colour, const cString& colour1, const cString& colour2,
                          const cString& colour3, const cString& depth) override
    {
        Trace("Target " + TestText(colour));
        c3DRendererFunctionMapperRun::SetRenderTargets(colour, colour1, colour2, colour3, depth);
    }
    void AddNodeToLayers(cObject* node, uint32_t word, bool recursive) override
    {
        Trace(node != nullptr && node == Renderer()->FullScreenQuad() ? "AddQuad" : "AddNode");
        for (const std::string& layer : on)
            ++items[layer];
        c3DRendererFunctionMapperRun::AddNodeToLayers(node, word, recursive);
    }
    void DrawLayers(int32_t sortMode, cObject* camera, uint32_t word) override
    {
        std::string draw = "Draw";
        if (c3DSubMesh* quad = FullScreenQuadSubMesh(*Renderer())) {
            draw += " " + FileOf(TestText(quad->MaterialName())) + " " + TestText(quad->MaterialPresetName());
            for (int32_t i = 0; i < quad->BindingCount(); ++i) {
                c3DTexture* texture = quad->TextureAt(i);
                draw += " " + TestText(quad->SamplerNameAt(i)) + "=" +
                        (texture != nullptr ? TestText(texture->Desc().name) : std::string("none"));
            }
        }
        Trace(draw);
        c3DRendererFunctionMapperRun::DrawLayers(sortMode, camera, word);
    }

    std::vector<std::string> StepsStartingWith(const std::string& prefix) const { return StepsWithPrefix(steps, prefix); }

    std::vector<std::string> steps;
    std::set<std::string> on;
    std::map<std::string, int32_t> items;   // layers with items

private:
    void Trace(std::string step) { steps.push_back(std::move(step)); }
};

// Every material a full-screen step or the quad uses.
inline constexpr const char* kFullScreenMaterialPaths[] = {
    kFullScreenQuadMaterial,
    "common/render/materials/fullscreeneffect/blur.mat",
    "common/render/materials/fullscreeneffect/final.mat",
    "common/render/materials/fullscreeneffect/fxaa.mat",
    "common/render/materials/fullscreeneffect/hipass.mat",
    "common/render/materials/fullscreeneffect/lightaccumulation.mat",
    "common/render/materials/fullscreeneffect/downsampleaaps3.mat",
    "common/render/materials/fullscreeneffect/gamma.mat",
    "common/render/materials/fullscreeneffect/clearquad.mat",
    "common/render/materials/fullscreeneffect/luminance_log.mat",
    "common/render/materials/fullscreeneffect/luminance.mat",
    "common/render/materials/fullscreeneffect/luminance4x3.mat",
    "common/render/materials/fullscreeneffect/luminance_exp.mat",
    "common/render/materials/fullscreeneffect/luminance_occ.mat",
};

class FullScreenTest : public RendererTest {
protected:
    void SetUp() override
    {
        engine.Init();
        for (const char* path : kFullScreenMaterialPaths)
            AddMaterial(path);
        SetMainWindow(1280, 720);
        RendererTest::SetUp();
        camera->AddRef();
        camera->SetupProperties(0);
        renderer->SetParameter("Camera", camera);
    }

    void TearDown() override
    {
        RendererTest::TearDown();
        camera->Release();
        for (c3DMaterial* material : materials)
            material->Release();
    }

    // A material of that name, entered in the engine.
    void AddMaterial(const char* path)
    {
        c3DMaterialDesc& desc = descs.emplace_back();
        desc.name = path;
        auto* material = new c3DMaterial(desc);
        material->AddRef();
        material->SetupProperties(0);
        materials.push_back(material);
    }

    // The values of the journal's "SetGlobalTexture" commands, in order, as float pairs.
    std::vector<std::vector<float>> TexelSizes()
    {
        std::vector<std::vector<float>> sizes;
        for (const cRIQueueJournal::Entry& entry : queue.Journal().Entries()) {
            if (entry.command != "cRC3DToRI::ExecSetGlobalTexture")
                continue;
            const auto record = entry.PayloadAs<NamedConstantRecord>();
            sizes.push_back({record.values[0], record.values[1]});
        }
        return sizes;
    }

    std::deque<c3DMaterialDesc> descs;   // outlives the engine's references to its materials
    c3DEngine engine;
    std::vector<c3DMaterial*> materials;
    c3DCamera* camera = new c3DCamera();
};
