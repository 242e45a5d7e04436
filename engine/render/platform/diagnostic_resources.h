#pragma once
// cRIDiagnosticResources: what the platform binds in place of missing data. The error textures
// "ErrorTexture2D", "ErrorTextureCube" and "ErrorTexture3D" (1 x 1, registered as named
// textures) go where a texture is missing or not loaded yet, with the pulsing global colour
// "ErrorColor"; the mip-visualisation textures "MipMapTexture2D", one per size, whose five mip
// levels are solid red, magenta, orange, yellow and green, go in place of diffuse textures while
// the mip view is on. Made with the device, released with it; visualization thread only.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"

#include <cstdint>

class cRIPlatformWDX9;
class cRITexture;

class cRIDiagnosticResources : public cObject {
    BRISOLT_CLASS(cRIDiagnosticResources, cObject);

public:
    static constexpr int32_t kMipLevels = 5;

    // Creates the error textures on the platform (one the platform refuses stays null) and
    // writes "ErrorColor"; becomes the current resources.
    explicit cRIDiagnosticResources(cRIPlatformWDX9& platform);
    ~cRIDiagnosticResources() override;

    // The resources made with the current platform's device, null without.
    static cRIDiagnosticResources* Current();
    // The resources made with that platform's device, null without.
    static cRIDiagnosticResources* Of(const cRIPlatformWDX9& platform);

    // "ErrorColor" from the engine time: each channel ((int)(sin(t k) 127 + 128) >> 1) & 0x7F over
    // 255 with k 0.004 (red), 0.007 (green) and 0.005 (blue), alpha 1; so never above 127/255.
    static void UpdateErrorColor();
    static void WriteErrorColor(double milliseconds);

    // The mip-visualisation texture of that size, made at the first request; null for a width
    // or height of 15 or less, or when the platform refuses it.
    cRITexture* GetMipMapTexture(int32_t width, int32_t height);

    cRITexture* ErrorTexture2D() const { return m_error2D; }
    cRITexture* ErrorTextureCube() const { return m_errorCube; }
    cRITexture* ErrorTexture3D() const { return m_error3D; }

    // Drops the error textures and the mip cache (with the device).
    void ReleaseTextures();

private:
    struct cMipEntry {
        int32_t width;
        int32_t height;
        cRITexture* texture;   // counted
    };

    cRITexture* CreateMipMapTexture(int32_t width, int32_t height);

    cRIPlatformWDX9& m_platform;
    cRITexture* m_error2D = nullptr;
    cRITexture* m_error3D = nullptr;
    cRITexture* m_errorCube = nullptr;
    cArray<cMipEntry> m_mipTextures;
};
