// SPDX-License-Identifier: MIT
// The clipboard manager stand-ins of e2e_xprobe: one that saves the clipboard's text when asked
// to and serves it, one that never answers, and two that answer a save with a flood of requests
// or a grab of the server.
#include "e2e_xprobe.h"

#include <cstring>
#include <poll.h>

namespace xprobe {

namespace {

// Plays a clipboard manager towards an X server: an entry point connects, interns its atoms, takes
// the CLIPBOARD_MANAGER selection, reports "ready" and then answers events in a loop. A
// SAVE_TARGETS request is the trigger. The saving mode fetches the text as an ordinary requestor,
// takes over CLIPBOARD and serves the text from memory; the other modes leave the request
// unanswered, flood the clipboard's owner or grab the server. Events come from xcb as allocated
// memory that the code taking them must free, and requests are buffered, so they are flushed
// before a wait that does not do so itself.
xcb_atom_t internAtom(const Server &server, const char *name)
{
    auto answer = reply(xcb_intern_atom_reply(
        server.connection, xcb_intern_atom(server.connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    if (!answer)
        fail(std::string("cannot intern the atom ") + name);
    return answer->atom;
}

// clipAtoms fills these by position, so the order here and the order of the names there must
// change together. The last one, incoming, names the property on our own window where fetched text
// arrives.
struct ClipAtoms
{
    xcb_atom_t manager, clipboard, saveTargets, targets, utf8, text, incoming;
};

// Ends a selection request. The property tells the outcome: XCB_NONE refuses, anything else says
// the conversion is done, so data has to be written to the property before this call. The other
// fields are copied from the request so that the requestor can match the answer to it.
void notify(const Server &server, const xcb_selection_request_event_t &request, xcb_atom_t property)
{
    xcb_selection_notify_event_t event {};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request.time;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.property = property;
    xcb_send_event(
        server.connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(server.connection);
}

// The next event of TYPE, within TIMEOUT_MS; the others that come first are dropped, except
// requests, which are refused so that nobody waits on us meanwhile.
xcb_generic_event_t *waitForEvent(const Server &server, uint8_t type, int timeoutMs)
{
    // The caller owns the returned event and must free it. Time is counted in rounds of up to 10
    // ms: 3000 allows 301 rounds.
    const int fd = xcb_get_file_descriptor(server.connection);
    for (int waited = 0; waited <= timeoutMs;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(server.connection)) {
            // The top bit marks events sent by another client, as a selection owner's answer is. A
            // sent SelectionNotify arrives as 159, and the mask brings it back to 31.
            const uint8_t got = event->response_type & 0x7f;
            if (got == type)
                return event;
            if (got == XCB_SELECTION_REQUEST)
                notify(server, *reinterpret_cast<xcb_selection_request_event_t *>(event), XCB_NONE);
            std::free(event);
        }
        // A lost connection counts as a normal end, as it does in the main loops.
        if (xcb_connection_has_error(server.connection))
            std::exit(0);
        // Events xcb has already read would not wake this poll, which is why its queue is emptied
        // first.
        pollfd pfd {fd, POLLIN, 0};
        ::poll(&pfd, 1, 10);
        waited += 10;
    }
    return nullptr;
}

// Asks the clipboard's owner for its text as UTF8_STRING; nullopt when it gives none.
std::optional<std::string> fetchClipboardText(const Server &server, const ClipAtoms &atoms, xcb_window_t window)
{
    // The owner writes the text into the incoming property of our window and then sends
    // SelectionNotify. The flush is needed because waitForEvent only reads.
    xcb_convert_selection(server.connection, window, atoms.clipboard, atoms.utf8, atoms.incoming, XCB_CURRENT_TIME);
    xcb_flush(server.connection);
    xcb_generic_event_t *event = waitForEvent(server, XCB_SELECTION_NOTIFY, 3000);
    if (!event) {
        say("the clipboard's owner did not answer within 3 s");
        return std::nullopt;
    }
    const auto property = reinterpret_cast<xcb_selection_notify_event_t *>(event)->property;
    std::free(event);
    // The server itself answers this way when the clipboard has no owner.
    if (property == XCB_NONE) {
        say("the clipboard's owner refused UTF8_STRING");
        return std::nullopt;
    }
    // The length is in units of four bytes, so 1 << 20 asks for up to 4 MiB. The property is
    // deleted once it has been read to its end.
    auto value = reply(xcb_get_property_reply(server.connection,
        xcb_get_property(server.connection, 1, window, atoms.incoming, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr));
    // Text comes in 8-bit units. A missing property has format 0 and the start of an incremental
    // transfer has format 32, so both count as no text.
    if (!value || value->format != 8)
        return std::nullopt;
    return std::string(static_cast<const char *>(xcb_get_property_value(value.get())),
        size_t(xcb_get_property_value_length(value.get())));
}

void serveText(
    const Server &server, const ClipAtoms &atoms, const xcb_selection_request_event_t &request, const std::string &text)
{
    // A requestor that names no property is an old one: the target is the property then.
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    if (request.target == atoms.targets) {
        const xcb_atom_t offered[] = {atoms.targets, atoms.utf8, atoms.text, XCB_ATOM_STRING};
        xcb_change_property(server.connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
            uint32_t(std::size(offered)), offered);
    } else if (request.target == atoms.utf8 || request.target == atoms.text || request.target == XCB_ATOM_STRING) {
        // TEXT leaves the encoding to the owner, and the property's type tells the requestor which
        // it got: here UTF8_STRING.
        const xcb_atom_t type = request.target == XCB_ATOM_STRING ? xcb_atom_t(XCB_ATOM_STRING) : atoms.utf8;
        xcb_change_property(server.connection, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
            uint32_t(text.size()), text.data());
    } else {
        notify(server, request, XCB_NONE);
        return;
    }
    // Names the property actually written, which for an old requestor is the target.
    notify(server, request, property);
}

xcb_window_t selectionOwner(const Server &server, xcb_atom_t selection)
{
    auto owner = reply(xcb_get_selection_owner_reply(
        server.connection, xcb_get_selection_owner(server.connection, selection), nullptr));
    return owner ? owner->owner : xcb_window_t(XCB_NONE);
}

ClipAtoms clipAtoms(const Server &server)
{
    return {internAtom(server, "CLIPBOARD_MANAGER"), internAtom(server, "CLIPBOARD"),
        internAtom(server, "SAVE_TARGETS"), internAtom(server, "TARGETS"), internAtom(server, "UTF8_STRING"),
        internAtom(server, "TEXT"), internAtom(server, "E2E_CLIPMANAGER_TEXT")};
}

// A window of ours that owns CLIPBOARD_MANAGER, as a clipboard manager's does.
xcb_window_t becomeClipboardManager(const Server &server, const ClipAtoms &atoms)
{
    // The window is never mapped; it exists to own selections and to receive the property. An
    // input-only window must have no border and takes its depth from the parent.
    const xcb_window_t window = xcb_generate_id(server.connection);
    xcb_create_window(server.connection, XCB_COPY_FROM_PARENT, window, server.screen->root, -10, -10, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(server.connection, window, atoms.manager, XCB_CURRENT_TIME);
    // Taking a selection has no reply, so the owner is asked for. The answer also proves that the
    // server has handled the request before "ready" is reported.
    if (selectionOwner(server, atoms.manager) != window)
        fail("clipmanager: cannot own CLIPBOARD_MANAGER");
    return window;
}

// Asks the clipboard's owner for its targets again and again, without waiting for the answers,
// until it owns the clipboard no more.
void floodClipboardOwner(const Server &server, const ClipAtoms &atoms, xcb_window_t window)
{
    // The first owner is remembered, so the flood ends when the clipboard passes to someone else
    // as well as when it has no owner. With no owner at the start nothing is sent.
    const xcb_window_t owner = selectionOwner(server, atoms.clipboard);
    long requests = 0;
    while (owner != XCB_NONE && selectionOwner(server, atoms.clipboard) == owner) {
        for (int i = 0; i < 200; ++i)
            xcb_convert_selection(
                server.connection, window, atoms.clipboard, atoms.targets, atoms.incoming, XCB_CURRENT_TIME);
        xcb_flush(server.connection);
        requests += 200;
        // Answers are thrown away unread, which keeps the event queue from growing through the
        // flood.
        while (xcb_generic_event_t *event = xcb_poll_for_event(server.connection))
            std::free(event);
        if (xcb_connection_has_error(server.connection))
            std::exit(0);
    }
    say("flooded the clipboard's owner with " + std::to_string(requests) + " requests until it went");
}

} // namespace

// Runs until the connection ends or another program takes CLIPBOARD_MANAGER. In stall mode the
// text is never fetched, so requests for the clipboard are refused.
int clipManager(const std::string &mode)
{
    if (mode != "save" && mode != "stall")
        fail("clipmanager: the mode is save or stall");
    const bool saves = mode == "save";
    const Server server;
    const ClipAtoms atoms = clipAtoms(server);
    const xcb_window_t window = becomeClipboardManager(server, atoms);
    say("ready");

    std::optional<std::string> saved; // the text while we own the clipboard
    for (;;) {
        xcb_generic_event_t *event = xcb_wait_for_event(server.connection);
        if (!event)
            return 0;
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            const auto *clear = reinterpret_cast<xcb_selection_clear_event_t *>(event);
            if (clear->selection == atoms.clipboard) {
                // Without the text, later clipboard requests fall through to the refusal below,
                // while the manager's role goes on.
                saved.reset();
                say("clipboard taken by another program");
            } else if (clear->selection == atoms.manager) {
                say("CLIPBOARD_MANAGER taken by another program");
                return 0;
            }
        } else if (type == XCB_SELECTION_REQUEST) {
            const auto request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
            if (request.selection == atoms.manager && request.target == atoms.saveTargets) {
                if (!saves) {
                    say("SAVE_TARGETS left unanswered");
                } else if (auto text = fetchClipboardText(server, atoms, window)) {
                    // Own the clipboard before answering, so that it is never without an owner.
                    xcb_set_selection_owner(server.connection, window, atoms.clipboard, XCB_CURRENT_TIME);
                    saved = std::move(text);
                    // SAVE_TARGETS is asked for its effect, so no data is written: naming the
                    // requestor's own property reports success.
                    notify(server, request, request.property);
                    say("saved " + *saved);
                } else {
                    notify(server, request, XCB_NONE);
                    say("SAVE_TARGETS: the clipboard gave no text");
                }
            } else if (request.selection == atoms.clipboard && saved) {
                serveText(server, atoms, request, *saved);
            } else {
                // Also refuses other targets asked of CLIPBOARD_MANAGER, so that their requestors
                // are not left waiting.
                notify(server, request, XCB_NONE);
            }
        }
        std::free(event);
    }
}

// The clipboard managers that misbehave when asked to save: flood or grab.
int misbehavingClipManager(const std::string &mode)
{
    // The mode is not checked here: anything but "flood" grabs. Neither way sends an answer to
    // SAVE_TARGETS itself.
    const Server server;
    const ClipAtoms atoms = clipAtoms(server);
    const xcb_window_t window = becomeClipboardManager(server, atoms);
    say("ready");

    for (;;) {
        xcb_generic_event_t *event = xcb_wait_for_event(server.connection);
        if (!event)
            return 0;
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            const auto request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
            if (request.selection == atoms.manager && request.target == atoms.saveTargets) {
                if (mode == "flood") {
                    say("SAVE_TARGETS answered with a flood of requests");
                    floodClipboardOwner(server, atoms, window);
                } else {
                    xcb_grab_server(server.connection);
                    // Without this flush the grab would sit in the buffer during the 20 second
                    // sleep. Once it takes effect, the server handles no other client's requests
                    // until the ungrab, which is flushed for the same reason.
                    xcb_flush(server.connection);
                    say("SAVE_TARGETS answered with a grab of the server");
                    ::poll(nullptr, 0, 20000);
                    xcb_ungrab_server(server.connection);
                    xcb_flush(server.connection);
                    say("the server is free again");
                }
            } else {
                notify(server, request, XCB_NONE);
            }
        }
        std::free(event);
    }
}

} // namespace xprobe
