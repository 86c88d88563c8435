#include "cli/ConsoleOutput.h"

#include <windows.h>

#include <iostream>
#include <streambuf>

namespace cli {
namespace {

// A stream buffer over a console handle: its bytes are converted from the ANSI code page and
// written with WriteConsoleW, which shows them whatever the console's code page is (an OEM one,
// as a rule, in which the ANSI bytes of accented names and the deleted mark would be wrong).
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : m_console(console) { setp(m_bytes, m_bytes + kSize); }
    ~ConsoleBuffer() override { Flush(); }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type c) override {
        Flush();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        Flush();
        return 0;
    }

private:
    static constexpr int kSize = 1024;

    void Flush() {
        std::size_t length = static_cast<std::size_t>(pptr() - pbase());
        // The first byte of a two-byte character waits for its second.
        std::size_t kept = 0;
        if (length > 0 && IsDBCSLeadByte(static_cast<BYTE>(m_bytes[length - 1])) &&
            (length < 2 || !IsDBCSLeadByte(static_cast<BYTE>(m_bytes[length - 2])))) {
            kept = 1;
        }
        const std::string bytes(m_bytes, length - kept);
        const std::wstring text = ConsoleText(bytes);
        DWORD written = 0;
        // Where the system has no wide console call (Windows 9x may not), the bytes as they are.
        if (WriteConsoleW(m_console, text.data(), static_cast<DWORD>(text.size()), &written,
                          nullptr) == FALSE) {
            WriteFile(m_console, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        }
        if (kept != 0) {
            m_bytes[0] = m_bytes[length - 1];
        }
        setp(m_bytes, m_bytes + kSize);
        pbump(static_cast<int>(kept));
    }

    HANDLE m_console;
    char m_bytes[kSize];
};

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != FALSE;
}

}  // namespace

std::wstring ConsoleText(const std::string& ansi) {
    if (ansi.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), text.data(), length);
    return text;
}

ConsoleWriter::ConsoleWriter() {
    if (const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE); IsConsole(out)) {
        std::cout.flush();
        m_out = std::make_unique<ConsoleBuffer>(out);
        m_previousOut = std::cout.rdbuf(m_out.get());
    }
    if (const HANDLE err = GetStdHandle(STD_ERROR_HANDLE); IsConsole(err)) {
        std::cerr.flush();
        m_err = std::make_unique<ConsoleBuffer>(err);
        m_previousErr = std::cerr.rdbuf(m_err.get());
    }
}

ConsoleWriter::~ConsoleWriter() {
    if (m_out) {
        std::cout.flush();
        std::cout.rdbuf(m_previousOut);
    }
    if (m_err) {
        std::cerr.flush();
        std::cerr.rdbuf(m_previousErr);
    }
}

}  // namespace cli
