// An emitter template written to an object file and read back: the type properties make the
// parts through the set-type operations, and the parts come back with their own values.

#include "engine/effects/particle/slow_particle_base.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

#include <gtest/gtest.h>

namespace {

// Finalizes the class hierarchy once for the suite, before any template is created; if that fails,
// the suite's tests do not run.
class SlowParticleFile : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

// The template written in the binary form and read back; null when the load fails.
cSlowParticleBase* RoundTrip(const cSlowParticleBase& saved, cString& error)
{
    cMemoryStream stream;
    // Written without a header and with binary objects; the input at the read step opens with the
    // same flags.
    if (!stream.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects)) {
        return nullptr;
    }
    cObjectSaver saver;
    if (!saver.SaveBinary(&saved, stream)) {
        return nullptr;
    }
    // The stream is closed before its bytes are taken and wrapped in a fixed-memory stream for the
    // loader.
    stream.Close();
    const cByteArray& bytes = stream.GetBytes();
    cObjectLoader loader;
    cFixMemoryStream input(bytes.GetData(), bytes.GetLength());
    if (!input.Open(StreamRead | StreamNoHeader | StreamBinaryObjects)) {
        return nullptr;
    }
    cObject* root = loader.LoadFromStream(0, input, nullptr);
    // The loader's error text is passed back even on success, so a failed assertion can print it.
    error = loader.ErrorText();
    // A root of another class counts as a failed load, just as a null root does.
    return root != nullptr && root->IsA(cSlowParticleBase::Class()) ? static_cast<cSlowParticleBase*>(root) : nullptr;
}

// Each kind is set before its values are written, because setting a type makes a new part; the
// emit shape stays at its default to show that an untouched part loads too.
TEST_F(SlowParticleFile, PartsComeBackWithTheirKindsAndValues)
{
    auto* saved = static_cast<cSlowParticleBase*>(cClassRecord::CreateInstance(cSlowParticleBase::Class(), 0));
    saved->AddRef();
    saved->SetParticleDisplayType(kParticleDisplaySpanCentred);
    saved->SetEmitTimerType(kEmitTimerDensityCurve);
    // The density curve gains a third key here, so a count of 3 after loading shows that the two
    // default keys came back along with it.
    saved->EmitTimer->DensityCurve.PushBack(cSplineKeyFloat{2.0f, 3.0f, 0.0f});
    saved->EmitTimer->ParticleLimit = 12;
    saved->SetParticleLifeTimeType(kParticleLifeFading);
    saved->ParticleLifeTime->LifeTime = 3.5f;
    saved->SetEmitOrientationType(kEmitOrientationDown);
    Mat4x3SetColumn(saved->EmitOrientation->LocalMatrix, 3, float3{1.0f, 2.0f, 3.0f});
    saved->SetParticlePosType(kParticlePosFixed);
    saved->ParticlePos->Pos = {0.0f, 4.0f, 0.0f};

    cString error;
    cSlowParticleBase* loaded = RoundTrip(*saved, error);
    ASSERT_NE(loaded, nullptr) << error.CStr();
    loaded->AddRef();
    EXPECT_EQ(loaded->ParticleDisplayType, kParticleDisplaySpanCentred);
    EXPECT_TRUE(loaded->ParticleDisplay->IsA(cSpanParticleDisplay::Class()));
    EXPECT_EQ(loaded->DisplayWrapper.SpriteSpanHack, kDisplaySpanCentred);
    EXPECT_EQ(loaded->EmitTimerType, kEmitTimerDensityCurve);
    ASSERT_TRUE(loaded->EmitTimer->IsA(cDensityCurveEmitTimer::Class()));
    EXPECT_EQ(loaded->EmitTimer->DensityCurve.Count(), 3);
    EXPECT_EQ(loaded->EmitTimer->ParticleLimit, 12);
    EXPECT_TRUE(loaded->ParticleLifeTime->IsA(cFadingParticleLifeTime::Class()));
    EXPECT_EQ(loaded->ParticleLifeTime->LifeTime, 3.5f);
    EXPECT_TRUE(Mat4x3Equal(loaded->EmitOrientation->LocalMatrix, saved->EmitOrientation->LocalMatrix));
    EXPECT_EQ(loaded->ParticlePos->Type, kParticlePosFixed);
    EXPECT_EQ(loaded->ParticlePos->Pos.y, 4.0f);
    EXPECT_EQ(loaded->EmitShape->Type, kEmitShapeSpraySimple);
    EXPECT_TRUE(loaded->HasAllParts());
    loaded->Release();
    saved->Release();
}

}  // namespace
