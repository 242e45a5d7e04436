#pragma once

// Fixtures for tests that send net messages.

#include "engine/core/reflection/class_registry.h"
#include "engine/net/message/net_message.h"
#include "engine/net/transport/net_tuning.h"

#include <gtest/gtest.h>

// Finalises the class hierarchy and builds the message kind tables for the suite's run.
class NetMessageSuite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        cNetMessage::BuildKindTables();
    }
    static void TearDownTestSuite() { cNetMessage::ClearKindTables(); }
};

// A message suite whose tests each start and end on the default network tuning.
class NetTunedMessageSuite : public NetMessageSuite {
protected:
    void SetUp() override { NetTuning() = cNetTuning{}; }
    void TearDown() override { NetTuning() = cNetTuning{}; }
};
