#pragma once
// Scene renderer tests: an initialised implementation, a render command queue recording its
// journal, a main window of a chosen size, and a mapper that records the steps it is called
// with, as text.

#include "engine/core/reflection/class_registry.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/renderer/renderer_frame_sequence.h"
#include "engine/scene/renderer/renderer_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The steps that start with the prefix, in order.
inline std::vector<std::string> StepsWithPrefix(const std::vector<std::string>& steps, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& step : steps) {
        if (step.compare(0, prefix.size(), prefix) == 0)
            found.push_back(step);
    }
    return found;
}

// Layouts of queued command records that tests read back from the journal.
struct alignas(16) TargetsRecord {
    cRIHandleCell* colour[4];
    cRIHandleCell* depth;
};

// A named constant: the name's bytes (not read), the count of floats, the values.
struct alignas(16) NamedConstantRecord {
    alignas(cString) unsigned char name[sizeof(cString)];
    uint32_t floats;
    float values[16];
};

class cRecordingMapper : public c3DRendererFunctionMapperInterface {
public:
    using c3DRendererFunctionMapperInterface::c3DRendererFunctionMapperInterface;

    void ActivateLayer(const cString& layer) override { Record("ActivateLayer " + Text(layer)); }
    void DrawLayers(int32_t sortMode, cObject*, uint32_t) override { Record("DrawLayers " + std::to_string(sortMode)); }
    void SetRenderTargets(const cString& colour, const cString&, const cString&, const cString&,
                          const cString& depth) override
    {
        Record("SetRenderTargets " + Text(colour) + " " + Text(depth));
    }
    void Shadows(cObject*, cObject*, cObject*, cObject*, cObject*) override { Record("Shadows"); }
    void RenderScene(cObject*, cObject*, cObject*, cObject*, cObject*) override { Record("RenderScene"); }
    void Bloom() override { Record("Bloom"); }
    void Final(const cString&) override { Record("Final"); }
    void FXAA(const cString&) override { Record("FXAA"); }

    std::vector<std::string> StepsStartingWith(const std::string& prefix) const { return StepsWithPrefix(steps, prefix); }

    std::vector<std::string> steps;

private:
    static std::string Text(const cString& text) { return std::string(text.Text(), size_t(text.Length())); }
    void Record(std::string step) { steps.push_back(std::move(step)); }
};

// What the game does when its number of game cameras changes: the layout mode of the count
// (1: 0, 2: 1, 3: 3, 4: 4), which also makes the next Render lay the views out again.
inline void SetGameCameraCount(c3DRendererImplCPP& renderer, int32_t cameras)
{
    constexpr int32_t kModes[] = {0, 0, 1, 3, 4};
    renderer.SetLayoutMode(cameras >= 1 && cameras <= 4 ? kModes[cameras] : 0);
}

class RendererTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        renderer->AddRef();
        renderer->Init();
    }

    void TearDown() override { renderer->Release(); }

    void SetMainWindow(int32_t width, int32_t height)
    {
        window.Width = width;
        window.Height = height;
        mainTarget.SetMainWindow(&window);
    }

    // The journal's command names without the queue's prefix.
    std::vector<std::string> Commands()
    {
        std::vector<std::string> names;
        for (std::string name : queue.Journal().Commands())
            names.push_back(name.substr(name.find("Exec") + 4));
        return names;
    }

    int32_t CountOf(const std::string& command)
    {
        int32_t count = 0;
        for (const std::string& name : Commands())
            count += name == command ? 1 : 0;
        return count;
    }

    cRC3DToRI queue;
    cMainTarget mainTarget;
    cWindow window;
    c3DRendererImplCPP* renderer = new c3DRendererImplCPP();
};
