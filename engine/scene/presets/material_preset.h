#pragma once
// Material presets: named sets of values for a material's parameters (constants of one to four
// floats, variations switched by the preset or by the split-screen layout), each mirrored by a
// render-side preset that draws bind.
//
// Parameter kinds: 1-4 constant of that many floats, 5 variation on when the first component
// is not 0, 6 split-screen variation, 7 not initialised.
//
// Threads: presets live on the main thread. The render preset and the value records it reads
// are refilled by the visualization thread when a render queue runs (a rebuild is queued with
// a snapshot of the values, so an edit never writes what a draw reads); without a queue the
// rebuild runs at once.

#include "engine/core/math/vector.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/render/desc/material_desc.h"
#include "engine/render/materials/material_preset_resource.h"
#include "engine/render/materials/ri_material_preset.h"

#include <cstdint>

inline constexpr uint32_t kParameterVariation = 5;
inline constexpr uint32_t kParameterSplitScreen = 6;
inline constexpr uint32_t kParameterUnset = 7;

// The renderer's split-screen layout: 0 one view, 1 and 2 two views, 3 three, 4 four.
int32_t SplitScreenLayout();
void SetSplitScreenLayout(int32_t layout);

class cMaterialPreset;
struct cPresetRecordCell;

class cMaterialPresetValue : public cNamedObject {
    BRISOLT_CLASS(cMaterialPresetValue, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cMaterialPresetValue();

    cMaterialPreset* Owner() const;
    void SetOwner(cMaterialPreset* owner);
    const float4& Value() const { return m_value; }
    // Stores the components and rebuilds the owner's render preset.
    void SetValue(const float4& value);
    int32_t Type() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    const cString& Comment() const { return m_comment; }
    void SetComment(const cString& comment) { m_comment = comment; }

private:
    cObject* OwnerObject() const { return m_owner.Get(); }
    void SetOwnerObject(cObject* owner);

    cWPtr m_owner;
    float4 m_value = {};
    int32_t m_type = kParameterUnset;
    cString m_comment;
};

class cMaterialPreset : public cNamedObject {
    BRISOLT_CLASS(cMaterialPreset, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cMaterialPreset();
    // Queues the release of the render preset and its records.
    ~cMaterialPreset() override;

    // "DefaultPreset" is rebuilt to one value per parameter in parameter order; any other
    // preset gains a value for each parameter it has none for. Then value i takes the comment
    // of parameter i.
    void SyncWithParameters(const cArray<c3DMaterialParamDesc>& parameters);
    // Refills the render preset from the values, with the variation mask of the current layout.
    virtual void BuildRenderPreset();

    // Takes ownership of the value and becomes its owner.
    void AddValue(cMaterialPresetValue* value);
    void ClearValues();
    int32_t ValueCount() const { return m_values.Count(); }
    cMaterialPresetValue* ValueAt(int32_t index) const { return m_values[index]; }
    cMaterialPresetValue* FindValue(const cString& name) const;
    // Made by the first build.
    cRIMaterialPreset* RenderPreset() const { return m_render; }

private:
    cMPtrArray<cMaterialPresetValue> m_values;
    cRIMaterialPreset* m_render = nullptr;       // counted
    cPresetRecordCell* m_records = nullptr;      // the render preset's value records
};

class cMaterialPresetContainer : public cNamedObject {
    BRISOLT_CLASS(cMaterialPresetContainer, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cMaterialPresetContainer();

    // A container without presets gets a "DefaultPreset"; then every preset is synced and its
    // render preset rebuilt.
    void SyncWithParameters(const cArray<c3DMaterialParamDesc>& parameters);
    // Length, then bytes.
    cMaterialPreset* FindPreset(const cString& name) const;
    // Takes ownership; appends (index -1) or inserts.
    void AddPreset(cMaterialPreset* preset, int32_t index = -1);
    // A preset just inserted at `index` (-1: the last) becomes a copy of "DefaultPreset" with an
    // empty name.
    void OnPresetAdded(int32_t index);
    void BuildRenderPresets();

    int32_t PresetCount() const { return m_presets.Count(); }
    cMaterialPreset* PresetAt(int32_t index) const { return m_presets[index]; }

private:
    cMPtrArray<cMaterialPreset> m_presets;
};

// The variation mask of the values under the layout: bit i for value i of kind 5 with a
// first component not 0, or of kind 6 named "_SPLITSCREEN2" (layouts 1 and 2), "_SPLITSCREEN3"
// (layout 3) or "_SPLITSCREEN4" (layout 4).
uint32_t VariationMaskOf(const cMaterialPreset& preset, int32_t layout);
