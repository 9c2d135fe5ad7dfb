// Posted messages travel through the toolkit's own event queue, which delivers events for one
// receiver in the order they were posted.
#pragma once

#include "korvo/types.h"

#include <QEvent>
#include <QObject>

namespace korvo {

class PostedMessage final : public QEvent {
public:
    static const QEvent::Type kType;

    PostedMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
        : QEvent(kType), hwnd(hwnd), msg(msg), mp1(mp1), mp2(mp2) {}

    const HWND hwnd;
    const ULONG msg;
    const MPARAM mp1;
    const MPARAM mp2;
};

class PostedMessageReceiver final : public QObject {
public:
    bool event(QEvent* event) override;
};

}  // namespace korvo
