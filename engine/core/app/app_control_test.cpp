/*
 * Tests how cAppControl chooses a mode and which mode messages it sends, and checks the default
 * cAppData instance. A receiver subscribes to the mode message from the control object and records
 * each {new, old} pair in a static list. The test can then check that only real changes are
 * announced, in order.
 */
#include "engine/core/app/app_control.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/core/app/app_data.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/variant_stack.h"

namespace {

// {new mode, old mode} of every mode message.
std::vector<std::pair<int32_t, int32_t>>& ModeMessages()
{
    // Static, so the free handler RecordMode, which gets no context, can append to it; the test
    // clears it before subscribing.
    static std::vector<std::pair<int32_t, int32_t>> messages;
    return messages;
}

void RecordMode(cObject*, const cMessage& message)
{
    // The payload is the variant stack SetMode pushed: the new mode at index 0 and the old mode at
    // index 1.
    const auto* modes = static_cast<const cVariantStack*>(message.payload.Get());
    ModeMessages().emplace_back(*static_cast<const int32_t*>(modes->ValueAt(0)),
                                *static_cast<const int32_t*>(modes->ValueAt(1)));
}

TEST(AppControl, InitPicksGameModeWithoutAnEditorAndSetModeSendsOnlyChanges)
{
    // Finalised before any object is built.
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    ModeMessages().clear();
    cMessageServer messages;
    // The failure message below takes StartInEditorMode to be on; without an editor, Init must
    // still choose game mode.
    cLocalSettings settings;
    cAppControl control;
    cObject receiver;
    const cMessageType modeMessage{cAppControl::Class()->Index(), 0};
    messages.Subscribe(&receiver, RecordMode, modeMessage, &control);

    EXPECT_FALSE(control.IsEditorPresent());
    EXPECT_EQ(control.Mode, kAppModeNotSet);
    control.Init();
    EXPECT_EQ(control.Mode, kAppModeGame) << "StartInEditorMode is on, but no editor is present";

    struct Case {
        int32_t mode;
        bool expected;
        int32_t modeAfter;
        const char* why;
    };
    // The cases run in order against one control. The third moves to kAppModeNotSet, which SetMode
    // accepts because it checks only editor mode, and the fourth moves back; these two changes
    // send the only messages.
    const Case cases[] = {
        {kAppModeGame, true, kAppModeGame, "the same mode: true, no message"},
        {kAppModeEditor, false, kAppModeGame, "editor mode without an editor is refused"},
        {kAppModeNotSet, true, kAppModeNotSet, "any other mode is taken and announced"},
        {kAppModeGame, true, kAppModeGame, "and back"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(control.SetMode(c.mode), c.expected) << c.why;
        EXPECT_EQ(control.Mode, c.modeAfter) << c.why;
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {{kAppModeNotSet, kAppModeGame},
                                                               {kAppModeGame, kAppModeNotSet}};
    EXPECT_EQ(ModeMessages(), expected) << "one message per change: new mode, then old";

    // Mode is kAppModeGame here rather than kAppModeNotSet, so Init leaves it alone.
    control.Init();
    EXPECT_EQ(control.Mode, kAppModeGame) << "a set mode is kept by a later Init";
    messages.UnsubscribeAnySender(&receiver, modeMessage);
}

TEST(AppData, WithoutASubclassTheApplicationIsUnnamedUntilReleased)
{
    cAppData* data = cAppData::GetInstance();
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->Name(), "UNNAMED APP");
    EXPECT_EQ(data->GetClass(), cAppData::Class());
    // 13 is the pool that GetInstance creates the object in.
    EXPECT_EQ(data->PoolIndex(), 13);
    EXPECT_EQ(cAppData::GetInstance(), data) << "made once";
    // Released so that a later GetInstance makes a fresh object.
    cAppData::ReleaseInstance();
}

}  // namespace
