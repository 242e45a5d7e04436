/*
 * Send-mode lookup that message routing uses to pick each message's connection kind.
 */
#include "game/session/message_policy.h"

uint32_t FindMessageHandler(uint32_t typeId, const MessagePolicy& policy)
{
    auto found = policy.sendTypes_.find(typeId);
    return found != policy.sendTypes_.end() ? found->second : 0;
}
