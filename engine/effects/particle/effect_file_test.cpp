// Effect files: the effect resource reads a template in the text form and in both binary forms,
// refuses a foreign root, names and initialises what it reads, replaces it on a second load
// (stopping its effects first) and tells emitters whose sub-effects lead back to them.

#include "engine/effects/effect_resource.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/effects/camera_dirt.h"
#include "engine/effects/camera_shake.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/particle/slow_particle.h"
#include "engine/effects/particle/slow_particle_base.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

// Each test gets its own resource and global object manager. The sub-effect tests refer to
// resources through GetGlobalID.
class EffectFile : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        resource.MarkMemberOwned();
        // The name is set before any load because a loaded template takes the resource's name,
        // lowercased: "Game/Effects/Spark.fxb" becomes "game/effects/spark.fxb".
        resource.SetName(cString("Game/Effects/Spark.fxb"));
    }

    cGlobalObjectManager globals;
    cEffectResource resource;
};

// Load runs only if the stream opens. The text form needs no flag beyond reading without a header.
bool LoadText(cEffectResource& target, const std::string& text)
{
    cFixMemoryStream stream(text.data(), text.size());
    return stream.Open(StreamRead | StreamNoHeader) && target.Load(stream);
}

// `mode` adds StreamCompactObjects for the form without a class table. Pass 0 for the form with
// one.
bool LoadBinary(cEffectResource& target, const std::vector<uint8_t>& bytes, uint32_t mode)
{
    cFixMemoryStream stream(bytes.data(), bytes.size());
    return stream.Open(StreamRead | StreamNoHeader | StreamBinaryObjects | mode) && target.Load(stream);
}

// The template saved in the binary form; with `withoutClassTable` the form without a class table.
std::vector<uint8_t> Saved(const cEffectBase& effect, bool withoutClassTable)
{
    // Any failure to open or save returns an empty vector, which callers assert against.
    cMemoryStream stream;
    // StreamCompactObjects is set only for the form without a class table, matching the flag
    // LoadBinary is given when reading it back.
    const uint32_t mode = StreamWrite | StreamNoHeader | StreamBinaryObjects | (withoutClassTable ? uint32_t{StreamCompactObjects} : 0u);
    if (!stream.Open(mode)) {
        return {};
    }
    cObjectSaver saver;
    if (!(withoutClassTable ? saver.SaveBinaryWithoutClassTable(&effect, stream) : saver.SaveBinary(&effect, stream))) {
        return {};
    }
    // The bytes are read only after the stream is closed.
    stream.Close();
    const cByteArray& bytes = stream.GetBytes();
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

// One sprite emitter, written by hand from the class and property names: all 20 particles at
// start from a point, fading over 0.5 s, falling with gravity 1. A part's Type comes with it.
const char* const kSpriteEffect = R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc>
    <properties>
      <Float v="1"/><Int v="2"/><Enum v="3"/><Bool v="4"/><MObj v="5"/><MPtrArray v="6"/><MPtr v="7"/>
      <String v="8"/>
    </properties>
    <classes>
      <cEffectBase v="100"><ItemsWrapper v="5"/><Radius v="1"/><Importance v="2"/></cEffectBase>
      <cEffectBaseItemsWrapper v="101"><Items v="6"/></cEffectBaseItemsWrapper>
      <cSlowParticleBase v="102">
        <Name v="8"/><Enabled v="4"/><ParticleDisplayType v="3"/><EmitTimerType v="3"/><EmitTimer v="7"/>
        <ParticleLifeTimeType v="3"/><ParticleLifeTime v="7"/><EmitShapeType v="3"/><EmitShape v="7"/>
        <ParticlePos v="7"/>
      </cSlowParticleBase>
      <cAllAtStartEmitTimer v="103"><Type v="3"/><ParticleCount v="2"/></cAllAtStartEmitTimer>
      <cFadingParticleLifeTime v="104"><Type v="3"/><LifeTime v="1"/></cFadingParticleLifeTime>
      <cSimpleParticlePos v="105"><Type v="3"/><GravitySensitivity v="1"/></cSimpleParticlePos>
      <cPointEmitShape v="106"><Type v="3"/></cPointEmitShape>
    </classes>
  </desc>
  <cEffectBase>
    <ItemsWrapper>
      <cEffectBaseItemsWrapper>
        <Items v="1">
          <cSlowParticleBase>
            <Name v="Sparks"/>
            <Enabled v="1"/>
            <ParticleDisplayType v="0"/>
            <EmitTimerType v="0"/>
            <EmitTimer><cAllAtStartEmitTimer><Type v="0"/><ParticleCount v="20"/></cAllAtStartEmitTimer></EmitTimer>
            <ParticleLifeTimeType v="1"/>
            <ParticleLifeTime>
              <cFadingParticleLifeTime><Type v="1"/><LifeTime v="0.5"/></cFadingParticleLifeTime>
            </ParticleLifeTime>
            <EmitShapeType v="7"/>
            <EmitShape><cPointEmitShape><Type v="7"/></cPointEmitShape></EmitShape>
            <ParticlePos><cSimpleParticlePos><Type v="0"/><GravitySensitivity v="1"/></cSimpleParticlePos></ParticlePos>
          </cSlowParticleBase>
        </Items>
      </cEffectBaseItemsWrapper>
    </ItemsWrapper>
    <Radius v="3"/>
    <Importance v="700"/>
  </cEffectBase>
</file>
)";

// Checks the text load end to end. The name is lowercased from the resource's, the plain values
// and each part's class and Type are as written, and the emitter is owned by the template's
// ItemsWrapper.
TEST_F(EffectFile, AHandWrittenTextFileLoadsNamedAndInitialised)
{
    ASSERT_TRUE(LoadText(resource, kSpriteEffect));
    cEffectBase* effect = resource.Template();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->HasFlags(kObjectInitialised));
    EXPECT_STREQ(effect->GetName().CStr(), "game/effects/spark.fxb");
    EXPECT_EQ(effect->Radius, 3.0f);
    EXPECT_EQ(effect->Importance, 700);
    ASSERT_EQ(effect->Items().Count(), 1);
    ASSERT_TRUE(effect->Items()[0]->IsA(cSlowParticleBase::Class()));
    const auto* emitter = static_cast<const cSlowParticleBase*>(effect->Items()[0]);
    EXPECT_STREQ(emitter->GetName().CStr(), "Sparks");
    EXPECT_EQ(emitter->ParticleDisplayType, kParticleDisplaySprite);
    EXPECT_TRUE(emitter->EmitTimer->IsA(cAllAtStartEmitTimer::Class()));
    EXPECT_EQ(emitter->EmitTimer->ParticleCount, 20);
    EXPECT_TRUE(emitter->ParticleLifeTime->IsA(cFadingParticleLifeTime::Class()));
    EXPECT_EQ(emitter->ParticleLifeTime->Type, kParticleLifeFading);
    EXPECT_EQ(emitter->ParticleLifeTime->LifeTime, 0.5f);
    EXPECT_EQ(emitter->EmitShape->Type, kEmitShapePoint);
    EXPECT_TRUE(emitter->EmitShape->IsA(cPointEmitShape::Class()));
    EXPECT_EQ(emitter->ParticlePos->GravitySensitivity, 1.0f);
    EXPECT_EQ(emitter->Owner.Get(), &effect->ItemsWrapper);

    // A rename does not stick: GetContent gives the template the resource's name again.
    effect->SetName(cString("renamed"));
    EXPECT_EQ(resource.GetContent(), effect);
    EXPECT_STREQ(effect->GetName().CStr(), "game/effects/spark.fxb") << "every GetContent names it again";
}

// The binary form with a class table, assembled from the layout: kinds Float 1 and Int 2, the
// class cEffectBase with Radius and Importance, then the root record {number 1, class 10,
// Radius 2.5, Importance 40}.
TEST_F(EffectFile, ABinaryFileAssembledByteByByteLoads)
{
    FixtureBytes file;
    // Property kinds come as name and 16-bit id pairs, closed by a zero U32.
    file.String8("Float").U16(1).String8("Int").U16(2).U32(0);
    // The class entry is the name, id 10, then each property's name with its kind id (Radius is
    // Float 1, Importance is Int 2). The first zero closes the property list and the second zero
    // closes the class list.
    file.String8("cEffectBase").U16(10).String8("Radius").U16(1).String8("Importance").U16(2).U32(0).U32(0);
    // The root record is the object number 1, class 10, then the values in table order, with
    // Radius written as the bits of the float 2.5.
    file.U32(1).U16(10).U32(std::bit_cast<uint32_t>(2.5f)).U32(40);
    ASSERT_TRUE(LoadBinary(resource, file.Bytes(), 0));
    ASSERT_NE(resource.Template(), nullptr);
    EXPECT_EQ(resource.Template()->Radius, 2.5f);
    EXPECT_EQ(resource.Template()->Importance, 40);
    EXPECT_EQ(resource.Template()->OptimizeType, kEffectLazy) << "what the file lacks keeps its default";

    FixtureBytes cut;
    // Dropping the last two bytes cuts the Importance value short, so the load fails and the fresh
    // resource is left without a template.
    cut.Raw(file.Data(), file.Size() - 2);
    cEffectResource other;
    other.MarkMemberOwned();
    EXPECT_FALSE(LoadBinary(other, cut.Bytes(), 0));
    EXPECT_EQ(other.Template(), nullptr);
}

TEST_F(EffectFile, AForeignRootIsRefusedAndTheHeldTemplateStays)
{
    // The root's class, cEffectItemBaseFadeWrapper, is not an effect template, so the load is
    // refused even though the file itself reads.
    const std::string foreign = R"(<file><desc><properties><Float v="1"/></properties>
      <classes><cEffectItemBaseFadeWrapper v="5"><AlphaCutThreshold v="1"/></cEffectItemBaseFadeWrapper></classes></desc>
      <cEffectItemBaseFadeWrapper><AlphaCutThreshold v="0.5"/></cEffectItemBaseFadeWrapper></file>)";
    EXPECT_FALSE(LoadText(resource, foreign));
    EXPECT_EQ(resource.GetContent(), nullptr);

    ASSERT_TRUE(LoadText(resource, kSpriteEffect));
    cWPtr held(resource.Template());
    EXPECT_FALSE(LoadText(resource, foreign));
    EXPECT_FALSE(LoadText(resource, "<file>"));
    EXPECT_EQ(resource.Template(), held.Get());
}

// A second load destroys the first template, and the effect playing it goes first. Unload likewise
// ends the effects of the current template and empties the resource.
TEST_F(EffectFile, LoadingTwiceReplacesTheTemplateAndStopsItsEffects)
{
    cEffectServer server;
    server.MarkMemberOwned();
    ASSERT_TRUE(LoadText(resource, kSpriteEffect));
    cWPtr first(resource.Template());
    cWPtr running(server.Play(resource.Template(), kMat4x3Identity, nullptr, cString()));
    ASSERT_NE(running.Get(), nullptr);

    ASSERT_TRUE(LoadText(resource, kSpriteEffect));
    EXPECT_EQ(first.Get(), nullptr) << "the first template is destroyed";
    EXPECT_EQ(running.Get(), nullptr) << "its effect went first";
    ASSERT_NE(resource.Template(), nullptr);

    running = server.Play(resource.Template(), kMat4x3Identity, nullptr, cString());
    ASSERT_NE(running.Get(), nullptr);
    resource.Unload();
    EXPECT_EQ(running.Get(), nullptr);
    EXPECT_EQ(resource.GetContent(), nullptr);
}

// A template with every item kind, its emitter with a part of a kind other than the first in
// every family.
cEffectBase* EveryKind()
{
    // The template comes with one reference taken here; the caller releases it.
    auto* effect = static_cast<cEffectBase*>(cClassRecord::CreateInstance(cEffectBase::Class(), 0));
    effect->AddRef();
    // HalfFPS is set so the round trip can check that the display part does not share its
    // geometry.
    effect->HalfFPS = true;
    auto* emitter = static_cast<cSlowParticleBase*>(cClassRecord::CreateInstance(cSlowParticleBase::Class(), 0));
    // Each Set*Type call switches its family away from the first kind; for the numbered families
    // that is 1.
    emitter->SetParticleDisplayType(kParticleDisplaySpan);
    emitter->SetEmitShapeType(kEmitShapeCircle);
    emitter->SetEmitTimerType(kEmitTimerTimePeriod);
    emitter->SetParticleLifeTimeType(kParticleLifeFading);
    emitter->SetParticleUVType(1);
    emitter->SetParticleSizeType(1);
    emitter->SetParticleColorType(1);
    emitter->SetParticlePosType(1);
    emitter->SetParticleRollType(1);
    emitter->SetParticleAxisType(1);
    emitter->SetEmitOrientationType(1);
    // TimePeriod is set after SetEmitTimerType, so it lands on the time-period timer that the
    // round trip checks.
    emitter->EmitTimer->TimePeriod = 0.25f;
    emitter->DisplayWrapper.SetAdditive(true);
    effect->ItemsWrapper.Items.PushBack(emitter);
    // One item of each remaining kind follows the emitter: camera shake, camera dirt and water
    // drop.
    for (const cClassRecord* kind : {cCameraShakeBase::Class(), cCameraDirtBase::Class(), cWaterDropBase::Class()}) {
        effect->ItemsWrapper.Items.PushBack(static_cast<cEffectItemBase*>(cClassRecord::CreateInstance(kind, 0)));
    }
    return effect;
}

// The resource, named, holding the template of every kind read back from the binary form.
bool LoadEveryKind(cEffectResource& target, const char* name)
{
    // The saved template is released once loaded; the resource holds its own template read back
    // from the bytes, and the load result is returned.
    target.MarkMemberOwned();
    target.SetName(cString(name));
    cEffectBase* saved = EveryKind();
    const bool loaded = LoadBinary(target, Saved(*saved, false), 0);
    saved->Release();
    return loaded;
}

TEST_F(EffectFile, EveryItemKindAndPartFamilyRoundTripsInBothBinaryForms)
{
    cEffectBase* saved = EveryKind();
    const auto* savedEmitter = static_cast<const cSlowParticleBase*>(saved->Items()[0]);
    // Both forms are loaded into the same resource. The second load replaces the first template,
    // so `loaded` is taken afresh on each pass.
    for (bool withoutClassTable : {false, true}) {
        const std::vector<uint8_t> bytes = Saved(*saved, withoutClassTable);
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(LoadBinary(resource, bytes, withoutClassTable ? uint32_t{StreamCompactObjects} : 0u)) << withoutClassTable;
        const cEffectBase* loaded = resource.Template();
        EXPECT_TRUE(loaded->HalfFPS);
        ASSERT_EQ(loaded->Items().Count(), saved->Items().Count());
        for (int32_t i = 0; i < saved->Items().Count(); ++i) {
            EXPECT_EQ(loaded->Items()[i]->GetClass(), saved->Items()[i]->GetClass()) << i;
        }
        const auto* emitter = static_cast<const cSlowParticleBase*>(loaded->Items()[0]);
        // The two arrays list the eleven part families in the same order, so each index pairs a
        // saved part with its loaded counterpart.
        const cEffectItemBaseComponent* savedParts[] = {
            savedEmitter->ParticleDisplay, savedEmitter->EmitShape,  savedEmitter->EmitTimer,
            savedEmitter->ParticleLifeTime, savedEmitter->ParticleUV, savedEmitter->ParticleSize,
            savedEmitter->ParticleColor,   savedEmitter->ParticlePos, savedEmitter->ParticleRoll,
            savedEmitter->ParticleAxis,    savedEmitter->EmitOrientation};
        const cEffectItemBaseComponent* loadedParts[] = {
            emitter->ParticleDisplay, emitter->EmitShape,  emitter->EmitTimer,   emitter->ParticleLifeTime,
            emitter->ParticleUV,      emitter->ParticleSize, emitter->ParticleColor, emitter->ParticlePos,
            emitter->ParticleRoll,    emitter->ParticleAxis, emitter->EmitOrientation};
        for (std::size_t part = 0; part < std::size(savedParts); ++part) {
            ASSERT_NE(loadedParts[part], nullptr) << part;
            EXPECT_EQ(loadedParts[part]->GetClass(), savedParts[part]->GetClass()) << part;
        }
        EXPECT_EQ(emitter->EmitTimer->TimePeriod, 0.25f);
        EXPECT_TRUE(emitter->DisplayWrapper.GetAdditive());
        EXPECT_FALSE(emitter->ParticleDisplay->Contracted) << "a half-rate effect never shares its geometry";
    }
    saved->Release();
}

// An emitter whose "Effect" display plays the effect of its own file.
TEST_F(EffectFile, AnEmitterWhoseSubEffectsLeadBackToItStartsNone)
{
    cEffectBase* saved = EveryKind();
    auto* emitter = static_cast<cSlowParticleBase*>(saved->ItemsWrapper.Items[0]);
    // The emitter is switched to an "Effect" display with an effect-once lifetime, and it points
    // at `resource` itself. Loading the saved template into that same resource makes the
    // sub-effect the template that holds the emitter.
    emitter->SetParticleDisplayType(kParticleDisplayEffect);
    emitter->SetParticleLifeTimeType(kParticleLifeEffectOnce);
    emitter->ParticleDisplay->Effect = cGlobalRef{&resource, resource.GetGlobalID()};
    ASSERT_TRUE(LoadBinary(resource, Saved(*saved, false), 0));
    const auto* loaded = static_cast<const cSlowParticleBase*>(resource.Template()->Items()[0]);
    EXPECT_EQ(loaded->ParticleDisplay->SubEffect(), resource.Template());
    EXPECT_TRUE(loaded->ParticleDisplay->SubEffectsCyclic);
    EXPECT_EQ(loaded->ParticleDisplay->PlayableSubEffect(), nullptr);
    // The cycle is detected, so no sub-effect is playable, and the duration still comes back as a
    // value of at least 0.
    EXPECT_GE(resource.Template()->GetDuration(false), 0.0f) << "the duration does not follow the cycle";

    // The second half points the emitter at another resource. Reloading `resource` then gives a
    // chain that does not return, and the playable sub-effect is that resource's template.
    cEffectResource plain;
    ASSERT_TRUE(LoadEveryKind(plain, "plain.fxb"));
    emitter->ParticleDisplay->Effect = cGlobalRef{&plain, plain.GetGlobalID()};
    ASSERT_TRUE(LoadBinary(resource, Saved(*saved, false), 0));
    const auto* outer = static_cast<const cSlowParticleBase*>(resource.Template()->Items()[0]);
    EXPECT_FALSE(outer->ParticleDisplay->SubEffectsCyclic) << "its sub-effect does not come back to it";
    EXPECT_EQ(outer->ParticleDisplay->PlayableSubEffect(), plain.Template());
    saved->Release();
}

// Running: each living particle of an "Effect" display holds a sub-effect, except where the
// chain leads back to the emitter.
TEST_F(EffectFile, ParticlesStartSubEffectsUnlessTheChainLeadsBack)
{
    cEffectServer server;
    server.MarkMemberOwned();
    cEffectResource plain;
    ASSERT_TRUE(LoadEveryKind(plain, "plain.fxb"));
    // Each pass builds a template whose emitter shows 3 particles as effects. The non-cyclic pass
    // points at `plain` and the cyclic pass at `resource`, which is the resource the template is
    // loaded into.
    for (bool cyclic : {false, true}) {
        auto* saved = static_cast<cEffectBase*>(cClassRecord::CreateInstance(cEffectBase::Class(), 0));
        saved->AddRef();
        saved->OptimizeType = kEffectNormal;
        auto* emitter = static_cast<cSlowParticleBase*>(cClassRecord::CreateInstance(cSlowParticleBase::Class(), 0));
        emitter->SetParticleDisplayType(kParticleDisplayEffect);
        emitter->EmitTimer->ParticleCount = 3;
        cEffectResource& sub = cyclic ? resource : plain;
        emitter->ParticleDisplay->Effect = cGlobalRef{&sub, sub.GetGlobalID()};
        saved->ItemsWrapper.Items.PushBack(emitter);
        // The second pass's load replaces the template from the first pass. The server was already
        // cleared at the end of that pass.
        ASSERT_TRUE(LoadBinary(resource, Saved(*saved, false), 0));
        saved->Release();

        cEffect* outer = server.Play(resource.Template(), kMat4x3Identity, nullptr, cString());
        ASSERT_NE(outer, nullptr);
        // One frame runs as Update, UpdateVisible, then FinishFrame, after which the emitter has 3
        // living particles.
        server.Update();
        server.UpdateVisible();
        server.FinishFrame();
        const auto* running = static_cast<const cSlowParticle*>(outer->Items()[0]);
        ASSERT_EQ(running->LivingCount(), 3);
        int32_t held = 0;
        for (int32_t slot = 0; slot < 3; ++slot) {
            held += running->Display.HoldsEffect(slot) ? 1 : 0;
        }
        // Without a cycle, each of the 3 slots holds a sub-effect and the server lists 3 pending
        // effects. With a cycle, neither holds any.
        EXPECT_EQ(held, cyclic ? 0 : 3) << cyclic;
        EXPECT_EQ(server.Pending().Count(), cyclic ? 0 : 3) << cyclic;
        // Clearing the server leaves the next pass starting with no effects.
        server.Clear();
    }
}

}  // namespace
