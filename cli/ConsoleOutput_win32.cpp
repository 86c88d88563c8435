#include "cli/ConsoleOutput.h"

#include <windows.h>

#include <algorithm>
#include <iostream>
#include <streambuf>
#include <utility>

namespace cli {
namespace {

// The length of the UTF-8 character that begins at text[at], 0 when none does: a lead byte of
// two to four bytes, then its continuation bytes, neither overlong nor a surrogate nor past
// U+10FFFF. A character cut off by the end of the text counts as none, and partial is set.
std::size_t Utf8Length(const std::string& text, std::size_t at, bool* partial = nullptr) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the second byte's bounds, which rule out the forms above
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) {
            if (partial != nullptr) {
                *partial = true;
            }
            return 0;
        }
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

// Whether the text ends in the first byte of a two-byte character of the ANSI code page (Chinese,
// Japanese, Korean), read from the start as ConsoleText reads it, so that the second byte is
// still to come.
bool EndsInLeadByte(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (const std::size_t length = Utf8Length(text, at); length != 0) {
            at += length;
        } else if (IsDBCSLeadByte(static_cast<BYTE>(text[at]))) {
            if (at + 1 == text.size()) {
                return true;
            }
            at += 2;
        } else {
            ++at;
        }
    }
    return false;
}

std::wstring Decoded(UINT codePage, const char* bytes, std::size_t size) {
    if (size == 0) {
        return {};
    }
    const int count = static_cast<int>(size);
    const int length = MultiByteToWideChar(codePage, 0, bytes, count, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes, count, text.data(), length);
    return text;
}

// A stream buffer whose bytes reach write as ConsoleText makes them.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(std::function<void(const std::wstring&)> write)
        : m_write(std::move(write)) {
        setp(m_bytes, m_bytes + kSize);
    }
    ~TextBuffer() override { Flush(Tail::Written); }
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

protected:
    int_type overflow(int_type c) override {
        Flush(Tail::Kept);
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        Flush(Tail::Written);
        return 0;
    }

private:
    static constexpr int kSize = 1024;
    enum class Tail { Kept, Written };

    void Flush(Tail tail) {
        const std::string bytes(m_bytes, static_cast<std::size_t>(pptr() - pbase()));
        // The first bytes of a UTF-8 character that the full buffer cut wait for the rest.
        std::size_t kept = 0;
        if (tail == Tail::Kept) {
            for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
                bool partial = false;
                if (Utf8Length(bytes, bytes.size() - back, &partial) == 0 && partial) {
                    kept = back;
                    break;
                }
            }
            if (kept == 0 && EndsInLeadByte(bytes)) {
                kept = 1;
            }
        }
        const std::string written = bytes.substr(0, bytes.size() - kept);
        if (!written.empty()) {
            m_write(ConsoleText(written));
        }
        std::copy(bytes.end() - static_cast<std::ptrdiff_t>(kept), bytes.end(), m_bytes);
        setp(m_bytes, m_bytes + kSize);
        pbump(static_cast<int>(kept));
    }

    std::function<void(const std::wstring&)> m_write;
    char m_bytes[kSize];
};

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != FALSE;
}

// Writes to the console: its wide call, or where that does not work (Windows 9x has it only as
// a stub) the console's own code page.
void WriteToConsole(HANDLE console, const std::wstring& text) {
    DWORD written = 0;
    if (WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        return;
    }
    const UINT codePage = GetConsoleOutputCP();
    const std::string bytes = ConsoleBytes(text, codePage != 0 ? codePage : CP_OEMCP);
    WriteConsoleA(console, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

std::wstring ConsoleText(const std::string& text) {
    std::wstring shown;
    std::size_t ansiFrom = 0;  // the start of the bytes that are no UTF-8
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = Utf8Length(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        shown += Decoded(CP_ACP, text.data() + ansiFrom, at - ansiFrom);
        shown += Decoded(CP_UTF8, text.data() + at, length);
        at += length;
        ansiFrom = at;
    }
    shown += Decoded(CP_ACP, text.data() + ansiFrom, text.size() - ansiFrom);
    return shown;
}

std::string ConsoleBytes(const std::wstring& text, unsigned codePage) {
    if (text.empty()) {
        return {};
    }
    const int count = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(codePage, 0, text.data(), count, nullptr, 0, "?", nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), count, bytes.data(), length, "?", nullptr);
    return bytes;
}

std::unique_ptr<std::streambuf> ConsoleTextBuffer(std::function<void(const std::wstring&)> write) {
    return std::make_unique<TextBuffer>(std::move(write));
}

ConsoleWriter::ConsoleWriter() {
    if (const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE); IsConsole(out)) {
        std::cout.flush();
        m_out = ConsoleTextBuffer([out](const std::wstring& text) { WriteToConsole(out, text); });
        m_previousOut = std::cout.rdbuf(m_out.get());
    }
    if (const HANDLE err = GetStdHandle(STD_ERROR_HANDLE); IsConsole(err)) {
        std::cerr.flush();
        m_err = ConsoleTextBuffer([err](const std::wstring& text) { WriteToConsole(err, text); });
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
