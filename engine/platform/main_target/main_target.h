#pragma once
// cMainTarget: a server, the directory of what is presented now: the scene, the game camera,
// the main window and its layer, the world's Lua state and random generator, the splines, 3D
// graphs and race graphs that exist, and the split-screen players' cameras.
//
// Each setter relinks its reference and then sends {cMainTarget, code} from the target with no
// payload, also when the object did not change, so tools and renderers follow without polling.
// Codes 1 and 2 belong to two reserved references that nothing sets. Members without a code are
// written directly by their producers. Main thread only.

#include "engine/core/object/stub_content.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/platform/main_target/main_target_list.h"

class cSPtrArrayBase;

enum : int32_t {
    kMainTargetSceneSet = 0,
    kMainTargetRandomGeneratorSet = 3,
    kMainTargetLuaStateSet = 4,
    kMainTargetSplineListSet = 5,
    kMainTargetLayerSet = 6,
    kMainTargetGameCameraSet = 7,
    kMainTargetWindowSet = 8,           // and the render device has been restored
    kMainTargetScreenTexturesResized = 9,
    kMainTargetGraphListSet = 10,
};

inline constexpr int32_t kMainTargetPlayerCameras = 4;

// A pixel rectangle of the main target.
struct cViewportRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class cMainTarget : public cStubContent {
    BRISOLT_CLASS(cMainTarget, cStubContent);

public:
    cMainTarget();
    ~cMainTarget() override;

    // Null while none exists.
    static cMainTarget* Instance() { return s_instance; }

    void SetScene(cObject* scene);
    void SetRandomGenerator(cObject* generator);
    void SetLuaState(cObject* state);
    void SetLayer(cObject* layer);
    void SetGameCamera(cObject* camera);
    // Relinks the window, waits (yielding) until the render command queue is empty, lets the
    // render platform recover a lost device (one check; a device still lost is retried at the
    // next present), then sends 8 and 9.
    void SetMainWindow(cObject* window);
    // The current world's spline and graph arrays, or null.
    void SetSplineList(const cSPtrArrayBase* splines);
    void SetGraphList(const cSPtrArrayBase* graphs);
    // Sends 9: screen-relative textures have been resized.
    void AnnounceScreenTexturesResized();

    cObject* Scene() const { return m_scene.Get(); }
    cObject* RandomGenerator() const { return m_randomGenerator.Get(); }
    cObject* LuaState() const { return m_luaState.Get(); }
    cObject* Layer() const { return m_layer.Get(); }
    cObject* GameCamera() const { return m_gameCamera.Get(); }
    cObject* MainWindow() const { return m_mainWindow.Get(); }
    const cSPtrArrayBase* SplineList() const { return m_splineList; }
    const cSPtrArrayBase* GraphList() const { return m_graphList; }

    cMainTargetList& Splines() { return m_splines; }
    cMainTargetList& Graphs() { return m_graphs; }
    cMainTargetList& RaceGraphs() { return m_raceGraphs; }
    cObject* FindSpline(const cString& name) const { return m_splines.FindByName(name); }
    cObject* FindRaceGraph(const cString& name) const { return m_raceGraphs.FindByName(name); }

    float TerrainUvScaler = 0.0f;
    cWPtr KeyboardHub;
    uint8_t SplitScreenFlag = 0;
    int32_t ActiveCameraIndex = -1;
    cWPtr PlayerCameras[kMainTargetPlayerCameras];     // the camera of each split-screen view
    cViewportRect Viewport;     // the first viewport: the main window's client area
    int32_t ViewCount = 1;      // split-screen views in use, 1 to 4

private:
    // Relinks `reference` to `object` and sends `code`.
    void Set(cWPtr& reference, cObject* object, int32_t code);
    void Announce(int32_t code);

    static inline cMainTarget* s_instance = nullptr;

    cWPtr m_scene;
    cWPtr m_randomGenerator;
    cWPtr m_luaState;
    cWPtr m_layer;
    cWPtr m_gameCamera;
    cWPtr m_mainWindow;
    const cSPtrArrayBase* m_splineList = nullptr;
    const cSPtrArrayBase* m_graphList = nullptr;
    cMainTargetList m_splines;
    cMainTargetList m_graphs;
    cMainTargetList m_raceGraphs;
};
