/*
 * At Init, sets up the window manager's main window and hands it, with its size as the viewport,
 * to the main target.
 */
#include "engine/platform/window/ui_system.h"

#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/attribute.h"
#include "engine/platform/context/three_d_context.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window_manager.h"

BRISOLT_REGISTER_CLASS(cUISystem);

void cUISystem::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}

cUISystem::cUISystem()
{
    s_instance = this;
}

cUISystem::~cUISystem()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void cUISystem::Init()
{
    cStubContent::Init();
    cWindowManager* manager = cWindowManager::Instance();
    cWindow* window = manager != nullptr ? manager->GetMainWindow() : nullptr;
    // With no window, the main target keeps its previous window, layer and viewport.
    if (window == nullptr)
        return;
    window->Init();
    const cLocalSettings* settings = cLocalSettings::Instance();
    window->LayerFile.AssignLiteral(settings != nullptr && settings->DisableHDR ? "modelviewer.layer" : "normal.layer");
    // window->Init created the context with the layer file the window had at that time, so the
    // chosen file is copied over.
    if (c3DContextBase* context = window->Context())
        context->LayerFile = window->LayerFile;
    window->BringToFront();
    if (cMainTarget* target = cMainTarget::Instance()) {
        // Set before SetMainWindow, so subscribers to its codes already see the new viewport.
        target->Viewport = {0, 0, window->Width, window->Height};
        target->SetMainWindow(window);
        target->SetLayer(window->Context());
    }
}
