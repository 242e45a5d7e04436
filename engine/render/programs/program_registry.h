#pragma once
// One vertex and one fragment program per (shader file, main function): the platform's program
// maps, filled by the programs themselves.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"
#include "engine/render/platform/device_object_registry.h"

class cRIFragmentProgram;
class cRIPlatformWDX9;
class cRIVertexProgram;

// The listed program, else a new one over the shader file's resource; null when the file is not
// loaded. With a reference taken for the caller.
cRIVertexProgram* CreateVertexProgram(cRIPlatformWDX9& platform, const cString& file, const cString& function);
cRIFragmentProgram* CreateFragmentProgram(cRIPlatformWDX9& platform, const cString& file, const cString& function);

// Called by the programs' constructors and destructors.
void EnterProgramMap(cArray<cRIProgramEntry> cRIDeviceObjectRegistry::* map, cObject* program, const cString& file,
                     const cString& function);
void LeaveProgramMap(cArray<cRIProgramEntry> cRIDeviceObjectRegistry::* map, cObject* program);
