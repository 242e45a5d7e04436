#pragma once
// cPropertyEnum: one signed 32-bit enumeration value in the owner, and the two boolean
// enumerations cBoolEnum and cBoolEnableDisableEnum.
//
// The field may be an int32_t or an enumeration of 4 bytes (member; member and setter; getter
// and setter). Text "%d" (Lua reads numbers through it); parsing takes a value name of the
// enumeration attribute as that value, any other text as one base-10 integer (empty text gives
// 0), and stores it as it is: no range. The display text is the value's name when it has one.
// Binary form one big-endian word. No CopyFrom. The value names come from an enumeration
// attribute (69, a cAttributeEnumItem subclass such as ecSnapType) that the declaration adds;
// cAttributeEnumItemByName names one that a library above defines:
//
//     declare.Add<cPropertyEnum>("SnapType", &cFoo::GetSnapType, &cFoo::SetSnapType).Attribute<ecSnapType>();

#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/reflection/property_enum_location.h"
#include "engine/core/reflection/property_scalar.h"

extern template class cPropertyScalar<int32_t, cEnumLocation>;

class cPropertyEnum : public cPropertyScalar<int32_t, cEnumLocation> {
    BRISOLT_CLASS(cPropertyEnum, cProperty);

public:
    template <typename... Arguments>
    explicit cPropertyEnum(const char* name, Arguments... location)
        : cPropertyScalar(name, kPropertyNumeric | kPropertyDefault, location...)
    {
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    cStringW ToDisplayString(const cObject* owner, int32_t index) const override;

private:
    // The enumeration attribute with its lists filled for the owner, null when there is none.
    cAttributeEnumItem* FilledEnumeration(const cObject* owner) const;
};

// Names 0 "False" and 1 "True"; every cPropertyBool shares one.
class cBoolEnum : public cAttributeEnumItem {
    BRISOLT_CLASS(cBoolEnum, cAttributeEnumItem);

public:
    // Appends both values and names.
    void Fill(cObject* owner) override;
};

// Names 0 "Disabled" and 1 "Enabled", for booleans that switch a feature.
class cBoolEnableDisableEnum : public cAttributeEnumItem {
    BRISOLT_CLASS(cBoolEnableDisableEnum, cAttributeEnumItem);

public:
    // Appends both values and names.
    void Fill(cObject* owner) override;
};
