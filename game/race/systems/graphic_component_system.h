#pragma once
// GraphicComponentSystem: the race system that owns the race entities' graphic model components
// and turns each race frame into render commands. Once per frame the race flow calls, in order:
// RenderViewports (the camera controllers into the viewports' 3D cameras), BeginFrame (the
// effect server's first two passes; the frame is opened unless it must be skipped), Render (the
// closing effect pass and the scene through up to four viewport cameras, or a clear), the user
// interface's render and, unless the frame was skipped, EndFrame.
//
// A frame is skipped while there is no main window, the main window has been asked to close, it
// is minimised or the application is inactive: nothing is queued and the game runs on. At most
// one frame is in flight: BeginFrame waits until the visualization thread has reached the
// previous frame's marker. Everything reaches the device through the render command queue.
// Main thread only.
//
// The material table keeps the race's shared materials loaded while the system lives, each
// under the string id of its name.

#include "game/app/component_system_base.h"
#include "game/race/camera_state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class c3DCamera;
class c3DMaterial;

// Sets the 3D camera from the state: the view from eye to target with z negated (the scene's z
// points the other way from the race's), the projection's horizontal scale from the horizontal
// fov (the vertical one keeps its ratio), and the post-processing block {eye-to-target distance,
// focus distance, near, far} queued for the camera's render twin.
void ApplyCameraState(const CameraState& state, c3DCamera& camera);

class GraphicComponentSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "GraphicComponentSystem";
    static constexpr std::size_t kMaterialBuckets = 257;

    struct MaterialEntry {
        uint32_t key;
        uint32_t keyAgain;
        c3DMaterial* material;   // one reference, held by the table
    };
    using MaterialTable = std::array<std::vector<MaterialEntry>, kMaterialBuckets>;

    // The names of the material table, in insertion order.
    static const std::vector<const char*>& MaterialNames();
    // The material file of a name of the table.
    static const char* MaterialFile(const char* name);

    // Files the graphic model store and fills the material table (null materials without a 3D
    // engine).
    GraphicComponentSystem();
    // Releases the store and every material of the table.
    ~GraphicComponentSystem() override;

    // The system's update is the frame's scene render.
    void Update() override { Render(); }
    void Reset() override {}

    // Every view's controller, then the shown view (currentView, else the first) into viewport 0,
    // shaken by the camera manager's held shake, and the local players' follow cameras into
    // viewports 1 to 3. A state that no controller has written yet (a follow camera without a car
    // to follow) leaves its viewport's camera as it is.
    void RenderViewports();
    void BeginFrame();
    void Render();
    void EndFrame();

    // Set by BeginFrame when nothing may be drawn this frame.
    bool SkipFrame() const { return m_skipFrame; }
    // The string id of the view shown in the first viewport; the first view when none has it.
    uint32_t currentView = 0;

    const MaterialTable& Materials() const { return m_materials; }
    std::size_t MaterialCount() const { return m_materialCount; }
    // The material of the key; null when the table has none.
    c3DMaterial* FindMaterial(uint32_t key) const;

private:
    // Inserts or replaces the key's entry; a replaced material is released.
    void AddMaterialEntry(uint32_t key, c3DMaterial* material);
    // The effect server's passes that are due, each once per frame.
    static void DriveEffects(bool closing);

    MaterialTable m_materials;
    std::size_t m_materialCount = 0;
    bool m_skipFrame = false;
};
