#pragma once
// cTestProject: an empty transient server; the one instance is reachable through Instance().

#include "engine/core/object/stub_content.h"

class cTestProject : public cStubContent {
    BRISOLT_CLASS(cTestProject, cStubContent);

public:
    cTestProject();
    ~cTestProject() override;

    static cTestProject* Instance() { return s_instance; }
    static void DeclareProperties(cClassRecord& record);

private:
    static inline cTestProject* s_instance = nullptr;
};
