#include "game/frontend/campaign_manager.h"

cCampaignManager& cCampaignManager::Get()
{
    static cCampaignManager manager;
    return manager;
}
