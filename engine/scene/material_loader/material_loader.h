#pragma once
// The 3D engine's material loader: the object that turns material scripts (".mat") into
// material descriptions through its implementation, a c3DMaterialLoaderLua made with it.
//
// While a loader exists it is the material resources' script loader (SetMaterialScriptLoader),
// the most recently made one serving every material resource load. The 3D engine owns one.

#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

class cStream;
struct c3DMaterialDesc;

// The work of a material loader: fills the description from the material's script stream.
class c3DMaterialLoaderImpl : public cObject {
    BRISOLT_CLASS(c3DMaterialLoaderImpl, cObject);

public:
    // True when the script produced the description, false when the error material's stood in.
    virtual bool LoadMaterial(const cString& name, cStream& stream, c3DMaterialDesc& desc);
};

class c3DMaterialLoader : public cObject {
    BRISOLT_CLASS(c3DMaterialLoader, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Makes the Lua implementation (pool 5, owned) and becomes the material script loader.
    c3DMaterialLoader();
    ~c3DMaterialLoader() override;

    c3DMaterialLoaderImpl* Implementation() const { return m_implementation; }
    bool LoadMaterial(const cString& name, cStream& stream, c3DMaterialDesc& desc);

private:
    c3DMaterialLoaderImpl* m_implementation = nullptr;   // owned member (count -1)
};
