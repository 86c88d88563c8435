#pragma once

#include <functional>
#include <memory>
#include <streambuf>
#include <string>

// quorvane-cli on the Windows console.
namespace cli {

// The tool's text as the console shows it, in UTF-16. The text is of two encodings: the paths of
// the floppy on a terminal are UTF-8, as on every system, while the system's names (the
// destination, an image file's name, an output's name) and the disk's names inside the engines'
// messages are in the ANSI code page. A sequence of bytes that is valid UTF-8 of two to four
// bytes is read as UTF-8; every other byte as the ANSI code page's.
std::wstring ConsoleText(const std::string& text);

// Text in UTF-16 as bytes of code page, for a console that takes no UTF-16 (Windows 9x): what
// the code page lacks becomes "?".
std::string ConsoleBytes(const std::wstring& text, unsigned codePage);

// A stream buffer that hands write each stretch of its bytes as ConsoleText makes it, keeping
// the first bytes of a UTF-8 character that its buffer cut until the rest comes; what it holds
// at its end or when flushed is written all the same.
std::unique_ptr<std::streambuf> ConsoleTextBuffer(std::function<void(const std::wstring&)> write);

// While it lives, standard output and standard error that are the console write to it through
// the console's own wide-text call (or, where the system has none that works, in the console's
// code page); files and pipes keep the bytes as they are.
class ConsoleWriter {
public:
    ConsoleWriter();
    ~ConsoleWriter();
    ConsoleWriter(const ConsoleWriter&) = delete;
    ConsoleWriter& operator=(const ConsoleWriter&) = delete;

private:
    std::unique_ptr<std::streambuf> m_out;
    std::unique_ptr<std::streambuf> m_err;
    std::streambuf* m_previousOut = nullptr;
    std::streambuf* m_previousErr = nullptr;
};

}  // namespace cli
