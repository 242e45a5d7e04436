#include "engine/effects/effect_server.h"

#include "engine/scene/node/three_d_node.h"

#include <gtest/gtest.h>

namespace {

class EffectServer : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        server.MarkMemberOwned();
        effect.MarkMemberOwned();
        node.MarkMemberOwned();
    }

    cEffectServer server;
    cEffectTemplate effect;
    c3DNode node;
};

TEST_F(EffectServer, PlayRecordsWhatItIsAskedAndRefusesMissingParts)
{
    cEffect* atNode = server.PlayAtNode(&effect, &node, cString("sparks"));
    ASSERT_NE(atNode, nullptr);
    EXPECT_EQ(atNode->node.Get(), &node);
    EXPECT_EQ(atNode->effectTemplate, &effect);
    EXPECT_EQ(server.PlayAtNode(&effect, nullptr, cString("sparks")), nullptr);
    EXPECT_EQ(server.Play(nullptr, kMat4x3Identity, cString("smoke")), nullptr);
    EXPECT_EQ(server.LiveEffects().Count(), 1);
    EXPECT_EQ(cEffectServer::FindTemplate(cString("fx/sparks.fx")), nullptr) << "no resources";
}

TEST_F(EffectServer, StopByNameMarksEveryEffectOfTheNameAndResetEndsAll)
{
    cEffect* first = server.Play(&effect, kMat4x3Identity, cString("smoke"));
    cEffect* second = server.Play(&effect, kMat4x3Identity, cString("smoke"));
    cEffect* other = server.Play(&effect, kMat4x3Identity, cString("fire"));

    server.StopByName(cString("smoke"));

    EXPECT_TRUE(first->stop);
    EXPECT_TRUE(second->stop);
    EXPECT_FALSE(other->stop);
    server.Reset();
    EXPECT_EQ(server.LiveEffects().Count(), 0);
}

}  // namespace
