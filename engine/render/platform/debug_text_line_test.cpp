/*
 * Checks through the host journal what happens at the end of a scene. The current line's font is
 * made once, and nothing is drawn while the text is empty. Text that is set is drawn once, with
 * the fixed area, flags and colour, before the device's EndScene.
 */
#include "engine/render/platform/debug_text_line.h"

#include "engine/render/platform/platform_test_fixture.h"

#include <algorithm>

TEST_F(RenderPlatformTest, TheDebugTextLineIsDrawnAtEndOfSceneWhenItHasText)
{
    // No line exists yet, so Current() is null and no draw reaches the journal.
    m_platform->EndScene();
    EXPECT_TRUE(d3d9_host::JournalOf("Font::DrawTextW").empty()) << "no line, no font";

    cRIDebugTextLine line;
    m_platform->EndScene();
    ASSERT_NE(line.Font(), nullptr) << "the first end of scene makes the font";
    EXPECT_EQ(line.Font()->HostFaceName(), u"Arial");
    EXPECT_EQ(line.Font()->HostHeight(), 16);
    EXPECT_EQ(line.Font()->HostWeight(), 700u);
    EXPECT_TRUE(line.Font()->HostDraws().empty()) << "an empty text draws nothing";

    line.SetText(u"fps 60");
    // The journal is cleared first so that it holds only this scene's calls. The order check below
    // then compares the draw with this EndScene.
    d3d9_host::ClearJournal();
    m_platform->EndScene();
    ASSERT_EQ(line.Font()->HostDraws().size(), 1u);
    EXPECT_EQ(line.Font()->HostDraws()[0].text, u"fps 60");
    EXPECT_EQ(line.Font()->HostDraws()[0].rect.right, 1280);
    EXPECT_EQ(line.Font()->HostDraws()[0].rect.bottom, 720);
    EXPECT_EQ(line.Font()->HostDraws()[0].format, DT_NOCLIP);
    EXPECT_EQ(line.Font()->HostDraws()[0].colour, 0xFFFFFFFFu);
    const auto journal = d3d9_host::Journal();
    const auto text = std::find_if(journal.begin(), journal.end(),
                                   [](const d3d9_host::cJournalEntry& entry) { return entry.call == "Font::DrawTextW"; });
    const auto end = std::find_if(journal.begin(), journal.end(),
                                  [](const d3d9_host::cJournalEntry& entry) { return entry.call == "EndScene"; });
    ASSERT_NE(text, journal.end());
    ASSERT_NE(end, journal.end());
    EXPECT_LT(text, end) << "the text goes in before the scene ends";
}
