#include "game/frontend/free_play_setup.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(cFreePlaySetup);

cFreePlaySetup::cFreePlaySetup()
{
    CarIndex.Reserve(kCarClasses);
    for (int32_t i = 0; i < kCarClasses; ++i)
        CarIndex.PushBack(0);
}

void cFreePlaySetup::DeclareProperties(cClassRecord& record)
{
    using C = cFreePlaySetup;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("RaceClass", &C::RaceClass);
    declare.Add<cPropertyEnum>("RaceMode", &C::RaceMode);
    declare.Add<cPropertyInt>("TrackIndex", &C::TrackIndex);
    declare.Add<cPropertyBool>("Reverse", &C::Reverse);
    declare.Add<cPropertyBool>("Short", &C::Short);
    declare.Add<cPropertyBool>("Shortcuts", &C::Shortcuts);
    declare.Add<cPropertyInt>("Laps", &C::Laps);
    declare.Add<cPropertyEnum>("AILevel", &C::AILevel);
    declare.Add<cPropertyS32Array>("CarIndex", &C::CarIndex);
    declare.Add<cPropertyInt>("SkinIndex", &C::SkinIndex);
}
