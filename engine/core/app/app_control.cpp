/*
 * Sets the application mode at start-up and on request, and announces each change. The constructor
 * records whether a class named "cEditorSystem" is registered and makes this object the instance.
 * Init chooses a mode only while none is set. SetMode refuses editor mode without an editor, and
 * otherwise stores the mode and sends the new and old modes through the message server.
 */
#include "engine/core/app/app_control.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/variant_stack.h"

BRISOLT_REGISTER_CLASS(cAppControl);

void cAppControl::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}

cAppControl::cAppControl()
{
    if (cClassRegistry::Global().FindClass("cEditorSystem") != nullptr) {
        SetFlags(kAppControlEditorPresent);
    }
    s_instance = this;
}

cAppControl::~cAppControl()
{
    // Clears the instance only while it still points here, so destroying an older object after a
    // newer one was built leaves the newer one registered.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void cAppControl::Init()
{
    cStubContent::Init();
    // A mode set before Init, for example by SetMode, is kept.
    if (Mode != kAppModeNotSet) {
        return;
    }
    const cLocalSettings* settings = cLocalSettings::Instance();
    bool editor = IsEditorPresent() && settings != nullptr && settings->StartInEditorMode;
    Mode = editor ? kAppModeEditor : kAppModeGame;
}

bool cAppControl::SetMode(int32_t mode)
{
    if (mode == Mode) {
        return true;
    }
    if (mode == kAppModeEditor && !IsEditorPresent()) {
        return false;
    }
    int32_t oldMode = Mode;
    Mode = mode;
    if (cMessageServer* messages = cMessageServer::Instance()) {
        cVariantStack modes;
        // The new mode is pushed first, so receivers read it at index 0 and the old mode at index
        // 1.
        modes.Push(ValueType(eValueType::Int), &mode);
        modes.Push(ValueType(eValueType::Int), &oldMode);
        messages->Send(&modes, this, {Class()->Index(), 0});
    }
    return true;
}
