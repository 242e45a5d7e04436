#pragma once
// PathCamera: a race camera that flies along pairs of splines, one pair per stretch: the eye
// follows the stretch's position spline and looks at the point of its target spline. Each stretch
// takes the total duration over the number of stretches; past the last one the camera starts
// again at the first. A frozen camera writes nothing until the race flow unfreezes it.

#include "game/race/camera_controller.h"
#include "game/ui/spline_follower.h"

#include <cstdint>
#include <memory>
#include <vector>

class PathCamera : public CameraController {
public:
    using Splines = std::vector<std::shared_ptr<const Spline>>;

    static constexpr float kFov = 55.0f;
    static constexpr float kFocusDistance = 50.0f;

    // Both followers start on stretch 0. The set-up never gives a camera without a spline pair;
    // one without any writes nothing.
    PathCamera(float totalDuration, bool frozen, Splines positionSplines, Splines targetSplines);

    void Update(CameraState& out) override;
    std::unique_ptr<CameraController> Clone() const override { return std::make_unique<PathCamera>(*this); }
    // Plays the camera from the start of its current stretch: the followers and the time reset and
    // frozen is cleared.
    void Unfreeze();
    // Plays the camera from the start of its first stretch, as Unfreeze does from the current one.
    void Restart();

    bool Frozen() const { return m_frozen; }
    int32_t Count() const { return m_count; }
    int32_t Index() const { return m_index; }
    float StretchTime() const { return m_stretchTime; }
    float Time() const { return m_time; }

    // One frame of dt seconds.
    void Advance(float dt, CameraState& out);

private:
    void AimAt(int32_t index);

    float m_fov = kFov;
    Splines m_positionSplines;
    Splines m_targetSplines;
    int32_t m_count;
    float m_stretchTime;
    float m_time = 0.0f;
    int32_t m_index = 0;
    SplineFollower m_targetFollower;
    SplineFollower m_positionFollower;
    bool m_frozen;
};
