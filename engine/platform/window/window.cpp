/*
 * Wraps one native window: its description, 3D context and input hub replaced through
 * ReplaceCounted, a scene and kViewCount view cameras. Init sizes the views and asks the window
 * manager for a context. Render passes the scene and cameras to the installed scene renderer, or
 * else clears. Z-order, geometry, docking and minimise/maximise calls go to the window manager and
 * do nothing when none exists. Show and Hide also reach every child in the manager's window list.
 */
#include "engine/platform/window/window.h"

#include "engine/core/object/counted_slot.h"
#include "engine/platform/context/three_d_context.h"
#include "engine/platform/context/window_render_link.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/window/window_manager.h"
#include "host/win32/windows.h"

BRISOLT_REGISTER_CLASS(cWindow);

namespace {
constexpr uint32_t kClearColour = 1;

// Null until SetWindowSceneRenderer installs one, and while null every Render clears instead of
// drawing.
cWindowSceneRenderer s_sceneRenderer = nullptr;

HWND NativeWindowOf(const cWindowDesc* desc)
{
    // A missing or non-Win32 description gives no native handle.
    if (desc == nullptr || !desc->IsA(cWindowDescWin32::Class()))
        return nullptr;
    return static_cast<const cWindowDescWin32*>(desc)->Native;
}

// Runs `step` on every window of the manager whose description's parent is `parent`.
template <typename Step>
void ForEachChild(const cWindow* parent, Step step)
{
    cWindowManager* manager = cWindowManager::Instance();
    if (manager == nullptr)
        return;
    const cSPtrArray<cWindow>& windows = manager->Windows();
    for (int32_t i = 0; i < windows.Count(); ++i) {
        // Skipping the parent itself keeps a window listed as its own parent from recursing
        // forever in Show and Hide.
        if (windows[i] != parent && windows[i]->ParentWindow() == parent)
            step(windows[i]);
    }
}

}

cWindow::cWindow()
{
    LayerFile.AssignLiteral("default.layer");
    Title.AssignLiteral("NO TITLE");
}

cWindow::~cWindow()
{
    // Unhooks the native window's user data only when it still points here. This happens before
    // SetDesc(nullptr) drops the description the handle is read from.
    if (HWND native = NativeWindowOf(m_desc); native != nullptr && GetWindowLongPtrA(native, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrA(native, GWLP_USERDATA, 0);
    SetContext(nullptr);
    SetInputHub(nullptr);
    SetDesc(nullptr);
}

void cWindow::Init()
{
    cObject::Init();
    // Gives the views their kViewCount slots, each empty until a camera is set.
    m_views.SetCount(kViewCount);
    cWindowManager* manager = cWindowManager::Instance();
    // A hidden description or an existing context, such as one set before Init, means no new
    // context is created.
    if (manager != nullptr && !IsDescHidden() && m_context == nullptr)
        manager->CreateWindowContext(this, LayerFile);
}

void SetWindowSceneRenderer(cWindowSceneRenderer renderer)
{
    s_sceneRenderer = renderer;
}

void cWindow::Render()
{
    // Unfilled slots stay null, and the scene renderer receives all kViewCount entries, nulls
    // included.
    cObject* cameras[kViewCount] = {};
    bool anyCamera = false;
    for (int32_t i = 0; i < kViewCount && i < m_views.Count(); ++i) {
        cameras[i] = m_views[i].Get();
        anyCamera = anyCamera || cameras[i] != nullptr;
    }
    cObject* scene = m_scene.Get();
    if (scene != nullptr && anyCamera && s_sceneRenderer != nullptr) {
        s_sceneRenderer(scene, cameras, m_context, Width, Height);
        return;
    }
    // Without a scene, a camera or a renderer, the frame is only cleared, and only through the
    // current render link if one exists.
    if (cWindowRenderLink* link = cWindowRenderLink::Current())
        link->Clear(kClearColour, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0);
}

void cWindow::Update() {}

void cWindow::BringToFront()
{
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->BringToFront(this);
}

void cWindow::Deactivate()
{
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->ReleaseActive(this);
    // After the manager drops this window's active state, every input held on its hub is released.
    if (m_inputHub != nullptr)
        m_inputHub->ReleaseAll();
}

void cWindow::Show(bool activate)
{
    Hidden = 0;
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->SetZOrder(this, true, activate);
    ForEachChild(this, [activate](cWindow* child) { child->Show(activate); });
}

void cWindow::Hide()
{
    Hidden = 1;
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->SetZOrder(this, false, false);
    ForEachChild(this, [](cWindow* child) { child->Hide(); });
}

bool cWindow::RequestClose()
{
    cWindowManager* manager = cWindowManager::Instance();
    // Without a manager the close is never vetoed.
    if (manager != nullptr && !manager->CanClose(this))
        return false;
    CloseRequested = 1;
    if (cWindow* parent = ParentWindow())
        parent->BringToFront();
    return true;
}

void cWindow::OnMaximized()
{
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->Maximize(this);
}

void cWindow::OnMinimized()
{
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->Minimize(this);
}

void cWindow::OnRestored()
{
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->Restore(this);
}

bool cWindow::SetRect(int32_t x, int32_t y, int32_t width, int32_t height, bool resizeContext)
{
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->SetWindowGeometry(this, x, y, width, height, resizeContext);
    // Stored whatever the manager did, and the result is true in every case.
    Width = width;
    Height = height;
    return true;
}

void cWindow::SetForeground()
{
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->SetForeground(this);
}

void cWindow::Undock()
{
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->Undock(this);
}

void cWindow::DockInto(cWindow* parent)
{
    if (cWindowManager* manager = cWindowManager::Instance())
        manager->DockInto(this, parent);
}

void cWindow::SetTitle(const cString& title)
{
    Title = title;
    SetWindowTextA(NativeWindowOf(m_desc), ComposedTitle().CStr());
}

void cWindow::SetTitlePrefix(const cString& prefix)
{
    TitlePrefix = prefix;
    SetTitle(Title);
}

cString cWindow::ComposedTitle() const
{
    // When either part is empty the other is used alone, and "Editor" with "Track" gives "Editor -
    // Track".
    if (TitlePrefix.IsEmpty())
        return Title;
    if (Title.IsEmpty())
        return TitlePrefix;
    cString composed = TitlePrefix;
    composed.AppendCStr(" - ");
    composed.Append(Title);
    return composed;
}

void cWindow::SetWidth(int32_t value)
{
    // Writes only the description and leaves the window's Width and Height as they are. Without a
    // description nothing happens.
    if (m_desc != nullptr)
        m_desc->Width = value;
}

void cWindow::SetHeight(int32_t value)
{
    if (m_desc != nullptr)
        m_desc->Height = value;
}

void cWindow::SetX(int32_t value)
{
    if (m_desc != nullptr)
        m_desc->X = value;
}

void cWindow::SetY(int32_t value)
{
    if (m_desc != nullptr)
        m_desc->Y = value;
}

void cWindow::SetBringToFrontOnActivation(bool flag)
{
    BringToFrontOnActivation = flag ? 1 : 0;
}

void cWindow::SetScene(cObject* scene)
{
    m_scene = scene;
}

void cWindow::SetView(cObject* view)
{
    // Before Init the view array may still be empty, so it is sized first; only view 0 is ever set
    // here.
    if (m_views.IsEmpty())
        m_views.SetCount(kViewCount);
    m_views[0] = view;
}

void cWindow::SetDesc(cWindowDesc* desc)
{
    ReplaceCounted(m_desc, desc);
}

void cWindow::SetContext(c3DContextBase* context)
{
    ReplaceCounted(m_context, context);
}

void cWindow::SetInputHub(cInputHub* hub)
{
    ReplaceCounted(m_inputHub, hub);
}
