#pragma once

#include <cstddef>
#include <string>

// A file that a layer without files of its own writes: the output of a copy, made by the layer
// that knows where outputs go.
class IOutput {
public:
    // False when not every byte reached the file.
    virtual bool Write(const void* data, std::size_t bytes) = 0;
    // Ends the file with what it holds; false when that failed.
    virtual bool Close() = 0;
    // Ends the file with what it holds as the output of a copy that did not end whole (it
    // failed, was cancelled or interrupted): it never takes the place of a file of its name, but
    // is kept beside it under the name KeptAs gives. False when that failed.
    virtual bool Abandon() = 0;
    // The name an output was kept under beside the file of its name; empty when none was.
    virtual const std::string& KeptAs() const = 0;
    // The system error number of the last Write or Close that failed; 0 when none failed.
    virtual int LastError() const = 0;

protected:
    ~IOutput() = default;
};
