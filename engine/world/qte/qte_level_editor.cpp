/*
 * Declares the grade and level-editor properties, and seeds each new level editor with the rows of
 * kDefaultLevels, in order. The default node time is written through a setter, so changing it also
 * sets the global default that new plane spline nodes take in Init.
 */
#include "engine/world/qte/qte_level_editor.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/scene/spline/spline_components.h"

BRISOLT_REGISTER_CLASS(cQTEControlPointLevel);
BRISOLT_REGISTER_CLASS(cQTELevelEditor);

namespace {

struct cDefaultLevel {
    const char* name;
    float percent;
    float boost;
};
// Rows in the order the editor lists them, giving name, Percent and GiveBoostAmount, e.g. "Good"
// is 66 percent with a boost of 10.
constexpr cDefaultLevel kDefaultLevels[] = {
    {"Perfect!", 33.0f, 20.0f},
    {"Good", 66.0f, 10.0f},
    {"Decent", 100.0f, 5.0f},
};

}  // namespace

void cQTEControlPointLevel::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("Percent", &cQTEControlPointLevel::Percent).Help("sec.");
    declare.Add<cPropertyFloat>("GiveBoostAmount", &cQTEControlPointLevel::GiveBoostAmount);
}

void cQTELevelEditor::DeclareProperties(cClassRecord& record)
{
    using C = cQTELevelEditor;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("DefaultTimeForNewNode", &C::GetDefaultTimeForNewNode, &C::SetDefaultTimeForNewNode);
    declare.Add<cPropertyMPtrArray>("QTEControlPointLevels", &C::QTEControlPointLevels)
        .Attribute<cAttributeClass>("cQTEControlPointLevel", kPropAttrReferencedClass)
        .Flag(kPropAttrMemberObject);
}

cQTELevelEditor::cQTELevelEditor()
{
    for (const cDefaultLevel& row : kDefaultLevels) {
        cObject* made = cClassRecord::CreateInstance(cQTEControlPointLevel::Class(), 0);
        // A failed creation skips that row, so the editor can then hold fewer than three grades.
        if (made == nullptr) {
            continue;
        }
        auto* level = static_cast<cQTEControlPointLevel*>(made);
        level->Percent = row.percent;
        level->SetName(cString(row.name));
        level->GiveBoostAmount = row.boost;
        // The round-trip test shows that a loaded file's levels replace these defaults rather than
        // being appended to them.
        QTEControlPointLevels.PushBack(level);
    }
}

void cQTELevelEditor::SetDefaultTimeForNewNode(float time)
{
    m_defaultTimeForNewNode = time;
    ::SetDefaultTimeForNewNode(time);
}
