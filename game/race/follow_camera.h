#pragma once
// FollowCamera: the race camera that follows a local player's car in one split-screen view. So
// far only its view index: the race cameras give it its behaviour.

#include <cstdint>

class FollowCamera {
public:
    explicit FollowCamera(int32_t viewIndex) : m_viewIndex(viewIndex) {}

    int32_t ViewIndex() const { return m_viewIndex; }

private:
    int32_t m_viewIndex;
};
