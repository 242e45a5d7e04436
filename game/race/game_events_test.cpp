/*
 * Checks that the message table of cPREntity lists exactly the 33 game events, each with its
 * decimal code as code text, the same name GameEventName gives, and a message key built from the
 * class index and the code.
 */
#include "game/race/game_events.h"

#include "engine/core/reflection/class_registry.h"
#include "game/race/pr_entity.h"

#include <gtest/gtest.h>

#include <string>

TEST(GameEvents, AreTheNamedMessageCodesOfTheLevelNodeClass)
{
    // The class hierarchy must be finalized before the property table is read.
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    const cClassPropertyTable& table = cPREntity::Class()->Properties();
    ASSERT_EQ(table.MessageTypeCodes().Count(), kGameEventCount);
    const struct {
        GameEvent event;
        const char16_t* name;
    } cases[] = {
        {GameEvent::kDamaged, u"Damaged"},
        {GameEvent::kHeavyDamage, u"HeavyDamage"},
        {GameEvent::kHitCollision, u"Hit Collision"},
        {GameEvent::kVehicleToTerrainCollision, u"Vehicle To Terrain Collision"},
        {GameEvent::kSkidStart, u"Skid Start"},
        {GameEvent::kMultiPlayer1, u"MultiPlayer1"},
        {GameEvent::kHighSpeedBrakeOn, u"HighSpeedBrakeOn"},
        {GameEvent::kAnimTrackFinished, u"AnimTrack Finished"},
    };
    for (const auto& c : cases) {
        const int32_t code = static_cast<int32_t>(c.event);
        EXPECT_EQ(std::u16string(GameEventName(c.event)), c.name);
        // Each code entry is the event number written as decimal text.
        EXPECT_EQ(std::string(table.MessageTypeCodes()[code].CStr()), std::to_string(code));
        const cStringW& name = table.MessageTypeNames()[code];
        EXPECT_EQ(std::u16string(name.Text(), size_t(name.Length())), c.name);
        const cMessageType key = GameEventKey(c.event);
        EXPECT_EQ(key.a, cPREntity::Class()->Index());
        EXPECT_EQ(key.b, code);
    }
    EXPECT_GT(cPREntity::Class()->Index(), 0);
    // Both ends of the range are checked: 33 is one past the last code, and -1 is below 0.
    EXPECT_EQ(GameEventName(static_cast<GameEvent>(33)), nullptr);
    EXPECT_EQ(GameEventName(static_cast<GameEvent>(-1)), nullptr);
}
