/*
 * Lists the four collision groups by adding, in table order, each value followed by its name.
 */
#include "engine/physics/collision_group.h"

BRISOLT_REGISTER_CLASS(ecPHColisionGroup);

void ecPHColisionGroup::Fill(cObject*)
{
    struct Entry {
        int32_t value;
        const char16_t* name;
    };
    static constexpr Entry kGroups[] = {{0, u"General"}, {1, u"Dynamic"}, {2, u"Static"}, {31, u"Excluded"}};
    for (const Entry& entry : kGroups) {
        AddValue(entry.value);
        AddName(cStringW(entry.name));
    }
}
