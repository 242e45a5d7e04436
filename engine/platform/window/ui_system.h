#pragma once
// cUISystem: the server that, at start-up, prepares the main window for rendering: its layer
// file from the local settings ("modelviewer.layer" with DisableHDR, else "normal.layer"),
// brought to front and handed to the main presentation target with its 3D context. Without a
// main window it does nothing; the window manager's first Update then ends the run.

#include "engine/core/object/stub_content.h"

class cUISystem : public cStubContent {
    BRISOLT_CLASS(cUISystem, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    cUISystem();
    ~cUISystem() override;

    static cUISystem* Instance() { return s_instance; }

    void Init() override;

private:
    static inline cUISystem* s_instance = nullptr;
};
