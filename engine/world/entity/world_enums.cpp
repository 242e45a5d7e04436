/*
 * Registers the four world enumeration classes and builds the entity-name list. Each text is
 * appended with AddValueText, and the value just appended (ValueTexts().Back()) is reused as its
 * display name.
 */
#include "engine/world/entity/world_enums.h"

#include "engine/world/entity/entity.h"
#include "engine/world/entity/world.h"

BRISOLT_REGISTER_CLASS(ecWorldEntityNames);
BRISOLT_REGISTER_CLASS(ecWorldLayerNames);
BRISOLT_REGISTER_CLASS(ecWorldForceHideGroup);
BRISOLT_REGISTER_CLASS(ecWorldEntities);

void ecWorldEntityNames::Fill(cObject*)
{
    constexpr const char* kNoEntity = "!ENTITY NOT SELECTED";
    AddValueText(kNoEntity);
    AddName(ValueTexts().Back());
    const cWorld* world = cWorld::Instance();
    if (world == nullptr) {
        return;
    }
    for (int32_t i = 0; i < world->Entities().Count(); ++i) {
        // Null slots in the world's entity list are skipped, so a position in this enumeration
        // need not match an entity index.
        if (const cEntity* entity = world->Entities()[i]) {
            AddValueText(entity->GetName().CStr());
            AddName(ValueTexts().Back());
        }
    }
}
