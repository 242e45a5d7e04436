#pragma once
// The shader manager builds shader variations: it composes a variation's key, finds the
// precompiled byte code under it in the program's shader resource, makes the device shader and
// reads the byte code's constant table into the variation's constant and sampler records,
// registering every constant with the constant server. Nothing is compiled: a key without byte
// code, or byte code whose constant table cannot be read, gives no variation (reported once,
// since programs cache the failure).

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"
#include "host/d3d9/d3dx9.h"

#include <cstdint>

class cRIFragmentProgram;
class cRIMaterial;
class cRIShader;
class cRIShaderVariation;
class cRIVertexProgram;

class cRIShaderManager : public cObject {
    BRISOLT_CLASS(cRIShaderManager, cObject);

public:
    cRIShaderManager();
    ~cRIShaderManager() override;

    const cString& FragmentProfile() const { return m_fragmentProfile; }
    const cString& VertexProfile() const { return m_vertexProfile; }

private:
    cString m_fragmentProfile{"ps_3_0"};
    uint32_t m_fragmentProfileNumber = 192;
    cString m_vertexProfile{"vs_3_0"};
    uint32_t m_vertexProfileNumber = 192;
};

// Serves included shader files from their resources' source text.
class cRIShaderIncludeHandler : public ID3DXInclude {
public:
    // 1 for a missing resource or an empty source; else 0 and the source text.
    HRESULT Open(DWORD includeType, const char* fileName, const void* parentData, const void** data,
                 UINT* bytes) override;
    HRESULT Close(const void* data) override;
    void SetCurrentShader(cRIShader* shader);

private:
    cWPtr m_current;
};

class cRIShaderManagerDX9 : public cRIShaderManager {
    BRISOLT_CLASS(cRIShaderManagerDX9, cRIShaderManager);

public:
    // Becomes the process-wide manager.
    cRIShaderManagerDX9();
    static cRIShaderManagerDX9* Current();

    // A new variation (one reference for the caller) with its device shader, or null.
    virtual cRIShaderVariation* CreateFragmentVariation(cRIFragmentProgram* program, const cRIMaterial* material,
                                                        uint32_t mask);
    virtual cRIShaderVariation* CreateVertexVariation(cRIVertexProgram* program, const cRIMaterial* material,
                                                      uint32_t mask);
    // The byte code (a reference for the caller) and the variation read from its constant
    // table; false and both null without byte code under the key or without a readable table.
    bool BuildVariation(cRIShader* program, uint32_t mask, const cRIMaterial* material, ID3DXBuffer** byteCode,
                        cRIShaderVariation** variation);
    cRIShaderIncludeHandler& IncludeHandler() { return m_include; }

private:
    cRIShaderIncludeHandler m_include;
};
