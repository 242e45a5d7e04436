#pragma once
// The part framework of the particle emitter. An emitter template (cSlowParticleBase) is put
// together from eleven parts; each family has one base class that declares every property of
// every kind hidden from the editing tools (flag attribute 6), and one class per kind that
// shows the properties the kind uses again as inherited records. Kind classes add no members
// and no behaviour: the family's functions switch on the part's `Type`.
//
// A part is made from its enumeration value by its family's make function (MakeParticlePart
// with the family's kind class): an unchanged value does nothing; a value outside the family
// is refused, and so is a part that cannot be made, so the type and the part stay as they were
// and a template never holds a null part once it has made one. A new part takes over the old
// part's owner and settings (the family's TakeOver: values copied, key curves moved).

#include "engine/core/reflection/class_record.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/effects/effect_base.h"

#include <cstdint>
#include <initializer_list>

// Particles advance in fixed ticks of 1/60 s.
inline constexpr float kParticleFrameRate = 60.0f;
inline constexpr float kParticleTick = 1.0f / kParticleFrameRate;
// A life or a duration without end, and the length a preview gives to one.
inline constexpr float kParticleEndless = 86400.0f;
inline constexpr float kParticlePreview = 60.0f;
// The most particle records an emitter allocates.
inline constexpr int32_t kParticleRecordLimit = 65536;
// The memory pool parts are made in.
inline constexpr int kParticlePartPool = 6;

// The editor range (attribute 90) of the latest declared property; tools only.
void EditorRange(cPropertyDeclaration& declare, double low, double high);
// Re-declares the named properties of an ancestor of the record's class, shown in the tools.
void ShowInherited(cClassRecord& record, std::initializer_list<const char*> names);

// A new object of `kindClass` (null: a value outside the family) made in the parts' pool when
// the class is or derives from `family`; else null.
cObject* MakePartObject(const cClassRecord* kindClass, const cClassRecord* family);

// The class of kind `value` among Kinds, listed in value order; null for a value outside.
template <typename... Kinds>
const cClassRecord* KindClass(int32_t value)
{
    const cClassRecord* const classes[] = {Kinds::Class()...};
    return value >= 0 && value < static_cast<int32_t>(sizeof...(Kinds)) ? classes[value] : nullptr;
}

// Family is a family base class with an int32_t `Type` and `void TakeOver(Family* old)`, which
// copies the settings of the old part when there is one (old may be null).
template <typename Family>
void MakeParticlePart(int32_t& type, int32_t value, Family*& member, const cClassRecord* kindClass)
{
    if (value == type) {
        return;
    }
    auto* made = static_cast<Family*>(MakePartObject(kindClass, Family::Class()));
    if (made == nullptr) {
        return;
    }
    type = value;
    made->Type = value;
    Family* old = member;
    if (old != nullptr) {
        made->Owner = old->Owner.Get();
    }
    made->TakeOver(old);
    if (old != nullptr) {
        old->Destroy();
    }
    made->MarkMemberOwned();
    member = made;
}
