/*
 * Tests movie camera components and their manager. Components made from templates join the list of
 * their template's Type at Init and leave it when released. The fixture keeps every template until
 * TearDown, which then expects both lists to be empty. The manager tests check default speeds and
 * their properties, the input wrapper made at Init, that the run and update hooks change nothing,
 * and file round trips in both forms into an existing manager.
 */
#include "engine/world/movie_camera/movie_camera_component.h"
#include "engine/world/movie_camera/movie_camera_manager.h"

#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/object_checksum.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/platform/input/input_wrapper.h"
#include "engine/scene/spline/round_trip_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Servers exist once and a file only fills them: the original is saved in both forms and each
// file is read into `target`, which then has the original's checksum.
void ExpectRoundTripInto(cObject* original, cObject* target)
{
    // The checksum is taken once, before any load, so every form is compared against the same
    // original state.
    const uint32_t checksum = ComputeObjectChecksum(original);
    for (uint32_t form : kObjectFileForms) {
        const std::vector<uint8_t> bytes = SavedBytes(original, form);
        cFixMemoryStream in(bytes.data(), bytes.size());
        // Opened without a header and with binary objects, in the form being tested.
        ASSERT_TRUE(in.Open(StreamRead | StreamNoHeader | StreamBinaryObjects | form));
        cObjectLoader loader;
        // Loading fills the given target and returns it rather than making a new object.
        EXPECT_EQ(loader.LoadFromStream(0, in, target), target) << "form " << form;
        EXPECT_FALSE(loader.HasError()) << "form " << form;
        EXPECT_EQ(ComputeObjectChecksum(target), checksum) << "form " << form;
    }
}

class MovieCameraTest : public testing::Test {
protected:
    // Finalised once per suite, before any class record creates instances.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void TearDown() override
    {
        // Releasing the templates here balances the AddRef in MakeTemplate.
        for (cObject* object : m_made) {
            object->Release();
        }
        // Both lists are empty only if every component the test made was released and left its
        // list.
        EXPECT_EQ(TargetCount(), 0);
        EXPECT_EQ(PositionCount(), 0);
    }

    // A component template of the Type; released at the end.
    cMovieCameraComponentBase* MakeTemplate(int32_t type)
    {
        auto* base = static_cast<cMovieCameraComponentBase*>(
            cClassRecord::CreateInstance(cMovieCameraComponentBase::Class(), 0));
        base->Type = type;
        // The extra reference keeps the template alive until TearDown, after any component made
        // from it.
        base->AddRef();
        m_made.push_back(base);
        return base;
    }
    // A run-time component of a new template of the Type, initialised when asked; the caller
    // releases it.
    cMovieCameraComponent* MakeComponent(int32_t type, bool initialise = true)
    {
        cDeed* component = MakeTemplate(type)->Instantiate(0);
        EXPECT_NE(component, nullptr);
        // The caller's Release balances this AddRef and destroys the component, which removes it
        // from its list.
        component->AddRef();
        if (initialise) {
            // Init is the step that joins the list; without it the component stays unlisted.
            component->Init();
        }
        return static_cast<cMovieCameraComponent*>(component);
    }

    static int32_t TargetCount() { return MovieCameraList(kMovieCameraTarget)->Count(); }
    static int32_t PositionCount() { return MovieCameraList(kMovieCameraPosition)->Count(); }

private:
    cGlobalObjectManager m_globals;    // templates name themselves to their components' files
    std::vector<cObject*> m_made;
};

TEST_F(MovieCameraTest, TemplateMakesTheRunTimeComponentAndDefaultsToTarget)
{
    cObject* made = cClassRecord::CreateInstance(cMovieCameraComponentBase::Class(), 0);
    ASSERT_NE(made, nullptr);
    auto* base = static_cast<cMovieCameraComponentBase*>(made);
    EXPECT_EQ(base->Type, kMovieCameraTarget);
    // The template names cMovieCameraComponent as the class it instantiates.
    EXPECT_EQ(base->Companion(), cMovieCameraComponent::Class());
    made->Destroy();
}

TEST_F(MovieCameraTest, ComponentsAreListedByTypeUntilTheyAreDestroyed)
{
    cMovieCameraComponent* firstPosition = MakeComponent(kMovieCameraPosition);
    cMovieCameraComponent* secondPosition = MakeComponent(kMovieCameraPosition);
    cMovieCameraComponent* target = MakeComponent(kMovieCameraTarget);
    EXPECT_EQ(PositionCount(), 2);
    EXPECT_EQ(TargetCount(), 1);
    EXPECT_EQ(MovieCameraList(kMovieCameraTarget)->At(0), target);

    // Releasing the first position component removes it, and the second remains at index 0.
    firstPosition->Release();
    ASSERT_EQ(PositionCount(), 1);
    EXPECT_EQ(MovieCameraList(kMovieCameraPosition)->At(0), secondPosition);
    EXPECT_EQ(TargetCount(), 1);

    secondPosition->Release();
    target->Release();
}

TEST_F(MovieCameraTest, ComponentNeverInitialisedLeavesBothListsAsTheyAre)
{
    cMovieCameraComponent* listed = MakeComponent(kMovieCameraPosition);
    cMovieCameraComponent* unlisted = MakeComponent(kMovieCameraPosition, false);
    // Releasing a component that never joined a list leaves the listed one in place.
    unlisted->Release();
    ASSERT_EQ(PositionCount(), 1);
    EXPECT_EQ(MovieCameraList(kMovieCameraPosition)->At(0), listed);
    EXPECT_EQ(TargetCount(), 0);
    listed->Release();
}

TEST_F(MovieCameraTest, TypeNamingNeitherListJoinsNoList)
{
    // Values outside 0 and 1, including negatives and the largest int32, list the component
    // nowhere.
    for (int32_t type : {2, -1, 255, 0x7FFFFFFF}) {
        cMovieCameraComponent* component = MakeComponent(type);
        EXPECT_EQ(TargetCount(), 0) << "Type " << type;
        EXPECT_EQ(PositionCount(), 0) << "Type " << type;
        component->Release();
    }
    // The count value itself is out of range.
    EXPECT_EQ(MovieCameraList(kMovieCameraTypeCount), nullptr);
    EXPECT_EQ(MovieCameraList(-1), nullptr);
}

TEST_F(MovieCameraTest, ComponentLeavesTheListItJoinedEvenWhenItsTemplateChanged)
{
    cMovieCameraComponent* component = MakeComponent(kMovieCameraTarget);
    // The Type changes after Init; release still removes the component from the Target list it
    // joined.
    static_cast<cMovieCameraComponentBase*>(component->Base())->Type = kMovieCameraPosition;
    component->Release();
    EXPECT_EQ(TargetCount(), 0);
}

TEST_F(MovieCameraTest, TypeEnumerationNamesTargetAndPosition)
{
    cMovieCameraComponentTypeEnum enumeration;
    // Fill does not use the owner, so null is passed.
    enumeration.Fill(nullptr);
    ASSERT_EQ(enumeration.ValueTexts().Count(), 2);
    // The value texts are the decimal forms of the values.
    EXPECT_EQ(enumeration.ValueTexts()[0], cStringW(u"0"));
    EXPECT_EQ(enumeration.ValueTexts()[1], cStringW(u"1"));
    EXPECT_EQ(enumeration.Names()[0], cStringW(u"Target"));
    EXPECT_EQ(enumeration.Names()[1], cStringW(u"Position"));
}

TEST_F(MovieCameraTest, TemplateAndComponentRoundTripThroughBothFileForms)
{
    cMovieCameraComponentBase* base = MakeTemplate(kMovieCameraPosition);
    ExpectRoundTrip(base);
    cObject* copy = SaveAndLoad(base, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<cMovieCameraComponentBase*>(copy)->Type, kMovieCameraPosition);
    copy->Release();
    cMovieCameraComponent* component = MakeComponent(kMovieCameraTarget, false);
    // The template gets a global ID before the component is saved, since the component's file
    // refers to its template.
    static_cast<cBase*>(component->Base())->SetGlobalID(4242);
    ExpectRoundTrip(component);
    component->Release();
}

class MovieCameraManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        manager = static_cast<cMovieCameraManager*>(cClassRecord::CreateInstance(cMovieCameraManager::Class(), 0));
        ASSERT_NE(manager, nullptr);
        // The extra reference is balanced by the Release in TearDown.
        manager->AddRef();
    }
    void TearDown() override { manager->Release(); }

    cMovieCameraManager* manager = nullptr;
};

TEST_F(MovieCameraManagerTest, SpeedsStartAtTheirDefaults)
{
    struct Case {
        const char* name;
        // A pointer to member, so one loop checks every speed field.
        float cMovieCameraManager::*member;
        float expected;
    };
    const Case cases[] = {
        {"WorldMoveSpeed", &cMovieCameraManager::WorldMoveSpeed, 32.0f},
        {"WorldTurnSpeed", &cMovieCameraManager::WorldTurnSpeed, 2.0f},
        {"TargetMoveSpeed", &cMovieCameraManager::TargetMoveSpeed, 8.0f},
        {"TargetTurnSpeed", &cMovieCameraManager::TargetTurnSpeed, 2.0f},
        {"FOVChangeSpeed", &cMovieCameraManager::FOVChangeSpeed, 15.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager->*c.member, c.expected) << c.name;
        // Each speed is also declared as a property under the same name.
        EXPECT_NE(PropertyOf(*manager, c.name), nullptr);
    }
    // The class flag attribute is set from DeclareProperties.
    EXPECT_TRUE(cMovieCameraManager::Class()->Attributes().Has(4)) << "the class flag attribute";
}

TEST_F(MovieCameraManagerTest, InitMakesAnInitialisedInputWrapperAndReplacesAnEarlierOne)
{
    EXPECT_EQ(manager->InputWrapper(), nullptr);
    manager->Init();
    cInputWrapper* first = manager->InputWrapper();
    ASSERT_NE(first, nullptr);
    // A reference count of -1 marks a member-owned object.
    EXPECT_EQ(first->RefCount(), -1) << "member-owned";
    EXPECT_TRUE(first->HasFlags(kObjectInitialised));

    // A weak pointer detects when the first wrapper is destroyed.
    cWPtr watch(first);
    manager->Init();
    EXPECT_NE(manager->InputWrapper(), nullptr);
    // The second Init destroyed the first wrapper through ReleaseInputWrapper.
    EXPECT_EQ(watch.Get(), nullptr) << "the earlier wrapper is destroyed";
}

TEST_F(MovieCameraManagerTest, ServerOperationsChangeNothing)
{
    manager->Init();
    const uint32_t before = ComputeObjectChecksum(manager);
    const cInputWrapper* wrapper = manager->InputWrapper();
    manager->OnRun(0, 0);
    manager->Update();
    manager->Update();
    // The checksum and the wrapper are unchanged after one run hook and two updates.
    EXPECT_EQ(ComputeObjectChecksum(manager), before);
    EXPECT_EQ(manager->InputWrapper(), wrapper);
}

TEST_F(MovieCameraManagerTest, ManagerRoundTripsThroughBothFileForms)
{
    manager->WorldMoveSpeed = 64.0f;
    manager->FOVChangeSpeed = 7.5f;
    // A manager made on the stack with default speeds, so the loaded values are seen to come from
    // the file.
    cMovieCameraManager target;
    ExpectRoundTripInto(manager, &target);
    EXPECT_EQ(target.WorldMoveSpeed, 64.0f);
    EXPECT_EQ(target.FOVChangeSpeed, 7.5f);
}

}  // namespace
