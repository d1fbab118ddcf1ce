// Windows only: a stand-in for DXGI when the system cannot create a DXGI factory (no display
// driver, a locked-down session, Wine without a display).
//
// JUCE 7.0.5 creates a DXGI factory as soon as the first window of the process opens (every window
// registers for vertical-blank callbacks, and JUCE's dispatcher enumerates the DXGI outputs in its
// constructor) and does not check the result, so a failure would crash the host the moment the
// editor, a menu or a tooltip opens. JUCE also repaints windows only on those vertical-blank
// callbacks. This definition takes the place of the import from dxgi.dll for the code linked into
// the plug-in: it forwards to the system and, only when that fails or the system's outputs cannot
// wait for a vertical blank, hands out a factory with one adapter whose outputs are the desktop's
// monitors, each with a vertical blank about every 16 ms.
// Windows and vertical-blank attachments then behave as they do with a display driver.

#ifdef _WIN32

#include <windows.h>
#include <dxgi.h>

#include <atomic>
#include <vector>

namespace
{
    template <typename Interface>
    class StandIn : public Interface
    {
    public:
        virtual ~StandIn() = default;

        HRESULT STDMETHODCALLTYPE QueryInterface (REFIID iid, void** result) override
        {
            if (result == nullptr)
                return E_POINTER;

            if (iid == __uuidof (IUnknown) || iid == __uuidof (IDXGIObject) || iid == __uuidof (Interface))
            {
                AddRef();
                *result = static_cast<Interface*> (this);
                return S_OK;
            }

            *result = nullptr;
            return E_NOINTERFACE;
        }

        ULONG STDMETHODCALLTYPE AddRef() override    { return ++references; }

        ULONG STDMETHODCALLTYPE Release() override
        {
            const auto remaining = --references;

            if (remaining == 0)
                delete this;

            return remaining;
        }

        HRESULT STDMETHODCALLTYPE SetPrivateData (REFGUID, UINT, const void*) override         { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetPrivateDataInterface (REFGUID, const IUnknown*) override  { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE GetPrivateData (REFGUID, UINT*, void*) override              { return DXGI_ERROR_NOT_FOUND; }

        HRESULT STDMETHODCALLTYPE GetParent (REFIID, void** parent) override
        {
            if (parent != nullptr)
                *parent = nullptr;

            return E_NOINTERFACE;
        }

    private:
        std::atomic<ULONG> references { 1 };
    };

    //==============================================================================
    class MonitorOutput final : public StandIn<IDXGIOutput>
    {
    public:
        explicit MonitorOutput (HMONITOR m) : monitor (m) {}

        HRESULT STDMETHODCALLTYPE GetDesc (DXGI_OUTPUT_DESC* desc) override
        {
            if (desc == nullptr)
                return E_INVALIDARG;

            *desc = {};
            MONITORINFOEXW info {};
            info.cbSize = sizeof (info);

            if (GetMonitorInfoW (monitor, &info))
            {
                static_assert (sizeof (desc->DeviceName) == sizeof (info.szDevice));
                CopyMemory (desc->DeviceName, info.szDevice, sizeof (desc->DeviceName));
                desc->DesktopCoordinates = info.rcMonitor;
            }

            desc->AttachedToDesktop = TRUE;
            desc->Rotation = DXGI_MODE_ROTATION_IDENTITY;
            desc->Monitor = monitor;
            return S_OK;
        }

        HRESULT STDMETHODCALLTYPE WaitForVBlank() override
        {
            Sleep (16);
            return S_OK;
        }

        HRESULT STDMETHODCALLTYPE GetDisplayModeList (DXGI_FORMAT, UINT, UINT*, DXGI_MODE_DESC*) override               { return DXGI_ERROR_UNSUPPORTED; }
        HRESULT STDMETHODCALLTYPE FindClosestMatchingMode (const DXGI_MODE_DESC*, DXGI_MODE_DESC*, IUnknown*) override { return DXGI_ERROR_UNSUPPORTED; }
        HRESULT STDMETHODCALLTYPE TakeOwnership (IUnknown*, WINBOOL) override                                          { return DXGI_ERROR_UNSUPPORTED; }
        void STDMETHODCALLTYPE ReleaseOwnership() override                                                              {}
        HRESULT STDMETHODCALLTYPE GetGammaControlCapabilities (DXGI_GAMMA_CONTROL_CAPABILITIES*) override               { return DXGI_ERROR_UNSUPPORTED; }
        HRESULT STDMETHODCALLTYPE SetGammaControl (const DXGI_GAMMA_CONTROL*) override                                  { return DXGI_ERROR_UNSUPPORTED; }
        HRESULT STDMETHODCALLTYPE GetGammaControl (DXGI_GAMMA_CONTROL*) override                                        { return DXGI_ERROR_UNSUPPORTED; }
        HRESULT STDMETHODCALLTYPE SetDisplaySurface (IDXGISurface*) override                                            { return DXGI_ERROR_UNSUPPORTED; }
        HRESULT STDMETHODCALLTYPE GetDisplaySurfaceData (IDXGISurface*) override                                        { return DXGI_ERROR_UNSUPPORTED; }
        HRESULT STDMETHODCALLTYPE GetFrameStatistics (DXGI_FRAME_STATISTICS*) override                                  { return DXGI_ERROR_UNSUPPORTED; }

    private:
        HMONITOR monitor;
    };

    BOOL CALLBACK addMonitor (HMONITOR monitor, HDC, LPRECT, LPARAM monitors)
    {
        reinterpret_cast<std::vector<HMONITOR>*> (monitors)->push_back (monitor);
        return TRUE;
    }

    class MonitorAdapter final : public StandIn<IDXGIAdapter>
    {
    public:
        HRESULT STDMETHODCALLTYPE EnumOutputs (UINT index, IDXGIOutput** output) override
        {
            if (output == nullptr)
                return E_INVALIDARG;

            *output = nullptr;
            std::vector<HMONITOR> monitors;
            EnumDisplayMonitors (nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM> (&monitors));

            if (index >= monitors.size())
                return DXGI_ERROR_NOT_FOUND;

            *output = new MonitorOutput (monitors[index]);
            return S_OK;
        }

        HRESULT STDMETHODCALLTYPE GetDesc (DXGI_ADAPTER_DESC* desc) override
        {
            if (desc == nullptr)
                return E_INVALIDARG;

            *desc = {};
            return S_OK;
        }

        HRESULT STDMETHODCALLTYPE CheckInterfaceSupport (REFGUID, LARGE_INTEGER*) override  { return DXGI_ERROR_UNSUPPORTED; }
    };

    class MonitorFactory final : public StandIn<IDXGIFactory>
    {
    public:
        HRESULT STDMETHODCALLTYPE EnumAdapters (UINT index, IDXGIAdapter** adapter) override
        {
            if (adapter == nullptr)
                return E_INVALIDARG;

            *adapter = index == 0 ? new MonitorAdapter() : nullptr;
            return *adapter != nullptr ? S_OK : DXGI_ERROR_NOT_FOUND;
        }

        HRESULT STDMETHODCALLTYPE MakeWindowAssociation (HWND, UINT) override                                  { return S_OK; }
        HRESULT STDMETHODCALLTYPE GetWindowAssociation (HWND* window) override                                 { if (window != nullptr) *window = nullptr; return S_OK; }
        HRESULT STDMETHODCALLTYPE CreateSwapChain (IUnknown*, DXGI_SWAP_CHAIN_DESC*, IDXGISwapChain**) override { return DXGI_ERROR_UNSUPPORTED; }
        HRESULT STDMETHODCALLTYPE CreateSoftwareAdapter (HMODULE, IDXGIAdapter**) override                     { return DXGI_ERROR_UNSUPPORTED; }
    };

    /** Whether an output of the system's factory reports vertical blanks. Some systems enumerate
        outputs but cannot wait for their blanks (Wine's DXGI, for one, does not implement the wait),
        and JUCE would then never repaint a window after its first paint. */
    bool systemReportsVerticalBlanks (IUnknown& factoryObject)
    {
        IDXGIFactory* factory = nullptr;
        if (FAILED (factoryObject.QueryInterface (__uuidof (IDXGIFactory), reinterpret_cast<void**> (&factory))) || factory == nullptr)
            return false;

        bool waits = false;
        IDXGIAdapter* adapter = nullptr;

        for (UINT a = 0; ! waits && factory->EnumAdapters (a, &adapter) == S_OK; ++a)
        {
            IDXGIOutput* output = nullptr;

            if (adapter->EnumOutputs (0, &output) == S_OK)
            {
                waits = SUCCEEDED (output->WaitForVBlank());
                output->Release();
            }

            adapter->Release();
        }

        factory->Release();
        return waits;
    }

    using CreateFactoryFunction = HRESULT (WINAPI*) (REFIID, void**);

    CreateFactoryFunction findSystemFunction()
    {
        // Stays loaded: the objects it creates live until the process ends.
        if (auto* module = LoadLibraryW (L"dxgi.dll"))
            if (auto* function = GetProcAddress (module, "CreateDXGIFactory"))
                return reinterpret_cast<CreateFactoryFunction> (reinterpret_cast<void*> (function));

        return nullptr;
    }
}

extern "C" HRESULT WINAPI CreateDXGIFactory (REFIID iid, void** factory)
{
    if (factory == nullptr)
        return E_POINTER;

    *factory = nullptr;

    static const auto systemFunction = findSystemFunction();

    if (systemFunction != nullptr && SUCCEEDED (systemFunction (iid, factory)) && *factory != nullptr)
    {
        // Decided once, on the factory JUCE asks for when the first window opens.
        static const bool systemHasVerticalBlanks = systemReportsVerticalBlanks (*static_cast<IUnknown*> (*factory));

        if (systemHasVerticalBlanks)
            return S_OK;

        static_cast<IUnknown*> (*factory)->Release();
    }

    *factory = nullptr;
    auto* standIn = new MonitorFactory();
    const auto result = standIn->QueryInterface (iid, factory);
    standIn->Release();
    return result;
}

#endif
