#pragma once
// Physics platform stand-in: the basic types the SDK's interfaces exchange. Vectors are three
// floats; rotations are 3x3 matrices in rows; a pose is a rotation and a translation.

#include <cmath>
#include <cstddef>
#include <cstdint>

using NxU8 = uint8_t;
using NxU16 = uint16_t;
using NxU32 = uint32_t;
using NxI32 = int32_t;
using NxReal = float;
using NxF32 = float;
using NxF64 = double;
using NxCollisionGroup = NxU16;   // 0..31
using NxActorGroup = NxU16;
using NxDominanceGroup = NxU16;   // 0..31
using NxMaterialIndex = NxU16;

struct NxVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr NxVec3() = default;
    constexpr NxVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    NxVec3 operator+(const NxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    NxVec3 operator-(const NxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    NxVec3 operator-() const { return {-x, -y, -z}; }
    NxVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    NxVec3& operator+=(const NxVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    bool operator==(const NxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    float dot(const NxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    NxVec3 cross(const NxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float magnitude() const { return std::sqrt(dot(*this)); }
    float magnitudeSquared() const { return dot(*this); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// Rows of a rotation (or any 3x3 matrix).
struct NxMat33 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static NxMat33 identity() { return {}; }
    static NxMat33 zero();
    static NxMat33 diagonal(const NxVec3& d);
    // Set to a rotation of `angle` radians about the X, Y or Z axis (right-handed).
    void rotX(float angle);
    void rotY(float angle);
    void rotZ(float angle);
    void setRowMajor(const float rows[9]);
    void getRowMajor(float rows[9]) const;
    NxVec3 getRow(int row) const { return {m[row][0], m[row][1], m[row][2]}; }
    NxVec3 getColumn(int column) const { return {m[0][column], m[1][column], m[2][column]}; }
    NxVec3 operator*(const NxVec3& v) const { return {getRow(0).dot(v), getRow(1).dot(v), getRow(2).dot(v)}; }
    NxMat33 operator*(const NxMat33& o) const;
    NxMat33 transposed() const;
    bool isFinite() const;
    bool operator==(const NxMat33& o) const;
};

// A rigid transform: rotation M then translation t (global = M * local + t).
struct NxMat34 {
    NxMat33 M;
    NxVec3 t;

    NxVec3 operator*(const NxVec3& v) const { return M * v + t; }
    NxMat34 operator*(const NxMat34& o) const { return {M * o.M, M * o.t + t}; }
    // Inverse of a rigid transform.
    NxMat34 inverseRT() const;
    bool isFinite() const { return M.isFinite() && t.isFinite(); }
    bool operator==(const NxMat34& o) const { return M == o.M && t == o.t; }
};

// 128-bit groups mask of a shape, compared by the scene's filter ops.
struct NxGroupsMask {
    NxU32 bits0 = 0, bits1 = 0, bits2 = 0, bits3 = 0;
    bool operator==(const NxGroupsMask& o) const
    {
        return bits0 == o.bits0 && bits1 == o.bits1 && bits2 == o.bits2 && bits3 == o.bits3;
    }
};

// The application's heap for the SDK. The stand-in's own objects live on the C++ heap; the
// allocator is kept and handed back by the SDK.
class NxUserAllocator {
public:
    virtual ~NxUserAllocator() = default;
    virtual void* mallocDEBUG(size_t size, const char* fileName, int line) = 0;
    virtual void* malloc(size_t size) = 0;
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
};

enum NxErrorCode {
    NXE_NO_ERROR = 0,
    NXE_INVALID_PARAMETER = 1,
    NXE_INVALID_OPERATION = 2,
    NXE_OUT_OF_MEMORY = 3,
    NXE_INTERNAL_ERROR = 4,
};

enum NxAssertResponse { NX_AR_CONTINUE = 0, NX_AR_IGNORE = 1, NX_AR_BREAKPOINT = 2 };

// Where the SDK reports errors and prints.
class NxUserOutputStream {
public:
    virtual ~NxUserOutputStream() = default;
    virtual void reportError(NxErrorCode code, const char* message, const char* file, int line) = 0;
    virtual NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};
