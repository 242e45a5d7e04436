#pragma once
// cRIShaderConstServer: the table of global shader constants that the render back end sets by
// name: a name index (127 buckets), the records, a value store, and the register image of the
// global block (registers c0 to c67 after creation) that reaches the device in two uploads.
// The constructor registers 65 well-known constants and makes this the process-wide server.
//
// Both the game side and the visualization thread add constants, so every operation that reads
// or grows the table takes the server's lock.

#include "engine/core/app/thread_lock.h"
#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"
#include "host/d3d9/d3d9.h"

#include <cstdint>

class cRIShaderConstServer : public cObject {
    BRISOLT_CLASS(cRIShaderConstServer, cObject);

public:
    static constexpr int32_t kWellKnownCount = 65;
    static constexpr int32_t kNameBuckets = 127;
    static constexpr int32_t kRegisterImageFloats = 1024;   // 256 registers
    static constexpr int32_t kTime = 13;                    // index of "Time"

    struct cConstant {
        uint32_t valueOffset;
        uint32_t floatsPerElement;
        cString name;
        uint32_t elements;
    };

    cRIShaderConstServer();
    ~cRIShaderConstServer() override;

    static cRIShaderConstServer* Current();

    // The index of the constant of that name (case kept); a new one takes ceil(n / 4) * 4 floats
    // per element, zero-filled, and grows the global block and view group while they are open.
    int32_t FindOrAddConstant(const cString& name, uint32_t floatsPerElement, uint32_t elements);
    // Copies 16 floats of a global-block constant from the register image.
    void GetConstantValue(int32_t index, float* destination);
    // Writes up to the constant's floats into the register image (global-block constants only).
    void SetGlobalValue(int32_t index, const float* values, uint32_t count);
    // The global block to the vertex and pixel constants from c0.
    void UploadGlobalConstants(IDirect3DDevice9* device);

    int32_t ConstantCount();
    cConstant Constant(int32_t index);
    int32_t WellKnownIndex(int32_t i) const { return m_wellKnown[i]; }
    uint16_t GlobalBlockFloats() const { return m_globalBlockFloats; }
    int32_t ViewGroupFloats() const { return m_viewGroupFloats; }
    int32_t ValueStoreFloats();
    const float* RegisterImage() const { return m_registerImage; }

private:
    struct cNameEntry {
        uint32_t hash;
        int32_t index;
    };
    void RegisterConstants();
    int32_t FindLocked(const cString& name, uint32_t hash) const;

    cThreadLock m_lock;
    cArray<cNameEntry> m_names[kNameBuckets];
    cArray<cConstant> m_constants;
    cArray<float> m_values;
    int32_t m_wellKnown[kWellKnownCount] = {};
    uint16_t m_globalBlockFloats = 0;
    bool m_globalBlockClosed = false;
    int32_t m_constantsAtClosing = 0;
    bool m_viewGroupClosed = false;
    int32_t m_viewGroupFloats = 0;
    float* m_registerImage = nullptr;   // pool 5, zeroed
};
