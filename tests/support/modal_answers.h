// Answers the real message boxes that the code under test opens, and records what they showed.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

struct ShownBox {
    std::string caption;
    std::string text;                  // as the user reads it
    bool shownWhole = false;           // every line of it fits in the box as laid out on the screen
    std::string icon;                  // "error", "question", "warning", "information" or "none"
    std::vector<std::string> buttons;  // in the order shown
    std::string defaultButton;
};

// While it lives, every message box that opens is recorded and answered: with the next of
// `answers` (a button's text, such as "Yes"), or with its default button once they run out.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::vector<std::string> answers = {});
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;
    const std::vector<ShownBox>& shown() const { return shown_; }

private:
    void poll();

    std::vector<std::string> answers_;
    std::vector<ShownBox> shown_;
    QTimer timer_;
};

// Calls `poll` every few milliseconds while `timer` lives: how the answerers watch for the modal
// windows the code under test opens.
void StartPolling(QTimer& timer, std::function<void()> poll);

// Lets queued events and posted messages run.
void ProcessEvents();

// Waits until a window of the program is the active one, so that its controls can take the focus.
bool WaitForActiveWindow();
