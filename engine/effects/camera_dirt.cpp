/*
 * Defines the camera-dirt and water-drop effect items and the reflection data for their settings.
 * Each item's Step turns elapsed frames into time, checks that the camera lies within Range of its
 * pivot and, once its random delay has passed, leaves a random count in NewCount. Update then adds
 * that count to the pending requests of the screen-space effect found at the item's Type position
 * in the effect server's list. Its pivot is recomputed from the effect matrix each time the matrix
 * changes.
 */
#include "engine/effects/camera_dirt.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/effects/camera_dirt_sse.h"
#include "engine/effects/effect_random.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/water_drop_sse.h"

#include <string>

BRISOLT_REGISTER_CLASS(ecCameraDirtTypes);
BRISOLT_REGISTER_CLASS(ecWaterDropTypes);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cScreenSpriteItemBase);
BRISOLT_REGISTER_CLASS(cCameraDirtBase);
BRISOLT_REGISTER_CLASS(cWaterDropBase);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cScreenSpriteItem);
BRISOLT_REGISTER_CLASS(cCameraDirt);
BRISOLT_REGISTER_CLASS(cWaterDrop);

namespace {

// One named value, then the eight dummies numbered from `firstDummy`.
void FillTypes(cAttributeEnumItem& item, int32_t value, const char16_t* name, int32_t firstDummy, const char16_t* dummy)
{
    // Camera dirt lists 2 "Brown patch" and then 3 to 10 as "Dirt Dummy 1" to "Dirt Dummy 8";
    // water drops list 1 and then 11 to 18. The appended unit is a single digit, which stays valid
    // only because n stops at 8.
    item.AddValue(value);
    item.AddName(cStringW(name));
    for (int32_t n = 1; n <= 8; ++n) {
        item.AddValue(firstDummy + n - 1);
        std::u16string text(dummy);
        text.push_back(static_cast<char16_t>(u'0' + n));
        item.AddName(cStringW(text.c_str()));
    }
}

// The sprite settings in declaration order, the count under its kind's name.
void DeclareSpriteItem(cPropertyDeclaration& declare, const char* typeEnumeration, const char* countName,
                       const char* rangeHelp, const char* pivotHelp)
{
    using C = cScreenSpriteItemBase;
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<cAttributeEnumItemByName>(typeEnumeration);
    declare.Add<cPropertyFloat>("Range", &C::Range).Range(0.01, 1000000);
    // Only water drops pass range help; camera dirt passes null and gets none.
    if (rangeHelp != nullptr) {
        declare.Help(rangeHelp);
    }
    // Both kinds store the same member under different property names.
    declare.Add<cPropertyInt2>(countName, &C::GeneratedCount).Range(0, 1000);
    declare.Add<cPropertyFloat2>("StartDelay", &C::StartDelay)
        .Help("Ellapsed time of the first generation (min, max)")
        .Range(0, 1000000);
    declare.Add<cPropertyFloat2>("GenerationDeltaTime", &C::GenerationDeltaTime)
        .Help("Ellapsed time of two generation (min, max)")
        .Range(0, 1000000);
    declare.Add<cPropertyFloat3>("LocalPos", &C::LocalPos).Help(pivotHelp);
}

// The screen-space effect of class T at the position, null when the list has none there.
template <typename T>
T* ScreenSpaceAt(int32_t position)
{
    const cEffectServer* server = cEffectServer::Instance();
    cScreenSpaceEffect* effect = server != nullptr ? server->ScreenSpaceEffect(position) : nullptr;
    // The class check comes before the cast, so an effect of another class at that position also
    // yields null, as does a missing server.
    return effect != nullptr && effect->IsA(T::Class()) ? static_cast<T*>(effect) : nullptr;
}

}  // namespace

void ecCameraDirtTypes::Fill(cObject*)
{
    FillTypes(*this, 2, u"Brown patch", 3, u"Dirt Dummy ");
}

void ecWaterDropTypes::Fill(cObject*)
{
    FillTypes(*this, 1, u"Water drops", 11, u"Drops Dummy ");
}

float cScreenSpriteItemBase::GetDuration(bool preview) const
{
    if (LifeTime > 0.0f) {
        return LifeTime;
    }
    // A LifeTime of 0 or less runs without end, and the duration then reported is 60 s in preview
    // and 86400 s otherwise.
    return preview ? 60.0f : 86400.0f;
}

void cCameraDirtBase::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    DeclareSpriteItem(declare, "ecCameraDirtTypes", "GeneratedCount", nullptr,
                      "Local position of camera dirt effect pivot relative to effect pivot");
    declare.Add<cPropertyFloat>("LifeTime", &cCameraDirtBase::LifeTime)
        .Help("Life time (sec) - 0 means infinite")
        .Range(0, 3600);
}

void cWaterDropBase::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    DeclareSpriteItem(declare, "ecWaterDropTypes", "GeneratedWaterDropCount", "Range of water drop effect",
                      "Local position of water drop effect pivot relative to effect pivot");
}

void cScreenSpriteItem::Init()
{
    cEffectItem::Init();
    Timer = 0.0f;
    FirstDone = false;
    UpdateWhenHidden = true;
    Elapsed = 0.0f;
}

void cScreenSpriteItem::Step(int32_t frames)
{
    const cScreenSpriteItemBase* base = Template();
    // Fixed 60 frames per second: 3 frames give 0.05 s.
    const float dt = static_cast<float>(frames) * (1.0f / 60.0f);
    // Cleared first so that every early return leaves no request for Update.
    NewCount = 0;
    if (base->LifeTime > 0.0f) {
        Elapsed += dt;
        // Past its LifeTime the item finishes and makes no more requests.
        if (Elapsed >= base->LifeTime) {
            Finished = true;
            return;
        }
    }
    const cEffect* effect = Effect();
    // With no valid camera the timer does not advance.
    if (effect == nullptr || !effect->CameraValid) {
        return;
    }
    Timer += dt;
    // Compares squared lengths: with Range 100 the camera must be closer than 10000 in squared
    // distance. Leaving range, or a NaN distance, resets the state, so coming back waits out a new
    // start delay.
    if (!(base->Range * base->Range > LengthSq(Pivot - effect->CameraPosition))) {
        FirstDone = false;
        Timer = 0.0f;
        return;
    }
    if (!FirstDone) {
        // The threshold is drawn again on every step that reaches it, not once for each wait.
        if (Timer < RandomBetween(base->StartDelay.x, base->StartDelay.y)) {
            return;
        }
        FirstDone = true;
    } else if (Timer < RandomBetween(base->GenerationDeltaTime.x, base->GenerationDeltaTime.y)) {
        return;
    }
    Timer = 0.0f;
    NewCount = RandomCount(base->GeneratedCount.x, base->GeneratedCount.y);
}

bool cScreenSpriteItem::IsLooping() const
{
    return Template()->LifeTime <= 0.0f;
}

void cScreenSpriteItem::OnMatrixChanged()
{
    if (const cEffect* effect = Effect()) {
        // The pivot is LocalPos carried through the effect matrix.
        Pivot = Mat4x3TransformPoint(effect->Matrix, Template()->LocalPos);
    }
}

void cCameraDirt::Update()
{
    if (cCameraDirtSSE* dirt = ScreenSpaceAt<cCameraDirtSSE>(Template()->Type)) {
        // Adds the count left by the last Step; when no matching effect exists at Type, the count
        // is lost.
        dirt->PendingCount() += NewCount;
    }
}

void cWaterDrop::Update()
{
    if (cWaterDropSSE* drops = ScreenSpaceAt<cWaterDropSSE>(Template()->Type)) {
        drops->PendingCount() += NewCount;
    }
}
