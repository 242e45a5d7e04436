#pragma once
// Test fixture of the Direct3D 9 stand-in: a fresh host (faults, journal, errors), a strict
// Direct3D object and a device, and a check that every object is gone at the end.

#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_strict.h"

#include <gtest/gtest.h>

class D3D9DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9_host::ResetHost();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION | D3D_SDK_DEBUG_BIT);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 320;
        parameters.BackBufferHeight = 200;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &parameters,
                                      &m_device),
                  S_OK);
        d3d9_host::ClearJournal();
    }

    void TearDown() override {
        if (m_device != nullptr) {
            m_device->Release();
        }
        m_d3d->Release();
        for (int kind = 0; kind < int(eD3D9Kind::Count); ++kind) {
            EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind(kind)), 0) << "objects of kind " << kind << " still live";
        }
        d3d9_host::ResetHost();
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};
