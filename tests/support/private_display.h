// An X server of one test's own (Xvfb), for what only a real display shows: the program losing it.
#pragma once

#include <sys/types.h>

#include <string>

class PrivateDisplay {
public:
    // Starts the server on a display number of this process's own and waits until it takes
    // connections. name() is empty when it could not be started; error() then says why.
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& name() const { return name_; }  // such as ":3", for DISPLAY
    const std::string& error() const { return error_; }

    // Whether a top-level window whose name holds `title` is on the display now.
    bool showsWindow(const std::string& title) const;

    // Ends the server at once, as a crash or a dropped connection would, and waits for it.
    void kill();

private:
    void start(int number);

    pid_t server_ = -1;
    int number_ = -1;
    std::string name_;
    std::string error_;
};
