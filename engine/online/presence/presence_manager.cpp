/*
 * Registers the presence classes with the reflection system and declares the properties through
 * which the stub content fills them. Contexts are read with an id, a type taken from the enum
 * items, a localisation variable name and an array of values. States are read with an id and a
 * display string. The manager records itself as the instance when constructed.
 */
#include "engine/online/presence/presence_manager.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_string.h"

BRISOLT_REGISTER_CLASS(ecPresenceContextType);
BRISOLT_REGISTER_CLASS(cPresenceContextValue);
BRISOLT_REGISTER_CLASS(cPresenceContext);
BRISOLT_REGISTER_CLASS(cPresenceState);
BRISOLT_REGISTER_CLASS(cPresenceManager);

// The names follow their values in the order 0, 2, 1, so the list order differs from the numeric
// order.
void ecPresenceContextType::Fill(cObject*)
{
    AddValue(0);
    AddName(cStringW(u"User defined"));
    AddValue(2);
    AddName(cStringW(u"Game Type"));
    AddValue(1);
    AddName(cStringW(u"Game Mode"));
}

void cPresenceContextValue::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("ID", &cPresenceContextValue::ID);
    declare.Add<cPropertyStringW>("Value", &cPresenceContextValue::Value);
}

void cPresenceContext::DeclareProperties(cClassRecord& record)
{
    using C = cPresenceContext;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("ID", &C::ID);
    // Type is stored as a plain integer but is edited and read through the enum items of the class
    // named here.
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<cAttributeEnumItemByName>("ecPresenceContextType");
    declare.Add<cPropertyStringW>("LocalisationVariableName", &C::LocalisationVariableName);
    // currentValue is not declared, so content never sets it and it keeps its default of -1.
    declare.Add<cPropertyMPtrArray>("Values", &C::Values).Attribute<cAttributeClass>("cPresenceContextValue", kPropAttrReferencedClass);
}

void cPresenceState::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("ID", &cPresenceState::ID);
    declare.Add<cPropertyStringW>("DisplayString", &cPresenceState::DisplayString);
}

void cPresenceManager::DeclareProperties(cClassRecord& record)
{
    using C = cPresenceManager;
    record.Attributes().Set(4);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Contexts", &C::Contexts).Attribute<cAttributeClass>("cPresenceContext", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtrArray>("States", &C::States).Attribute<cAttributeClass>("cPresenceState", kPropAttrReferencedClass);
}

cPresenceManager::cPresenceManager()
{
    // The most recently constructed manager becomes the instance.
    s_instance = this;
}

cPresenceManager::~cPresenceManager()
{
    // The pointer is cleared only when it still names this object, so destroying an older manager
    // leaves a newer one registered.
    if (s_instance == this)
        s_instance = nullptr;
}
