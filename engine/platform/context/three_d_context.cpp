/*
 * Registers c3DContextBase without a factory and keeps the current context factory for Current and
 * SetCurrent. It also builds a window's context description from the window's size and the local
 * settings.
 */
#include "engine/platform/context/three_d_context.h"

#include "engine/core/app/current_instance.h"
#include "engine/core/object/local_settings.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DContextBase);

namespace {

cCurrentInstance<c3DContextFactory> gContextFactory;

constexpr int32_t kWindowColourFormat = 2;    // X8R8G8B8
constexpr int32_t kWindowDepthFormat = 23;    // D24S8

}  // namespace

// Holds the window through a weak pointer; Desc and LayerFile start as copies of the
// description's.
c3DContextBase::c3DContextBase(cObject* window, const c3DContextDesc& desc)
    : c3DNamedResource(desc.name), Desc(desc), LayerFile(desc.layerFile), m_window(window)
{
}

c3DContextBase::~c3DContextBase() = default;

c3DContextFactory* c3DContextFactory::Current()
{
    return gContextFactory.Get();
}

void c3DContextFactory::SetCurrent(c3DContextFactory* engine)
{
    gContextFactory.Set(engine);
}

c3DContextDesc c3DContextDesc::ForWindow(int32_t width, int32_t height, HWND window)
{
    c3DContextDesc desc;
    desc.width = width;
    desc.height = height;
    desc.colourFormat = kWindowColourFormat;
    desc.window = window;
    const cLocalSettings* settings = cLocalSettings::Instance();
    // Windowed also when no local settings instance exists.
    desc.windowed = settings == nullptr || !settings->FullScreen;
    desc.depthWanted = 1;
    desc.depthDiscard = 1;
    desc.depthFormat = kWindowDepthFormat;
    for (float& scale : desc.scales)
        scale = 1.0f;
    return desc;
}
