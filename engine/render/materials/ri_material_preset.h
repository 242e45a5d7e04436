#pragma once
// cRIMaterialPreset: a named set of constant values for a material, loaded from its ".psts"
// file and bound to sub-meshes. Applying it writes each value's floats (kinds 1 to 4; variation
// switches, kinds 5 and 6, are skipped) into the global constants, or, for a constant outside
// the global block, into the per-object constants of the pass's current programs.

#include "engine/core/containers/array.h"
#include "engine/core/object/named_object.h"

#include <cstdint>

class cRIFragmentProgram;
class cRIVertexProgram;

// Owned by the preset resource.
struct cRIPresetValue {
    uint32_t values[4] = {};
    uint32_t kind = 7;
    int32_t constantIndex = -1;   // in the shader constant server
};

class cRIMaterialPreset : public cNamedObject {
    BRISOLT_CLASS(cRIMaterialPreset, cNamedObject);

public:
    // Listed by the current platform from construction to destruction.
    explicit cRIMaterialPreset(const cString& name);
    ~cRIMaterialPreset() override;

    void AddValue(const cRIPresetValue* value) { m_values.PushBack(value); }
    void ClearValues() { m_values.SetCount(0); }
    const cArray<const cRIPresetValue*>& Values() const { return m_values; }
    // Bit i: the variation of value i is switched on.
    uint32_t VariationMask() const { return m_variationMask; }
    void SetVariationMask(uint32_t mask) { m_variationMask = mask; }
    // Either program may be null.
    void Apply(cRIVertexProgram* vertex, cRIFragmentProgram* fragment) const;

private:
    cArray<const cRIPresetValue*> m_values;
    uint32_t m_variationMask = 0;
};
