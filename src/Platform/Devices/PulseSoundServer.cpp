/*
 * Lists a PulseAudio server's sinks and sources in one blocking call built on the library's
 * callbacks. devices() connects and runs a private main loop; onState() asks for both lists once
 * the context is ready, and onSink() and onSource() append entries to the shared Query. The last
 * list to complete, a failure or the timer calls finish(), which quits the loop. The callbacks run
 * on the calling thread, inside the loop, so Query needs no lock.
 */
#include "Platform/Devices/AudioInventory.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/timeval.h>

#include <memory>

namespace Orlicat {
namespace {

// One question to the server, answered inside a private main loop.
struct Query
{
    pa_mainloop *loop = nullptr;
    int pendingLists = 0;
    bool failed = false;
    QList<SoundServerDevice> devices;

    void finish(bool failure)
    {
        // A success reported later cannot hide an earlier failure.
        failed = failed || failure;
        pa_mainloop_quit(loop, 0);
    }
};

QHash<QByteArray, QByteArray> properties(const pa_proplist *list)
{
    QHash<QByteArray, QByteArray> out;
    void *state = nullptr;
    while (const char *key = pa_proplist_iterate(const_cast<pa_proplist *>(list), &state)) {
        // Values that are not text give null and are left out.
        if (const char *value = pa_proplist_gets(list, key))
            out.insert(key, value);
    }
    return out;
}

// Ends the query when a list is complete or has failed; true while entries still come.
bool listGoesOn(Query &query, int eol)
{
    if (eol < 0) {
        query.finish(true);
        return false;
    }
    if (eol > 0) {
        // The two lists count down from 2, in either order; only the one that reaches 0 ends the
        // query.
        if (--query.pendingLists == 0)
            query.finish(false);
        return false;
    }
    return true;
}

void onSink(pa_context *, const pa_sink_info *info, int eol, void *data)
{
    auto &query = *static_cast<Query *>(data);
    // listGoesOn() must come first, as it does the counting even when info is null at the end of a
    // list.
    if (listGoesOn(query, eol) && info)
        query.devices.append({QString::fromUtf8(info->description), properties(info->proplist), false, false});
}

void onSource(pa_context *, const pa_source_info *info, int eol, void *data)
{
    auto &query = *static_cast<Query *>(data);
    if (listGoesOn(query, eol) && info)
        query.devices.append({QString::fromUtf8(info->description), properties(info->proplist), true,
                              info->monitor_of_sink != PA_INVALID_INDEX});
}

void onState(pa_context *context, void *data)
{
    auto &query = *static_cast<Query *>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        query.pendingLists = 2;
        // Unref gives up only this reference; the request goes on and its callbacks still come.
        pa_operation_unref(pa_context_get_sink_info_list(context, onSink, &query));
        pa_operation_unref(pa_context_get_source_info_list(context, onSource, &query));
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        query.finish(true);
        break;
    default:
        break;
    }
}

void onTimeout(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *data)
{
    static_cast<Query *>(data)->finish(true);
}

struct LoopDeleter
{
    void operator()(pa_mainloop *loop) const { pa_mainloop_free(loop); }
};
struct ContextDeleter
{
    void operator()(pa_context *context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

} // namespace

PulseSoundServer::PulseSoundServer(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
}

std::optional<QList<SoundServerDevice>> PulseSoundServer::devices() const
{
    // Declared before the context so that it is destroyed after it; the context uses the loop's
    // API.
    const std::unique_ptr<pa_mainloop, LoopDeleter> loop(pa_mainloop_new());
    if (!loop)
        return std::nullopt;
    pa_mainloop_api *api = pa_mainloop_get_api(loop.get());
    const std::unique_ptr<pa_context, ContextDeleter> context(pa_context_new(api, "Orlicat"));
    if (!context)
        return std::nullopt;

    Query query;
    query.loop = loop.get();
    pa_context_set_state_callback(context.get(), onState, &query);
    // A desktop without a sound server stays without one: never spawn it.
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return std::nullopt;

    // One deadline covers the connection and both lists.
    timeval deadline{};
    pa_timeval_add(pa_gettimeofday(&deadline), pa_usec_t(m_timeoutMs) * PA_USEC_PER_MSEC);
    api->time_new(api, &deadline, onTimeout, &query); // freed with the loop
    int result = 0;
    pa_mainloop_run(loop.get(), &result);
    // Disconnecting in ContextDeleter can change the state, which would call onState() with a
    // query already destroyed, since query is declared after the context.
    pa_context_set_state_callback(context.get(), nullptr, nullptr);
    if (query.failed)
        return std::nullopt;
    return query.devices;
}

} // namespace Orlicat
