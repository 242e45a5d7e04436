/*
 * Chained modifiers on the record made by the latest Add. Each one adds flag bits or an attribute
 * to that record and returns the declaration, so the calls can follow one another on one line.
 */
#include "engine/core/reflection/property_declaration.h"

cPropertyDeclaration& cPropertyDeclaration::Flags(uint32_t flags)
{
    // When Add could not make a record, the flag is dropped and the chain still continues.
    if (m_property != nullptr) {
        m_property->AddFlags(flags);
    }
    return *this;
}

cPropertyDeclaration& cPropertyDeclaration::Flag(int32_t id)
{
    if (m_property != nullptr) {
        m_property->Attributes().Set(id);
    }
    return *this;
}

cPropertyDeclaration& cPropertyDeclaration::Help(const char* text)
{
    return Attribute<cAttributeString>(text, kPropAttrHelp);
}

cPropertyDeclaration& cPropertyDeclaration::FileFilter(const char* filter)
{
    return Attribute<cAttributeString>(filter, kPropAttrFileFilter);
}

cPropertyDeclaration& cPropertyDeclaration::Range(double low, double high)
{
    return Attribute<cAttributeVec2>(kPropAttrClampRange, low, high);
}

cPropertyDeclaration& cPropertyDeclaration::Wrap(double low, double high)
{
    return Attribute<cAttributeVec2>(kPropAttrWrapRange, low, high);
}

cPropertyDeclaration& cPropertyDeclaration::Precision(int32_t digits)
{
    return Attribute<cAttributeInt>(kPropAttrPrecision, digits);
}

cPropertyDeclaration& cPropertyDeclaration::Scale(float scale)
{
    return Attribute<cAttributeFloat>(kPropAttrScale, scale);
}

cPropertyDeclaration& cPropertyDeclaration::Insert(cAttribute* attribute)
{
    if (attribute == nullptr) {
        return *this;
    }
    // The table adopts the attribute even when there is no record, so it is owned either way; the
    // record only receives the pointer.
    m_table.Adopt(attribute);
    if (m_property != nullptr) {
        m_property->Attributes().Insert(attribute);
    }
    return *this;
}
