#pragma once
// Physics platform stand-in: the recording mode. When on, every call that builds or changes
// something (SDK, scenes, actors, shapes, materials, force fields, steps) is logged as one
// text line: the call's name, the object's serial and the arguments, descriptors written out
// field by field; floats with nine digits so they read back exactly.
//
// Environment, read when the SDK is created:
//   ZARNITH_HOST_PHYSX_RECORD=path   append the lines to this file (recording is also on)

#include "host/physx/nx_foundation.h"

#include <cstdio>
#include <string>
#include <vector>

struct NxActorDesc;
struct NxBodyDesc;
struct NxShapeDesc;
struct NxMaterialDesc;
struct NxSceneDesc;
struct NxForceFieldDesc;
struct NxForceFieldLinearKernelDesc;
struct NxTireFunctionDesc;

class NxRecorder {
public:
    NxRecorder() = default;
    ~NxRecorder();
    NxRecorder(const NxRecorder&) = delete;
    NxRecorder& operator=(const NxRecorder&) = delete;

    // Starts keeping lines in memory (and writing them to the file when one is named).
    bool start(const char* path = nullptr);
    void stop();
    bool isRecording() const { return m_recording; }
    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

    template <class... Args>
    void record(const char* call, const Args&... args)
    {
        if (!m_recording) {
            return;
        }
        std::string line = call;
        (append(line, args), ...);
        emit(line);
    }

private:
    static void append(std::string& line, int value);
    static void append(std::string& line, NxU32 value);
    static void append(std::string& line, bool value);
    static void append(std::string& line, float value);
    static void append(std::string& line, const char* text);
    static void append(std::string& line, const NxVec3& value);
    static void append(std::string& line, const NxMat33& value);
    static void append(std::string& line, const NxMat34& value);
    static void append(std::string& line, const NxGroupsMask& value);
    static void append(std::string& line, const NxSceneDesc& desc);
    static void append(std::string& line, const NxActorDesc& desc);
    static void append(std::string& line, const NxBodyDesc& desc);
    static void append(std::string& line, const NxShapeDesc& desc);
    static void append(std::string& line, const NxMaterialDesc& desc);
    static void append(std::string& line, const NxForceFieldDesc& desc);
    static void append(std::string& line, const NxForceFieldLinearKernelDesc& desc);
    static void append(std::string& line, const NxTireFunctionDesc& desc);
    void emit(const std::string& line);

    bool m_recording = false;
    std::FILE* m_file = nullptr;
    std::vector<std::string> m_lines;
};
