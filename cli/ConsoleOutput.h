#pragma once

#include <memory>
#include <streambuf>
#include <string>

// quorvane-cli on the Windows console.
namespace cli {

// Text in the ANSI code page, which the program's names and messages are in, as the console
// shows it: UTF-16, whatever code page the console itself has.
std::wstring ConsoleText(const std::string& ansi);

// While it lives, standard output and standard error write through the console's own wide-text
// call where they are a console; files and pipes keep the bytes as they are.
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
