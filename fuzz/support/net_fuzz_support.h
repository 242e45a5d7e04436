#pragma once
// What the network fuzz targets share: the classes made ready and the net message kind tables
// built, once per process.

#include "engine/net/message/net_message.h"
#include "fuzz/support/fuzz_support.h"

inline bool FuzzNetMessagesReady()
{
    static const bool ready = [] {
        if (!FuzzClassesReady())
            return false;
        cNetMessage::BuildKindTables();
        return true;
    }();
    return ready;
}
