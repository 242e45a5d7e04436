/*
 * Keeps named material presets, each a list of four-float values with a kind, inside a container,
 * and mirrors each preset into a render preset on the visualization side. BuildRenderPreset
 * snapshots the values and their names into heap records and sends a rebuild command; its executor
 * swaps the record array held in the preset's cell, resolves constant indices, sets the variation
 * mask and drops the reference taken for the command. Destroying a preset sends a release command
 * that frees the cell and its records. The preset named "DefaultPreset" is the model: syncing with
 * material parameters refills it completely, other presets only gain missing values, and a preset
 * added to the container receives copies of the model's values.
 */
#include "engine/scene/presets/material_preset.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_string.h"
#include "engine/render/queue/private_text.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/shaders/shader_const_server.h"

#include <atomic>
#include <bit>
#include <cstring>

BRISOLT_REGISTER_CLASS(cMaterialPresetValue);
BRISOLT_REGISTER_CLASS(cMaterialPreset);
BRISOLT_REGISTER_CLASS(cMaterialPresetContainer);

// The value records a render preset reads; replaced and freed only where draws run.
struct cPresetRecordCell {
    // Null until the first rebuild runs; each later rebuild swaps in its new array and deletes the
    // previous one.
    cArray<cRIPresetValue>* records = nullptr;
};

namespace {

// A view of the constant text: copies made on any thread share no counted buffer.
cString ViewOfDefaultPresetName()
{
    cString name;
    name.SetLiteral("DefaultPreset");
    return name;
}

// Recognises the model preset by name in SyncWithParameters and OnPresetAdded.
const cString kDefaultPreset = ViewOfDefaultPresetName();
// A relaxed atomic: readers get the layout value but no ordering with any other data.
std::atomic<int32_t> s_splitScreenLayout{0};

// A rebuild: the records and their constant names, snapshot on the main thread.
struct alignas(16) cRebuildPresetRecord {
    cRIMaterialPreset* render;          // one reference, dropped by the executor
    cPresetRecordCell* cell;
    cArray<cRIPresetValue>* records;    // handed to the cell
    cArray<cString>* names;
    uint32_t mask;
};

struct alignas(16) cReleasePresetRecord {
    cRIMaterialPreset* render;          // one reference, dropped by the executor
    cPresetRecordCell* cell;
};

void ExecRebuildPreset(cRebuildPresetRecord& record)
{
    // Clearing comes before the swap because the render preset holds pointers into the record
    // array, and the old array is deleted only after the render preset has been refilled from the
    // new one. Variation and split-screen values never get a constant index, and without a
    // constant server no value gets one.
    cRIShaderConstServer* constants = cRIShaderConstServer::Current();
    record.render->ClearValues();
    cArray<cRIPresetValue>* old = record.cell->records;
    record.cell->records = record.records;
    for (int32_t i = 0; i < record.records->Count(); ++i) {
        cRIPresetValue& value = (*record.records)[i];
        if (value.kind != kParameterVariation && value.kind != kParameterSplitScreen && constants != nullptr)
            value.constantIndex = constants->FindOrAddConstant((*record.names)[i], value.kind, 1);
        record.render->AddValue(&value);
    }
    record.render->SetVariationMask(record.mask);
    delete old;
    delete record.names;
    // Drops the reference BuildRenderPreset took for this command; the preset's own reference
    // remains.
    record.render->Release();
}

void ExecReleasePreset(cReleasePresetRecord& record)
{
    if (record.render != nullptr) {
        record.render->ClearValues();
        record.render->Release();
    }
    // Both the record array and the cell are freed here, after which the destroyed preset refers
    // to neither.
    delete record.cell->records;
    delete record.cell;
}

constexpr auto kRebuildPreset = MakeRICommand<cRebuildPresetRecord, ExecRebuildPreset>("cRC3DToRI::ExecRebuildPreset");
constexpr auto kReleasePreset = MakeRICommand<cReleasePresetRecord, ExecReleasePreset>("cRC3DToRI::ExecReleasePreset");

// Runs the command on the visualization thread when a queue exists, else at once.
template <typename Record>
void RunOnRenderSide(const cRICommand<Record>& command, void (*execute)(Record&), Record record)
{
    // When no queue is current or Enqueue returns false, the command runs at once on the calling
    // thread with the record copy passed in.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && queue->Enqueue(command, record))
        return;
    execute(record);
}

bool HasValueNamed(const cMaterialPreset& preset, const cString& name)
{
    return preset.FindValue(name) != nullptr;
}

cMaterialPresetValue* NewValue(const c3DMaterialParamDesc& parameter)
{
    auto* value = new cMaterialPresetValue();
    value->SetName(parameter.name);
    float4 components;
    value->SetType(static_cast<int32_t>(parameter.kind));
    // Copies the first four floats of the parameter. The value has no owner yet, so SetValue
    // triggers no rebuild.
    std::memcpy(&components, parameter.values, sizeof components);
    value->SetValue(components);
    return value;
}

}  // namespace

int32_t SplitScreenLayout()
{
    return s_splitScreenLayout.load(std::memory_order_relaxed);
}

void SetSplitScreenLayout(int32_t layout)
{
    s_splitScreenLayout.store(layout, std::memory_order_relaxed);
}

// cMaterialPresetValue

void cMaterialPresetValue::DeclareProperties(cClassRecord& record)
{
    using C = cMaterialPresetValue;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyWPtr>("Owner", &C::OwnerObject, &C::SetOwnerObject);
    declare.Add<cPropertyFloat4>("Value", &C::Value, &C::SetValue);
    declare.Add<cPropertyEnum>("Type", &C::m_type);
    declare.Add<cPropertyString>("Comment", &C::m_comment);
}

cMaterialPresetValue::cMaterialPresetValue()
{
    cNamedObject::SetName("DefaultPresetValue");
}

cMaterialPreset* cMaterialPresetValue::Owner() const
{
    return static_cast<cMaterialPreset*>(m_owner.Get());
}

void cMaterialPresetValue::SetOwner(cMaterialPreset* owner)
{
    m_owner = owner;
}

void cMaterialPresetValue::SetOwnerObject(cObject* owner)
{
    // Anything that is not a cMaterialPreset is stored as a null owner.
    m_owner = owner != nullptr && owner->IsA(cMaterialPreset::Class()) ? owner : nullptr;
}

void cMaterialPresetValue::SetValue(const float4& value)
{
    m_value = value;
    // A rebuild follows only once the owner has a render preset, that is after its first
    // BuildRenderPreset; each change then sends a full rebuild of every value.
    if (cMaterialPreset* owner = Owner(); owner != nullptr && owner->RenderPreset() != nullptr)
        owner->BuildRenderPreset();
}

// cMaterialPreset

void cMaterialPreset::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Values", &cMaterialPreset::m_values);
}

cMaterialPreset::cMaterialPreset()
{
    cNamedObject::SetName(kDefaultPreset);
}

cMaterialPreset::~cMaterialPreset()
{
    // The cell exists only after a successful first build; the release executor drops the preset's
    // own reference on the render preset.
    if (m_records != nullptr)
        RunOnRenderSide(kReleasePreset, ExecReleasePreset, cReleasePresetRecord{m_render, m_records});
}

cMaterialPresetValue* cMaterialPreset::FindValue(const cString& name) const
{
    // Returns the first match in list order; null entries are skipped.
    for (cObject* value : m_values) {
        if (value != nullptr && static_cast<cMaterialPresetValue*>(value)->GetName() == name)
            return static_cast<cMaterialPresetValue*>(value);
    }
    return nullptr;
}

void cMaterialPreset::ClearValues()
{
    m_values.Clear();
}

void cMaterialPreset::AddValue(cMaterialPresetValue* value)
{
    value->SetOwner(this);
    m_values.PushBack(value);
}

void cMaterialPreset::SyncWithParameters(const cArray<c3DMaterialParamDesc>& parameters)
{
    // The model is cleared and refilled from the parameters in their order; any other preset keeps
    // its values and appends those whose names it lacks at the end.
    const bool isDefault = GetName() == kDefaultPreset;
    if (isDefault)
        ClearValues();
    for (const c3DMaterialParamDesc& parameter : parameters) {
        if (isDefault || !HasValueNamed(*this, parameter.name))
            AddValue(NewValue(parameter));
    }
    // Comments are assigned by position, parameter i to value i, up to the shorter of the two
    // counts.
    for (int32_t i = 0; i < parameters.Count() && i < m_values.Count(); ++i)
        m_values[i]->SetComment(parameters[i].comment);
}

void cMaterialPreset::BuildRenderPreset()
{
    if (m_render == nullptr) {
        // The visualization thread frees the render preset.
        m_render = new (14) cRIMaterialPreset(PrivateCopy(GetName()));
        // When allocation fails nothing is built and the cell stays null, so the destructor sends
        // no release.
        if (m_render == nullptr)
            return;
        // The preset's own reference, dropped by ExecReleasePreset.
        m_render->AddRef();
        m_records = new cPresetRecordCell();
    }
    auto* records = new cArray<cRIPresetValue>();
    auto* names = new cArray<cString>();
    for (int32_t i = 0; i < m_values.Count(); ++i) {
        const cMaterialPresetValue& value = *m_values[i];
        cRIPresetValue record;
        std::memcpy(record.values, &value.Value(), sizeof record.values);
        record.kind = static_cast<uint32_t>(value.Type());
        records->PushBack(record);
        names->PushBack(PrivateCopy(value.GetName()));
    }
    // A second reference for the rebuild command, dropped by its executor; the record array passes
    // to the cell and the name array is deleted there.
    m_render->AddRef();
    RunOnRenderSide(kRebuildPreset, ExecRebuildPreset,
                    cRebuildPresetRecord{m_render, m_records, records, names, VariationMaskOf(*this, SplitScreenLayout())});
}

uint32_t VariationMaskOf(const cMaterialPreset& preset, int32_t layout)
{
    // Layout 0 and layouts outside 0 to 4 select no split-screen name; layouts 1 and 2 both select
    // "_SPLITSCREEN2".
    static const char* const kSplitScreenNames[] = {nullptr, "_SPLITSCREEN2", "_SPLITSCREEN2", "_SPLITSCREEN3",
                                                    "_SPLITSCREEN4"};
    const char* splitName = layout >= 0 && layout <= 4 ? kSplitScreenNames[layout] : nullptr;
    uint32_t mask = 0;
    // Bit i belongs to value i, so only the first 32 values fit. Example: a variation value with x
    // 1, a colour value and a split-screen value named "_SPLITSCREEN3" under layout 3 give bits 0
    // and 2, mask 5.
    for (int32_t i = 0; i < preset.ValueCount() && i < 32; ++i) {
        const cMaterialPresetValue& value = *preset.ValueAt(i);
        bool on = false;
        if (value.Type() == static_cast<int32_t>(kParameterVariation))
            on = value.Value().x != 0.0f;
        else if (value.Type() == static_cast<int32_t>(kParameterSplitScreen))
            on = splitName != nullptr && value.GetName() == cString(splitName);
        if (on)
            mask |= 1u << i;
    }
    return mask;
}

// cMaterialPresetContainer

void cMaterialPresetContainer::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("MaterialPresets", &cMaterialPresetContainer::m_presets);
}

cMaterialPresetContainer::cMaterialPresetContainer()
{
    cNamedObject::SetName("DefaultContainer");
}

void cMaterialPresetContainer::SyncWithParameters(const cArray<c3DMaterialParamDesc>& parameters)
{
    // A new preset is named "DefaultPreset" by its constructor, so the sync below treats it as the
    // model and fills it from the parameters.
    if (m_presets.Count() == 0)
        AddPreset(new cMaterialPreset());
    for (cObject* preset : m_presets) {
        static_cast<cMaterialPreset*>(preset)->SyncWithParameters(parameters);
        // Each sync ends in one rebuild per preset, sending whatever values the sync left.
        static_cast<cMaterialPreset*>(preset)->BuildRenderPreset();
    }
}

cMaterialPreset* cMaterialPresetContainer::FindPreset(const cString& name) const
{
    for (cObject* preset : m_presets) {
        if (preset != nullptr && static_cast<cMaterialPreset*>(preset)->GetName() == name)
            return static_cast<cMaterialPreset*>(preset);
    }
    return nullptr;
}

void cMaterialPresetContainer::AddPreset(cMaterialPreset* preset, int32_t index)
{
    m_presets.InsertAt(index, preset);
}

void cMaterialPresetContainer::OnPresetAdded(int32_t index)
{
    // A negative index refers to the last preset. Nothing happens when no model exists or the
    // added preset is the model itself.
    const int32_t at = index < 0 ? m_presets.Count() - 1 : index;
    const cMaterialPreset* model = FindPreset(kDefaultPreset);
    if (at < 0 || at >= m_presets.Count() || model == nullptr || m_presets[at] == model)
        return;
    cMaterialPreset* added = m_presets[at];
    added->ClearValues();
    // An empty name keeps the newcomer from matching the model's name in later lookups.
    added->SetName(cString());
    for (int32_t i = 0; i < model->ValueCount(); ++i) {
        const cMaterialPresetValue& source = *model->ValueAt(i);
        auto* value = new cMaterialPresetValue();
        value->SetName(source.GetName());
        value->SetType(source.Type());
        value->SetComment(source.Comment());
        // Set before AddValue gives the value an owner, so copying triggers no rebuild.
        value->SetValue(source.Value());
        added->AddValue(value);
    }
}

void cMaterialPresetContainer::BuildRenderPresets()
{
    for (cObject* preset : m_presets)
        static_cast<cMaterialPreset*>(preset)->BuildRenderPreset();
}

namespace {

// Registers, during static initialisation, the container's class, a rebuild of all its presets and
// a lookup by name that yields null when no preset has that name or it has not been built yet.
const bool s_containerOperationsSet = [] {
    SetPresetContainerOperations({
        [] { return static_cast<const cClassRecord*>(cMaterialPresetContainer::Class()); },
        [](cObject* container) { static_cast<cMaterialPresetContainer*>(container)->BuildRenderPresets(); },
        [](const cObject* container, const cString& name) -> cRIMaterialPreset* {
            const cMaterialPreset* preset = static_cast<const cMaterialPresetContainer*>(container)->FindPreset(name);
            return preset != nullptr ? preset->RenderPreset() : nullptr;
        },
    });
    return true;
}();

}  // namespace
