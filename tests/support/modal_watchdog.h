// Fails the running test, within seconds, when a message box or file dialog opens that no
// answerer is waiting for, and closes it, instead of letting the suite hang on it.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The answerers count themselves here while they live.
enum class ModalKind { MessageBox, FileDialog };
void AnswererStarted(ModalKind kind);
void AnswererEnded(ModalKind kind);

// How long an unanswered box may stay open before its test fails.
inline constexpr int kUnansweredModalSeconds = 3;

// Watches while it lives; the suite's main keeps one while the window system runs.
class ModalWatchdog {
public:
    ModalWatchdog();

private:
    void check();

    QTimer timer_;
    QPointer<QWidget> watched_;
    QElapsedTimer openFor_;
};
