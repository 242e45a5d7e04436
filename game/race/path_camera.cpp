/*
 * Plays one spline pair per stretch, giving each stretch an equal share of the total duration. The
 * constructor aims both followers at stretch 0. Each Update advances both followers by the frame
 * time and writes the eye and the look-at point. When the position follower reports that it has
 * reached an end, the camera moves to the neighbouring stretch. Unfreeze and Restart aim the
 * followers again and zero the stretch time.
 */
#include "game/race/path_camera.h"

#include <utility>

PathCamera::PathCamera(float totalDuration, bool frozen, Splines positionSplines, Splines targetSplines)
    : m_positionSplines(std::move(positionSplines)),
      m_targetSplines(std::move(targetSplines)),
      m_count(static_cast<int32_t>(m_positionSplines.size())),
      m_stretchTime(m_count > 0 ? totalDuration / static_cast<float>(m_count) : 0.0f),
      m_frozen(frozen)
{
    AimAt(0);
}

void PathCamera::Update(CameraState& out)
{
    Advance(FrameTime(), out);
}

void PathCamera::Unfreeze()
{
    AimAt(m_index);
    m_time = 0.0f;
    m_frozen = false;
}

void PathCamera::Restart()
{
    m_index = 0;
    Unfreeze();
}

void PathCamera::Advance(float dt, CameraState& out)
{
    // The check on the size of the target splines stops m_targetSplines[index] in AimAt from
    // reading past the end.
    if (m_frozen || m_count == 0 || std::cmp_less(m_targetSplines.size(), m_count))
        return;
    m_time += dt;
    const SplineFollower::Status status = m_positionFollower.Advance(dt);
    out.eye = m_positionFollower.Point();
    m_targetFollower.Advance(dt);
    LookAtCar(out, &m_targetFollower.Point());
    out.empty = 0;
    out.subject = {};
    out.focusDistance = kFocusDistance;
    out.fov = m_fov;

    int32_t index = m_index;
    // Leaving a stretch at its start steps back and leaving it at its end steps forward, with
    // wrap-around: with 4 stretches, the start of 0 goes to 3 and the end of 3 goes to 0.
    if (status == SplineFollower::kAtStart)
        index = index == 0 ? m_count - 1 : index - 1;
    else if (status == SplineFollower::kAtEnd)
        index = index == m_count - 1 ? 0 : index + 1;
    if (index != m_index) {
        m_time = 0.0f;
        AimAt(index);
    }
}

void PathCamera::AimAt(int32_t index)
{
    m_index = index;
    // The index is stored even when it is out of range, but the followers are then left on their
    // old splines.
    if (index >= m_count || std::cmp_less_equal(m_targetSplines.size(), index))
        return;
    m_targetFollower.Retarget(m_targetSplines[index], m_stretchTime);
    m_targetFollower.ResetTime();
    m_positionFollower.Retarget(m_positionSplines[index], m_stretchTime);
    m_positionFollower.ResetTime();
}
