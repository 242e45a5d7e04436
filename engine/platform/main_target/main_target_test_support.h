#pragma once
// The main target tests' listener: the codes the target sends, in order.

#include "engine/core/messages/message_server.h"
#include "engine/platform/main_target/main_target.h"

#include <gtest/gtest.h>

#include <vector>

inline std::vector<int32_t>& Codes()
{
    static std::vector<int32_t> codes;
    return codes;
}

inline void Record(cObject*, const cMessage& message)
{
    Codes().push_back(message.type.b);
}

// A main target whose messages 0 to 10 are recorded.
struct cListenedTarget {
    cListenedTarget()
    {
        EXPECT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        Codes().clear();
        for (int32_t code = 0; code <= kMainTargetGraphListSet; ++code)
            messages.Subscribe(&receiver, Record, {cMainTarget::Class()->Index(), code}, &target);
    }

    cMessageServer messages;
    cMainTarget target;
    cObject receiver;
};
