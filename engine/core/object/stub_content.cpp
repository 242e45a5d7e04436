#include "engine/core/object/stub_content.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cStubContent);

void cStubContent::OnRun(int, int) {}

void cStubContent::Update() {}

void cStubContent::Shutdown() {}
