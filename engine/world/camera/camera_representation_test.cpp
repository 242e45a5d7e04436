/*
 * Defines minimal concrete forms of the abstract interpolator, representation and mover, registers
 * them with factories, and checks ownership and persistence. A mover owns its representation as a
 * member object. It follows its entity through a weak reference that clears when the entity is
 * destroyed. It round-trips with its representation and interpolator intact.
 */
#include "engine/world/camera/camera_representation.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/scene/spline/round_trip_test_support.h"

#include <gtest/gtest.h>

// Small concrete forms of the abstract camera classes.
class cFakeCameraInterpolator : public cCameraInterpolator {
    BRISOLT_CLASS(cFakeCameraInterpolator, cCameraInterpolator);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyFloat>("Rate", &cFakeCameraInterpolator::Rate);
    }
    float Rate = 0.5f;
};

class cFakeCameraRepresentation : public cCameraRepresentation {
    BRISOLT_CLASS(cFakeCameraRepresentation, cCameraRepresentation);

public:
    // Copies only the source position and ignores the step, which is enough to make the fake
    // concrete.
    void InterpolateFrom(cCameraRepresentation* source, float) override { CamPos = source->CamPos; }
    void GetCameraParams(cCameraMover*, float3& position, float3&, float3&, float&, float&) override
    {
        position = CamPos;
    }
    void Prepare(cCameraMover*) override {}
};

class cFakeCameraMover : public cCameraMover {
    BRISOLT_CLASS(cFakeCameraMover, cCameraMover);

public:
    void Update(float) override {}
    void OnDeactivate() override {}
    void OnActivate() override {}
};

BRISOLT_REGISTER_CLASS(cFakeCameraInterpolator);
BRISOLT_REGISTER_CLASS(cFakeCameraRepresentation);
BRISOLT_REGISTER_CLASS(cFakeCameraMover);

namespace {

class CameraRepresentationTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // A mover owning a representation at (1, 2, 3) with one interpolator, following `entity`.
    static cFakeCameraMover* MakeMover(cObject* entity)
    {
        // The mover carries one added reference for the caller to release. The representation and
        // its interpolator are attached through the reflected properties rather than assigned to
        // the members directly.
        auto* mover = new cFakeCameraMover;
        mover->AddRef();
        auto* representation = new cFakeCameraRepresentation;
        representation->CamPos = {1.0f, 2.0f, 3.0f};
        representation->FOV = 0.9f;
        PropertyOf(*representation, "Interpolators")->InsertObjectAt(representation, -1, new cFakeCameraInterpolator);
        PropertyOf(*mover, "CamRepTarget")->SetObject(mover, 0, representation);
        PropertyOf(*mover, "Entity")->SetObject(mover, 0, entity);
        return mover;
    }
};

TEST_F(CameraRepresentationTest, MoverOwnsItsRepresentationAndFollowsItsEntityWeakly)
{
    auto* entity = new cObject;
    cFakeCameraMover* mover = MakeMover(entity);
    ASSERT_NE(mover->Representation(), nullptr);
    EXPECT_EQ(mover->Representation()->RefCount(), -1) << "member-owned";
    EXPECT_EQ(mover->Representation()->Ready, 0) << "a new representation is not ready";
    EXPECT_EQ(mover->FollowedEntity(), entity);
    // Destroying the entity clears the mover's weak reference, so FollowedEntity returns null
    // afterwards rather than the destroyed object.
    entity->Destroy();
    EXPECT_EQ(mover->FollowedEntity(), nullptr) << "a weak reference";
    // The mover's destructor destroys the representation it owns, so only the mover is released
    // here.
    mover->Release();
}

TEST_F(CameraRepresentationTest, MoverWithItsRepresentationRoundTripsThroughBothFileForms)
{
    // A null entity leaves the weak reference empty, so the round trip covers only the owned
    // representation and its interpolator.
    cFakeCameraMover* mover = MakeMover(nullptr);
    ExpectRoundTrip(mover);
    cObject* copy = SaveAndLoad(mover, 0);
    ASSERT_NE(copy, nullptr);
    // The copy carries its own representation, restored with the saved position, field of view and
    // interpolator count.
    const cCameraRepresentation* loaded = static_cast<cCameraMover*>(copy)->Representation();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->CamPos.y, 2.0f);
    EXPECT_EQ(loaded->FOV, 0.9f);
    EXPECT_EQ(loaded->Interpolators.Count(), 1);
    copy->Release();
    mover->Release();
}

}  // namespace
