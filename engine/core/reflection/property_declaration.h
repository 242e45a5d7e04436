#pragma once
// Declaring the properties of a class: one line per property, in the order the class wants them
// listed and stored, inside the class's own DeclareProperties:
//
//     void cFoo::DeclareProperties(cClassRecord& record)
//     {
//         cPropertyDeclaration declare(record.Properties());
//         declare.Add<cPropertyFloat>("SoftDelta", &cFoo::m_softDelta).Help("Z-depth factor").Range(0, 10).Precision(4).Scale(0.025f);
//         declare.Add<cPropertyString>("Material", &cFoo::m_material).FileFilter("Material files (mat)|*.mat");
//         declare.Add<cPropertyMPtrArray>("Items", &cFoo::m_items).Flag(kPropAttrMemberObject);
//     }
//
// Add builds the kind's record (name and value location, then the kind's flags) and hands it to
// the table; the calls after it set flag attributes and add value attributes to that record.
// Records and attributes made here belong to the table. A second property of a name already
// declared is not entered (the table keeps the first).

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_property_table.h"
#include "engine/core/reflection/property.h"

#include <utility>

class cPropertyDeclaration {
public:
    explicit cPropertyDeclaration(cClassPropertyTable& table) : m_table(table) {}

    // A new record of the kind from the arguments of its constructor, entered in the table.
    template <typename Kind, typename... Args>
    cPropertyDeclaration& Add(const char* name, Args&&... args)
    {
        Kind* record = new Kind(name, std::forward<Args>(args)...);
        m_property = record;
        if (record != nullptr) {
            m_table.Adopt(record);
            m_table.AddProperty(record);
        }
        return *this;
    }
    // A record built elsewhere (of static duration), entered in the table.
    cPropertyDeclaration& Add(cProperty& record)
    {
        m_property = &record;
        m_table.AddProperty(&record);
        return *this;
    }

    // Further flag bits on the record.
    cPropertyDeclaration& Flags(uint32_t flags);
    // A flag attribute (id below 64).
    cPropertyDeclaration& Flag(int32_t id);
    // A value attribute of the kind A made from its constructor's arguments.
    template <typename A, typename... Args>
    cPropertyDeclaration& Attribute(Args&&... args)
    {
        return Insert(new A(std::forward<Args>(args)...));
    }
    // The help text and file filter are viewed, not copied: pass literals.
    cPropertyDeclaration& Help(const char* text);
    cPropertyDeclaration& FileFilter(const char* filter);
    cPropertyDeclaration& Range(double low, double high);
    cPropertyDeclaration& Wrap(double low, double high);
    cPropertyDeclaration& Precision(int32_t digits);
    cPropertyDeclaration& Scale(float scale);

    // The record of the latest Add (null when it could not be made).
    cProperty* Property() const { return m_property; }

private:
    cPropertyDeclaration& Insert(cAttribute* attribute);

    cClassPropertyTable& m_table;
    cProperty* m_property = nullptr;
};
