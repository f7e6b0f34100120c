/*
 * Keeps one foreground flag and a list of handlers, and calls the handlers in order of
 * subscription, inside Set, whenever the flag changes.
 */
#include "engine/core/AppFocus.h"

#include <utility>
#include <vector>

namespace dash {

namespace {

struct Subscriber {
    int id;
    std::function<void(bool)> handler;
};

std::vector<Subscriber>& Subscribers() {
    static std::vector<Subscriber> subscribers;
    return subscribers;
}

int gNextId = 1;

}  // namespace

void AppFocus::Set(bool foreground) {
    if (foreground == foreground_) return;
    foreground_ = foreground;
    // A copy: a handler may subscribe or unsubscribe.
    std::vector<Subscriber> now = Subscribers();
    // A handler removed during this loop is still called this time; one added waits for the next
    // change.
    for (const Subscriber& s : now)
        if (s.handler) s.handler(foreground);
}

int AppFocus::Subscribe(std::function<void(bool)> handler) {
    Subscribers().push_back({gNextId, std::move(handler)});
    return gNextId++;
}

void AppFocus::Unsubscribe(int id) {
    std::erase_if(Subscribers(), [id](const Subscriber& s) { return s.id == id; });
}

void AppFocus::Reset() {
    // The id counter runs on, so an old id cannot remove a later subscriber.
    foreground_ = true;
    Subscribers().clear();
}

}  // namespace dash
