#pragma once
// The 3D output context of a window as far as the window layer needs it: its description, what
// the window holds of it, and the 3D engine operation that makes one.
//
// c3DContextFactory is the interface through which the 3D engine makes contexts; until one is
// current, CreateContext cannot be reached and windows have no 3D context.

#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"
#include "engine/platform/context/named_resource.h"
#include "host/win32/win32_types.h"

#include <cstdint>

struct cRIHandleCell;

// The description of an output context: its back buffer and depth-stencil surface, the window
// it presents to, and its name and layer file. Formats are engine image format numbers.
struct c3DContextDesc {
    // A window's output context: an X8R8G8B8 back buffer of the window's size without
    // multisampling, windowed unless the local settings ask for full screen, a D24S8
    // depth-stencil surface whose contents are discarded, and scales 1.0.
    static c3DContextDesc ForWindow(int32_t width, int32_t height, HWND window);

    int32_t width = 0;
    int32_t height = 0;
    int32_t colourFormat = 0;
    int32_t multiSampleType = 0;
    int32_t multiSampleQuality = 0;
    int32_t backBufferCount = 0;
    HWND window = nullptr;
    uint8_t windowed = 0;
    uint8_t depthWanted = 0;
    uint8_t depthDiscard = 1;
    int32_t depthFormat = 0;
    float scales[4] = {};
    cString name;
    cString layerFile;
};

// What the window layer and the render back end hold of a window's 3D output context: its
// description (kept current when the window is resized), its window and its layer file. The 3D
// scene's c3DContext (engine/scene/context) is the context itself: it mirrors itself to its
// render twin and owns the render targets of its buffers.
class c3DContextBase : public c3DNamedResource {
    BRISOLT_CLASS(c3DContextBase, c3DNamedResource);

public:
    c3DContextBase() = default;
    // Named after the description; the layer file is the description's.
    c3DContextBase(cObject* window, const c3DContextDesc& desc);
    ~c3DContextBase() override;

    cObject* Window() const { return m_window.Get(); }
    // The handle cell of the render twin, which names the context in its commands (the resize
    // among them); null until the 3D scene's context has made it.
    cRIHandleCell* RenderCell() const { return m_cell; }

    c3DContextDesc Desc;
    cString LayerFile;          // the layer set the renderer draws the context with

protected:
    cRIHandleCell* m_cell = nullptr;

private:
    cWPtr m_window;
};

class c3DContextFactory {
public:
    // A new context with one reference taken for the caller, or null.
    virtual c3DContextBase* CreateContext(cObject* owner, const c3DContextDesc& desc) = 0;

    // The context maker, null until one exists.
    static c3DContextFactory* Current();
    static void SetCurrent(c3DContextFactory* engine);

protected:
    ~c3DContextFactory() = default;
};
