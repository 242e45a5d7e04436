#include "engine/core/object/stub_content.h"

#include "engine/core/reflection/attribute.h"

#include <cstddef>
#include <iterator>
#include <utility>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cStubContent);

namespace {

constexpr int32_t kClassAttrToolFlags = 95;     // Int: read by tools only
constexpr int32_t kClassAttrActions = 82;       // StringList: the editor's actions on an object
constexpr int32_t kClassAttrActionFunction = 83;

// The server order; "none" marks names without a class in the engine, which keep their place.
constexpr const char* kServerNames[] = {
    "cProfilerSystem",          // none
    "cLogSystem",               // none
    "cLocalSettings",
    "cMessageServer",
    "cScheduler",
    "cMainTarget",
    "cGlobalObjectManager",
    "cEffectSPURSTestServer",   // none
    "cLocalizationServer",
    "cThreadSystem",
    "cPHServer",
    "cInputManager",
    "cWindowManager",
    "cSoundSystem",
    "cRIPlatformBase",
    "cResourceManager",
    "c3DHub",
    "cColladaLoader",           // none
    "cProfileSystem",
    "cUISystem",
    "cVisualDebugger",          // none
    "cVisualFeedbackProvider",  // none
    "cVisualFeedbackManager",   // none
    "cDefaultLayout",           // none
    "cEditorSystem",            // none
    "cModelViewer",             // none
    "cPresenceManager",
    "cNetAPI",
    "cMatchAPI",
    "cVoiceChat",               // none
    "cLeaderboard",
    "cMovieCameraManager",
    "cPRGame",
    "cTestProject",
    "cEffectServer",
    "cAppControl",
    "cCameraParameters",
    "cZNTEventsWrapper",
    "cZNTCarGlobalParameters",
    "cZNTPhysxMaterials",
    "cUnlockManager",
    "cCampaignManager",
};
constexpr int32_t kServerCount = static_cast<int32_t>(std::size(kServerNames));
constexpr int32_t kFirstInitOrder = 8000;

// The list with one Int attribute 65 per entry (8000 - position), for tools that read it.
template <std::size_t... Positions>
struct cServerNameList {
    cAttributeStringList list{kClassAttrOrderList};
    cAttributeInt orders[sizeof...(Positions)] = {
        cAttributeInt(kClassAttrInitOrder, kFirstInitOrder - static_cast<int32_t>(Positions))...};

    explicit cServerNameList(std::index_sequence<Positions...>)
    {
        for (std::size_t i = 0; i < sizeof...(Positions); ++i) {
            list.Add(kServerNames[i], &orders[i]);
        }
    }
};
static_assert(kServerCount == 42);

}  // namespace

void cStubContent::DeclareProperties(cClassRecord& record)
{
    static cAttributeInt toolFlags(kClassAttrToolFlags, 255);
    // The editor's "Save" action runs OnRun (1, 0) on the object; the engine never runs it.
    static cAttributeFunction save(kClassAttrActionFunction, "cStubContent", nullptr);
    static cAttributeStringList actions(kClassAttrActions);
    static cServerNameList servers(std::make_index_sequence<kServerCount>{});
    if (actions.Entries().IsEmpty()) {
        actions.Add("Save", &save);
    }
    record.Attributes().Insert(&toolFlags);
    record.Attributes().Insert(&actions);
    record.Attributes().Insert(&servers.list);
}

void cStubContent::OnRun(int, int) {}

void cStubContent::Update() {}

void cStubContent::Shutdown() {}
