#pragma once
// CampaignManagerScript: the Lua table "CampaignManager" through which the menus list the
// campaign's stages and events and start an event (cCampaignManager):
//     getStageCount () -> int                getEventCount (stage) -> int
//     getEventId, getEventTitle, getEventTicker, getEventLockedTicker, getMapID (stage, event) -> string
//     getRaceMode, getLapsNr (stage, event) -> int of the first race, -1 without one
//     isReverse (stage, event) -> bool of the first race, false without one
//     setStageIndex (stage)                  setEventIndex (event): selects it and starts the event
//     getStageIndex () -> int                getEventIndex () -> int
//     getEventResult (stage, event) -> int   the best result (cCampaignManager::GetEventResult)
// A stage or event index past the end (or negative) addresses the last one; on an empty list the
// getters answer 0, -1, false or "" and the setters do nothing. Without the campaign manager
// server likewise. Main thread only.

#include "game/ui/script_object.h"

class CampaignManagerScript : public ScriptObject {
public:
    static constexpr const char* kName = "CampaignManager";

    bool Bind(lua_State* L);
};
