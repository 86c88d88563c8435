// The canvas on Windows: a device-independent bitmap in memory that GDI draws the text on (in the
// system's font), encoded as PNG by GDI+. GDI+ came with Windows XP (98 has it only when a program
// brought its DLL along), so its functions are looked up in gdiplus.dll when a picture is
// encoded, and the program still loads where it is missing.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// GDI+'s headers need OLE's types declared first.
#include <ole2.h>

#include <gdiplus.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cli/GdiPlusManifest.h"
#include "cli/PngCanvas.h"

namespace cli {

struct PngCanvas::Impl {
    int width;
    int height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ oldBitmap;
    HGDIOBJ oldFont;
    // Rows from the top, four bytes a pixel: blue, green, red and one unused.
    std::uint8_t* bits;
};

namespace {

namespace flat = Gdiplus::DllExports;

template <typename F>
F Entry(HMODULE module, const char* name) {
    // Through the function type that stands for any, as the found address is of another type.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// From Windows XP on, GDI+ is a side-by-side assembly, which LoadLibrary finds only inside an
// activation context that names it; the program's own manifest for that is a resource apart,
// since naming it in the process's manifest would stop the program starting where the assembly
// is missing. Windows 98 and 2000 have no activation contexts (their functions are looked up):
// there, as where the context cannot be made, the DLL is looked for as any other.
class GdiPlusContext {
public:
    GdiPlusContext() {
        const HMODULE kernel = GetModuleHandleA("kernel32.dll");
        const auto create = Entry<HANDLE(WINAPI*)(const ACTCTXA*)>(kernel, "CreateActCtxA");
        const auto activate = Entry<BOOL(WINAPI*)(HANDLE, ULONG_PTR*)>(kernel, "ActivateActCtx");
        m_deactivate = Entry<BOOL(WINAPI*)(DWORD, ULONG_PTR)>(kernel, "DeactivateActCtx");
        m_release = Entry<void(WINAPI*)(HANDLE)>(kernel, "ReleaseActCtx");
        if (create == nullptr || activate == nullptr || m_deactivate == nullptr ||
            m_release == nullptr) {
            return;
        }
        ACTCTXA request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
        request.hModule = GetModuleHandleA(nullptr);
        request.lpResourceName = MAKEINTRESOURCEA(QUORVANE_GDIPLUS_MANIFEST);
        m_context = create(&request);
        m_active = m_context != INVALID_HANDLE_VALUE && activate(m_context, &m_cookie) != FALSE;
    }
    ~GdiPlusContext() {
        if (m_active) {
            m_deactivate(0, m_cookie);
        }
        if (m_context != INVALID_HANDLE_VALUE) {
            m_release(m_context);
        }
    }
    GdiPlusContext(const GdiPlusContext&) = delete;
    GdiPlusContext& operator=(const GdiPlusContext&) = delete;

private:
    BOOL(WINAPI* m_deactivate)(DWORD, ULONG_PTR) = nullptr;
    void(WINAPI* m_release)(HANDLE) = nullptr;
    HANDLE m_context = INVALID_HANDLE_VALUE;
    ULONG_PTR m_cookie = 0;
    bool m_active = false;
};

// gdiplus.dll, or null where it is missing or cannot load (a copy that wants what this Windows
// lacks), without the box the system would show for that, which would hold up a script.
HMODULE LoadGdiPlus() {
    const GdiPlusContext context;
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const HMODULE module = LoadLibraryA("gdiplus.dll");
    SetErrorMode(mode);
    return module;
}

// The functions of gdiplus.dll that encode a picture; any of them null when it lacks them.
struct GdiPlus {
    explicit GdiPlus(HMODULE module)
        : startup(Entry<decltype(&Gdiplus::GdiplusStartup)>(module, "GdiplusStartup")),
          shutdown(Entry<decltype(&Gdiplus::GdiplusShutdown)>(module, "GdiplusShutdown")),
          encodersSize(
              Entry<decltype(&flat::GdipGetImageEncodersSize)>(module, "GdipGetImageEncodersSize")),
          encoders(Entry<decltype(&flat::GdipGetImageEncoders)>(module, "GdipGetImageEncoders")),
          fromScan0(Entry<decltype(&flat::GdipCreateBitmapFromScan0)>(module,
                                                                      "GdipCreateBitmapFromScan0")),
          save(Entry<decltype(&flat::GdipSaveImageToStream)>(module, "GdipSaveImageToStream")),
          dispose(Entry<decltype(&flat::GdipDisposeImage)>(module, "GdipDisposeImage")) {}

    bool Whole() const {
        return startup && shutdown && encodersSize && encoders && fromScan0 && save && dispose;
    }

    decltype(&Gdiplus::GdiplusStartup) startup;
    decltype(&Gdiplus::GdiplusShutdown) shutdown;
    decltype(&flat::GdipGetImageEncodersSize) encodersSize;
    decltype(&flat::GdipGetImageEncoders) encoders;
    decltype(&flat::GdipCreateBitmapFromScan0) fromScan0;
    decltype(&flat::GdipSaveImageToStream) save;
    decltype(&flat::GdipDisposeImage) dispose;
};

// The PNG encoder's class, found by its MIME type among the encoders GDI+ has.
bool PngEncoder(const GdiPlus& api, CLSID& encoder) {
    UINT count = 0;
    UINT size = 0;
    if (api.encodersSize(&count, &size) != Gdiplus::Ok || size == 0) {
        return false;
    }
    std::vector<std::uint8_t> table(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(table.data());
    if (api.encoders(count, size, codecs) != Gdiplus::Ok) {
        return false;
    }
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType != nullptr &&
            std::wstring_view(codecs[i].MimeType) == std::wstring_view(L"image/png")) {
            encoder = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// What a stream holds, from its start.
std::string Contents(IStream* stream) {
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    if (stream->Seek(zero, STREAM_SEEK_END, &end) != S_OK ||
        stream->Seek(zero, STREAM_SEEK_SET, nullptr) != S_OK) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(end.QuadPart), '\0');
    ULONG read = 0;
    if (stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read) != S_OK ||
        read != bytes.size()) {
        return {};
    }
    return bytes;
}

// The bitmap's pixels as a PNG file, with GDI+ started.
std::string Encoded(const GdiPlus& api, std::uint8_t* bits, int width, int height) {
    CLSID encoder;
    if (!PngEncoder(api, encoder)) {
        return {};
    }
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (api.fromScan0(width, height, width * 4, PixelFormat32bppRGB, bits, &bitmap) !=
        Gdiplus::Ok) {
        return {};
    }
    std::string bytes;
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) == S_OK) {
        if (api.save(bitmap, stream, &encoder, nullptr) == Gdiplus::Ok) {
            bytes = Contents(stream);
        }
        stream->Release();
    }
    api.dispose(bitmap);
    return bytes;
}

}  // namespace

PngCanvas::PngCanvas(int width, int height) : m(std::make_unique<Impl>()) {
    m->width = width;
    m->height = height;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // the first row at the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m->dc = CreateCompatibleDC(nullptr);
    m->bitmap = CreateDIBSection(m->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m->bits = static_cast<std::uint8_t*>(bits);
    m->oldBitmap = SelectObject(m->dc, m->bitmap);
    m->oldFont = SelectObject(m->dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(m->dc, TRANSPARENT);
    SetTextColor(m->dc, RGB(0, 0, 0));
    SetTextAlign(m->dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    Fill(0, 0, width, height, {255, 255, 255});
}

PngCanvas::~PngCanvas() {
    SelectObject(m->dc, m->oldFont);
    SelectObject(m->dc, m->oldBitmap);
    DeleteObject(m->bitmap);
    DeleteDC(m->dc);
}

bool PngCanvas::Available() {
    const HMODULE module = LoadGdiPlus();
    if (module == nullptr) {
        return false;
    }
    const bool whole = GdiPlus(module).Whole();
    FreeLibrary(module);
    return whole;
}

void PngCanvas::Fill(int x, int y, int width, int height, Rgb colour) {
    if (m->bits == nullptr) {
        return;
    }
    GdiFlush();  // the text GDI may still be drawing
    for (int row = std::max(y, 0); row < std::min(y + height, m->height); ++row) {
        for (int column = std::max(x, 0); column < std::min(x + width, m->width); ++column) {
            std::uint8_t* pixel = m->bits + (static_cast<std::size_t>(row) * m->width + column) * 4;
            pixel[0] = colour.blue;
            pixel[1] = colour.green;
            pixel[2] = colour.red;
            pixel[3] = 0;
        }
    }
}

void PngCanvas::Text(int x, int baseline, const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    TextOutW(m->dc, x, baseline, wide.data(), length);
}

std::string PngCanvas::Png() {
    if (m->bits == nullptr) {
        return {};
    }
    GdiFlush();
    const HMODULE module = LoadGdiPlus();
    if (module == nullptr) {
        return {};
    }
    const GdiPlus api(module);
    std::string bytes;
    ULONG_PTR token = 0;
    const Gdiplus::GdiplusStartupInput input;
    if (api.Whole() && api.startup(&token, &input, nullptr) == Gdiplus::Ok) {
        bytes = Encoded(api, m->bits, m->width, m->height);
        api.shutdown(token);
    }
    FreeLibrary(module);
    return bytes;
}

}  // namespace cli
