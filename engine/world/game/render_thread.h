#pragma once
// cRenderThread: the loading-screen render thread. While a level loads on the main thread it
// stands in for the main thread's render ownership; it does no work of its own and runs until
// asked to stop or until the render command queue or the window manager goes. Its result word
// is 2. Its class asks for ideal processor 3 (ignored where that processor does not exist).

#include "engine/core/app/thread.h"

#include <cstdint>

class cRenderThread : public cThread {
    BRISOLT_CLASS(cRenderThread, cThread);

public:
    static constexpr int32_t kResult = 2;

    static void DeclareProperties(cClassRecord& record);

    void Run() override;

    int32_t Result() const { return m_result; }

private:
    int32_t m_result = kResult;
};
