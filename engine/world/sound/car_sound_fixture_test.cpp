// The fixture's classes, registered once for the whole test program.
#include "engine/world/sound/car_sound_test_fixture.h"

BRISOLT_REGISTER_CLASS_AS(cTestRaceEntity, "cPREntity", &class_registration::CreateObject<cTestRaceEntity>);
BRISOLT_REGISTER_CLASS(cTestCarComponentBase);
BRISOLT_REGISTER_CLASS(cTestCarComponent);
BRISOLT_REGISTER_CLASS(cTestSoundResource);
