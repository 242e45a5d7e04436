#pragma once
// cWindow: the engine's object for one window. It keeps the window's description, the scene
// it shows and up to four views, its 3D context, its input hub, its layer file and title, and
// its close and visibility state. Everything that touches the platform goes through the window
// manager. Main thread only.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"
#include "engine/platform/window/window_desc.h"

#include <cstdint>

class c3DContextBase;
class cInputHub;

// Draws a scene through up to four cameras (null where absent) into an output context, within
// (0, 0, width, height): the scene renderer, once it exists.
using cWindowSceneRenderer = void (*)(cObject* scene, cObject* const cameras[4], c3DContextBase* context, int32_t width,
                                      int32_t height);
void SetWindowSceneRenderer(cWindowSceneRenderer renderer);

class cWindow : public cObject {
    BRISOLT_CLASS(cWindow, cObject);

public:
    static constexpr int32_t kViewCount = 4;

    cWindow();
    // Releases the 3D context, the input hub, the views, the scene and the description.
    ~cWindow() override;

    // The common Init, exactly four views, and the 3D context unless hidden or made already.
    void Init() override;

    // Draws the scene through the first four views with the scene renderer; without a scene,
    // a view or a renderer, queues a clear to opaque black.
    virtual void Render();
    virtual void Update();
    virtual void BringToFront();
    // Releases the active window and every held key and button of the hub.
    virtual void Deactivate();
    virtual void Show(bool activate);
    virtual void Hide();
    // False when a child refuses; else marks the window for closing and brings its parent to
    // front. The manager unregisters it in its next Update.
    virtual bool RequestClose();
    virtual void OnMaximized();
    virtual void OnMinimized();
    virtual void OnRestored();
    virtual bool SetRect(int32_t x, int32_t y, int32_t width, int32_t height, bool resizeContext);
    virtual void SetForeground();
    virtual void Undock();
    virtual void DockInto(cWindow* parent);
    // The native text: prefix " - " title, or whichever of the two is not empty.
    virtual void SetTitle(const cString& title);
    virtual void SetTitlePrefix(const cString& prefix);
    // The description only; the native window is not touched.
    virtual void SetWidth(int32_t value);
    virtual void SetHeight(int32_t value);
    virtual void SetX(int32_t value);
    virtual void SetY(int32_t value);
    virtual void SetBringToFrontOnActivation(bool flag);

    void SetScene(cObject* scene);
    void SetView(cObject* view);

    // Takes a reference to the description; the previous one is released.
    void SetDesc(cWindowDesc* desc);
    cWindowDesc* Desc() const { return m_desc; }
    cWindow* ParentWindow() const { return m_desc != nullptr ? m_desc->ParentWindow() : nullptr; }
    bool IsDescHidden() const { return m_desc != nullptr && m_desc->Hidden == 1; }
    // Shared references: the previous one is released.
    void SetContext(c3DContextBase* context);
    c3DContextBase* Context() const { return m_context; }
    void SetInputHub(cInputHub* hub);
    cInputHub* InputHub() const { return m_inputHub; }
    cObject* Scene() const { return m_scene.Get(); }
    const cWPtrArray& Views() const { return m_views; }
    cString ComposedTitle() const;

    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    cString LayerFile;
    uint8_t CloseRequested = 0;
    uint8_t Hidden = 0;
    uint8_t BringToFrontOnActivation = 0;
    cString Title;
    cString TitlePrefix;

private:
    cWindowDesc* m_desc = nullptr;
    cWPtr m_scene;
    cWPtrArray m_views;
    c3DContextBase* m_context = nullptr;
    cInputHub* m_inputHub = nullptr;
};
