/*
 * Passes messages to a replaceable handler, or to the log when none is set.
 */
#include "engine/platform/MessageBox.h"

#include "engine/core/Log.h"

namespace eng {
namespace msgbox {

namespace {
Handler& handlerRef() {
    static Handler h;
    return h;
}
}  // namespace

void show(const std::string& text, const std::string& title) {
    // Called through a copy, so a handler may itself call setHandler.
    Handler h = handlerRef();
    if (h)
        h(text, title);
    else
        log::write("[message] " + title + ": " + text);
}

void setHandler(Handler h) { handlerRef() = std::move(h); }

}  // namespace msgbox
}  // namespace eng
