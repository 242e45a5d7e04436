/*
 * Declares the movie camera manager's speed properties and class flag, and manages the input
 * wrapper the manager owns. Init and the destructor both go through ReleaseInputWrapper, so at
 * most one wrapper is held.
 */
#include "engine/world/movie_camera/movie_camera_manager.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/platform/input/input_wrapper.h"

BRISOLT_REGISTER_CLASS(cMovieCameraManager);

namespace {

// Class flag attribute of the movie camera manager; read by the editing tools only.
constexpr int32_t kClassAttrMovieCameraFlag = 4;

}  // namespace

void cMovieCameraManager::DeclareProperties(cClassRecord& record)
{
    using C = cMovieCameraManager;
    record.Attributes().Set(kClassAttrMovieCameraFlag);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("WorldMoveSpeed", &C::WorldMoveSpeed);
    declare.Add<cPropertyFloat>("WorldTurnSpeed", &C::WorldTurnSpeed);
    declare.Add<cPropertyFloat>("TargetMoveSpeed", &C::TargetMoveSpeed);
    declare.Add<cPropertyFloat>("TargetTurnSpeed", &C::TargetTurnSpeed);
    declare.Add<cPropertyFloat>("FOVChangeSpeed", &C::FOVChangeSpeed);
}

cMovieCameraManager::~cMovieCameraManager()
{
    // Destroys the member-owned wrapper; nothing else frees it.
    ReleaseInputWrapper();
}

void cMovieCameraManager::Init()
{
    cStubContent::Init();
    // The wrapper is made in the manager's own pool.
    cObject* wrapper = cClassRecord::CreateInstance(cInputWrapper::Class(), PoolIndex());
    // The old wrapper is released after the new one is made, and also when making fails, so after
    // a failed Init the manager holds none.
    ReleaseInputWrapper();
    if (wrapper == nullptr) {
        return;
    }
    m_inputWrapper = static_cast<cInputWrapper*>(wrapper);
    // Marked member-owned so its lifetime follows the manager, and ReleaseInputWrapper ends it
    // with Destroy.
    m_inputWrapper->MarkMemberOwned();
    m_inputWrapper->Init();
}

void cMovieCameraManager::ReleaseInputWrapper()
{
    if (m_inputWrapper != nullptr) {
        m_inputWrapper->Destroy();
        m_inputWrapper = nullptr;
    }
}
