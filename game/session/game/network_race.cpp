/*
 * A function-local static gives the single NetworkRace, built on first use.
 */
#include "game/session/game/network_race.h"

NetworkRace& GetNetworkRace()
{
    static NetworkRace race;
    return race;
}
