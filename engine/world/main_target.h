#pragma once
// cMainTarget: the main presentation target, a server. It names the window the game is
// presented in and the view that is drawn there, and tells subscribers when either changes:
// {cMainTarget, 6} for the view, {cMainTarget, 8} for the window, sent from the target with no
// payload. Main thread only.

#include "engine/core/object/stub_content.h"
#include "engine/core/object/weak_ptr.h"

inline constexpr int32_t kMainTargetViewChanged = 6;
inline constexpr int32_t kMainTargetWindowChanged = 8;

class cMainTarget : public cStubContent {
    BRISOLT_CLASS(cMainTarget, cStubContent);

public:
    cMainTarget();
    ~cMainTarget() override;

    // Null while none exists.
    static cMainTarget* Instance() { return s_instance; }

    void SetView(cObject* view);
    // Waits until the render command queue has drained and a lost device is recovered (when
    // there is a queue), then announces the window.
    void SetWindow(cObject* window);

    cObject* View() const { return m_view.Get(); }
    cObject* Window() const { return m_window.Get(); }

private:
    static inline cMainTarget* s_instance = nullptr;

    cWPtr m_view;
    cWPtr m_window;
};
