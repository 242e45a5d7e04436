/*
 * Plays the menu and race-event sounds by index through a table of member pointers, and declares
 * the twelve persisted sounds as owned member-object properties; the Spare slot is in the table
 * but has no property.
 */
#include "game/app/ui_sounds.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_object.h"

BRISOLT_REGISTER_CLASS(cUISounds);

namespace {

// The position of Spare in kByIndex; Play refuses it.
constexpr int32_t kSpareIndex = 10;

// Entry i must be the member for play index i of the enum, so that, for example, Sound(8) is
// BeepGoTimeTrial.
constexpr cGLSoundSingle cUISounds::* kByIndex[cUISounds::kSoundCount] = {
    &cUISounds::Accept,     &cUISounds::Decline,         &cUISounds::Cursor,        &cUISounds::Beep,
    &cUISounds::BeepGo,     &cUISounds::Elimination,     &cUISounds::EliminationStart,
    &cUISounds::PlayerRepaired, &cUISounds::BeepGoTimeTrial, &cUISounds::Back,       &cUISounds::Spare,
    &cUISounds::SfxTest,    &cUISounds::MusicTest,
};

}  // namespace

void cUISounds::DeclareProperties(cClassRecord& record)
{
    using C = cUISounds;
    // Properties are declared in this order, not play-index order: Back comes third here but has
    // index 9.
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMObj>("Accept", &C::Accept).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("Decline", &C::Decline).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("Back", &C::Back).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("Cursor", &C::Cursor).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("Beep", &C::Beep).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("BeepGo", &C::BeepGo).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("BeepGoTimeTrial", &C::BeepGoTimeTrial).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("Elimination", &C::Elimination).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("EliminationStart", &C::EliminationStart).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("PlayerRepaired", &C::PlayerRepaired).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("SfxTest", &C::SfxTest).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("MusicTest", &C::MusicTest).Flag(kPropAttrMemberObject);
}

cUISounds::cUISounds()
{
    // Marks every table entry, Spare included, as owned by this object.
    for (cGLSoundSingle cUISounds::* sound : kByIndex)
        (this->*sound).MarkMemberOwned();
}

cGLSoundSingle& cUISounds::Sound(int32_t index)
{
    // Has no range check; Play filters the index before calling it.
    return this->*kByIndex[index];
}

void cUISounds::Play(int32_t index)
{
    if (index < 0 || index >= kSoundCount || index == kSpareIndex)
        return;
    // Cursor is skipped, not delayed, while either test sound plays.
    if (index == kCursor && (SfxTest.IsPlaying() || MusicTest.IsPlaying()))
        return;
    Sound(index).Play();
}
