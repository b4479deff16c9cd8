#pragma once
// Where the game's notifications to outside services end up. The game only sends; no
// rule of the game depends on an answer.
#include "core/ParamCollection.h"

class ServiceSink {
public:
    virtual ~ServiceSink() = default;
    // One analytics event: "event" holds its name, the other keys its parameters.
    virtual void analytics(const ParamCollection& event) = 0;
    // Whether events are wanted now; when not, they are not even put together.
    virtual bool listening() const { return true; }
    // The application went to the background (false) or came back (true).
    virtual void lifecycle(bool opened) { (void)opened; }
};
