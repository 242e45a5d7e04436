/*
 * Prepares the 2D bridge tests. It registers one shared vertex program and a per-file fragment
 * program for each gui shader file, then creates and initialises a bridge that holds its own
 * reference until TearDown. Fragment constants sit at c68 for ObjectColor and from c69 upward for
 * each file's parameters, in the order listed.
 */
#pragma once
// Tests of the 2D bridge: the render-side scene fixture with the gui shader files and a bridge
// initialised on the platform. Every vertex program reads "WorldMatrices" and "TexCoordTransform"
// (at kTexCoordRegister); the fragment programs
// of the shader-parameter files read their constants from c69 on (kParamRegister), the others
// "ObjectColor".

#include "engine/render/bridge/ri_2d_bridge.h"
#include "engine/render/scene/scene_test_fixture.h"

#include <string>
#include <vector>

class Bridge2DFixture : public RenderSceneTest {
protected:
    static constexpr DWORD kParamRegister = 69;
    static constexpr DWORD kTexCoordRegister = 72;

    struct cGuiFile {
        const char* name;
        std::vector<const char*> constants;
    };

    void SetUp() override
    {
        RenderSceneTest::SetUp();
        // Files with an empty list get only ObjectColor. For example, gui_texturedebug places
        // GridDivider at c69, DepthScaler at c70, IsRenderModeDepth at c71 and RGBAMultiplier at
        // c72.
        const cGuiFile files[] = {
            {"gui_sf_color", {}},
            {"gui_sf_bitmap", {}},
            {"gui_font", {}},
            {"gui_texturedebug", {"GridDivider", "DepthScaler", "IsRenderModeDepth", "RGBAMultiplier"}},
            {"gui_property", {"LightColor", "DarkColor"}},
            {"gui_circlefader", {"Center", "InnerRadius", "OutterRadius"}},
            {"gui_circlebitmapfader", {"Center", "InnerRadius", "OutterRadius"}},
        };
        std::vector<uint8_t> vertexCode;
        ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Vertex, {FloatConstant("WorldMatrices", 68, 3), FloatConstant("TexCoordTransform", kTexCoordRegister, 2)},
                                        &vertexCode));
        for (const cGuiFile& gui : files) {
            // Pixel-shader registers are separate from vertex-shader ones, so ObjectColor at 68
            // does not clash with WorldMatrices.
            std::vector<cShaderConstantSpec> constants = {FloatConstant("ObjectColor", 68, 1)};
            for (size_t i = 0; i < gui.constants.size(); ++i)
                constants.push_back(FloatConstant(gui.constants[i], kParamRegister + DWORD(i), 1));
            std::vector<uint8_t> pixelCode;
            ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Pixel, constants, &pixelCode));
            const std::string file = gui.name;
            const std::string path = "common/render/shaders/gui/nosf/" + file + ".hlsl";
            cShaderResource* shader = AddShader(path.c_str());
            shader->MutableVariations().Add(cString((file + "_vpmain.bin").c_str()), vertexCode.data(),
                                            uint32_t(vertexCode.size()));
            shader->MutableVariations().Add(cString((file + "_fpmain.bin").c_str()), pixelCode.data(),
                                            uint32_t(pixelCode.size()));
        }
        m_bridge = new cRI2DBridge();
        // The fixture holds its own reference, dropped in TearDown before the base fixture tears
        // down the scene the bridge was built on.
        m_bridge->AddRef();
        m_bridge->Init();
    }

    void TearDown() override
    {
        m_bridge->Release();
        RenderSceneTest::TearDown();
    }

    cRI2DBridge* m_bridge = nullptr;
};
