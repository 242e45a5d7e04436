/*
 * Function-local static: one shared instance, built with defaults on first call.
 */
#include "engine/net/transport/net_tuning.h"

cNetTuning& NetTuning()
{
    static cNetTuning tuning;
    return tuning;
}
