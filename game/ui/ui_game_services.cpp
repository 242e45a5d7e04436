/*
 * Keeps a pointer to the installed services and returns a static empty set whenever none is
 * installed.
 */
#include "game/ui/ui_game_services.h"

namespace {

const UiGameServices* s_services = nullptr;

}  // namespace

void SetUiGameServices(const UiGameServices* services)
{
    s_services = services;
}

const UiGameServices& GetUiGameServices()
{
    static const UiGameServices kNone;
    return s_services != nullptr ? *s_services : kNone;
}
