#pragma once
// cPRLocalSettings: the game's local settings server, the engine's with the game's own keys. The
// stub content file holds its values; the engine's local-settings singleton points at it.
// EnableBrisoltInputSystem gates the engine input thread's pad polling. PauseGameOnFocusLoss is
// the engine's key of that name, which the game reads as it stands.

#include "engine/core/object/local_settings.h"

#include <cstdint>

class cPRLocalSettings : public cLocalSettings {
    BRISOLT_CLASS(cPRLocalSettings, cLocalSettings);

public:
    static void DeclareProperties(cClassRecord& record);

    cPRLocalSettings();

    // Stores the flag and passes it to the input thread's pad polling.
    void SetEnableBrisoltInputSystem(bool enabled);
    bool IsBrisoltInputSystemEnabled() const { return m_enableBrisoltInputSystem; }

    // Keys, in declaration order, with their defaults.
    bool SingleLapCampaignEvents = false;   // campaign events run with a single lap
    int32_t UIPlatformOverride = -1;        // platform of the user interface variant; -1 the running one
    bool MovieAndDebugCamerasEnabled = false;
    bool HUDDisabled = false;
    bool RaceAiDrivesLocalPlayers = false;  // the race AI drives this machine's human players' cars too
    bool OnlinePlayOverLan = false;  // the menus' online play goes over the LAN, not match-making

    // The settings of the process; null before the servers are created.
    static const cPRLocalSettings* Instance()
    {
        const cLocalSettings* settings = cLocalSettings::Instance();
        return settings != nullptr && settings->IsA(Class()) ? static_cast<const cPRLocalSettings*>(settings) : nullptr;
    }

private:
    bool m_enableBrisoltInputSystem = false;
};
