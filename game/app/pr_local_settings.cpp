/*
 * Registers cPRLocalSettings with the reflection system and declares each settings key as a
 * property bound to its field. The input-system key goes through a getter and setter instead, so
 * every write also reaches the global flag.
 */
#include "game/app/pr_local_settings.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/platform/input/input_manager.h"

BRISOLT_REGISTER_CLASS(cPRLocalSettings);

void cPRLocalSettings::DeclareProperties(cClassRecord& record)
{
    using C = cPRLocalSettings;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("SingleLapCampaignEvents", &C::SingleLapCampaignEvents);
    declare.Add<cPropertyInt>("UIPlatformOverride", &C::UIPlatformOverride);
    declare.Add<cPropertyBool>("MovieAndDebugCamerasEnabled", &C::MovieAndDebugCamerasEnabled);
    // Bound through accessors rather than the field, so a loaded value passes through the setter
    // and updates the global too.
    declare.Add<cPropertyBool>("EnableBrisoltInputSystem", &C::IsBrisoltInputSystemEnabled,
                               &C::SetEnableBrisoltInputSystem);
    declare.Add<cPropertyBool>("HUDDisabled", &C::HUDDisabled);
    declare.Add<cPropertyBool>("RaceAiDrivesLocalPlayers", &C::RaceAiDrivesLocalPlayers);
    declare.Add<cPropertyBool>("OnlinePlayOverLan", &C::OnlinePlayOverLan);
}

cPRLocalSettings::cPRLocalSettings()
{
    // Calls the setter rather than relying on the member default, so the global also starts false.
    SetEnableBrisoltInputSystem(false);
}

void cPRLocalSettings::SetEnableBrisoltInputSystem(bool enabled)
{
    m_enableBrisoltInputSystem = enabled;
    g_enableBrisoltInputSystem = enabled;
}
