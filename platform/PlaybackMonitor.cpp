/*
 * Captures what the sound server plays by recording from the monitor source of the default output,
 * through a PulseAudio threaded main loop. PlaybackMonitor owns at most one Session; Start
 * replaces it and Stop destroys it. A Session connects a context, subscribes to server events and
 * records from the default sink's monitor, passing each block of 16-bit samples to the handler on
 * the loop thread. It reconnects a second after the server goes away, and follows the default sink
 * again when it changes or the stream fails. Source is read from other threads under sourceMutex.
 */
#include "platform/PlaybackMonitor.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint8_t kChannels = 2;
constexpr uint64_t kReconnectUs = 1000 * 1000;  // after the sound server went away

}  // namespace

// One started monitor: its main loop thread, the context and the stream. All
// pa_* calls but the loop's own start and stop happen on the loop thread or
// under its lock.
struct PlaybackMonitor::Session {
  Session(const std::string& app, const std::string& icon, int intervalMs, BlockHandler handler)
      : appName(app), iconName(icon), interval(std::max(intervalMs, 1)), onBlock(std::move(handler)) {}

  ~Session() {
    // Also reached when pa_threaded_mainloop_new failed, as nothing else was made then.
    if (!loop) return;
    pa_threaded_mainloop_lock(loop);
    stopping = true;
    DropStream();
    DropContext();
    if (retry) {
      pa_threaded_mainloop_get_api(loop)->time_free(retry);
      retry = nullptr;
    }
    pa_threaded_mainloop_unlock(loop);
    // The loop must not be stopped with its lock held, so it is stopped after unlocking; setting
    // stopping beforehand keeps callbacks still queued from delivering or reconnecting.
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
  }

  bool Begin() {
    loop = pa_threaded_mainloop_new();
    if (!loop) return false;
    pa_threaded_mainloop_lock(loop);
    // The context is set up before the thread starts, so its first state callback already finds
    // it.
    Connect();
    pa_threaded_mainloop_unlock(loop);
    // When the start fails, Start discards the Session and its destructor frees the loop.
    return pa_threaded_mainloop_start(loop) == 0;
  }

  // ---- loop thread (or under the loop lock) ----

  void Connect() {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, appName.c_str());
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, iconName.c_str());
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, iconName.c_str());
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), appName.c_str(), props);
    pa_proplist_free(props);
    if (!context) return;
    pa_context_set_state_callback(context, &Session::OnContextState, this);
    pa_context_set_subscribe_callback(context, &Session::OnServerEvent, this);
    // PA_CONTEXT_NOFAIL lets the connection wait for a server that is not up yet; a call that
    // still fails at once falls back to the retry timer.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFAIL, nullptr) < 0) ScheduleReconnect();
  }

  void DropStream() {
    if (!stream) return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
    std::lock_guard lock(sourceMutex);
    source.clear();
  }

  void DropContext() {
    if (!context) return;
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
  }

  void ScheduleReconnect() {
    // At most one timer is pending, and none once stopping; the stream is dropped before the
    // context it was made on.
    if (stopping || retry) return;
    DropStream();
    DropContext();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    timeval when;
    pa_timeval_add(pa_gettimeofday(&when), kReconnectUs);
    retry = api->time_new(api, &when, &Session::OnRetry, this);
  }

  static void OnRetry(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
    auto* s = static_cast<Session*>(self);
    // The timer fires once; freeing it and clearing retry lets a later failure schedule a new one.
    api->time_free(event);
    s->retry = nullptr;
    if (!s->stopping) s->Connect();
  }

  static void OnContextState(pa_context* c, void* self) {
    auto* s = static_cast<Session*>(self);
    switch (pa_context_get_state(c)) {
      case PA_CONTEXT_READY:
        // Server-class events report changes of the default sink; the operation needs no reply, so
        // it is released at once.
        pa_operation_unref(pa_context_subscribe(c, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr));
        s->AskDefaultSink();
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        s->ScheduleReconnect();
        break;
      default:
        break;
    }
  }

  // The default output may have changed (headphones plugged, the user's choice).
  static void OnServerEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
    static_cast<Session*>(self)->AskDefaultSink();
  }

  void AskDefaultSink() {
    if (pa_operation* op = pa_context_get_server_info(context, &Session::OnServerInfo, this)) pa_operation_unref(op);
  }

  static void OnServerInfo(pa_context*, const pa_server_info* info, void* self) {
    auto* s = static_cast<Session*>(self);
    if (!info || !info->default_sink_name || s->stopping) return;
    // By name: some servers answer the default-monitor alias with the microphone.
    const std::string wanted = std::string(info->default_sink_name) + ".monitor";
    {
      std::lock_guard lock(s->sourceMutex);
      // Already recording from that monitor, so a server event that changed nothing leaves the
      // stream alone.
      if (s->stream && wanted == s->source) return;
    }
    s->Record(wanted);
  }

  void Record(const std::string& from) {
    DropStream();
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, kChannels};
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, appName.c_str());
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, iconName.c_str());
    stream = pa_stream_new_with_proplist(context, appName.c_str(), &spec, nullptr, props);
    pa_proplist_free(props);
    if (!stream) return;
    pa_stream_set_read_callback(stream, &Session::OnRead, this);
    pa_stream_set_state_callback(stream, &Session::OnStreamState, this);
    // One block per interval: the server wakes us only as often as a level is sent.
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    // fragsize is one interval of audio: 50 ms at 44100 Hz with two channels of two bytes is 2205
    // frames, 8820 bytes. The -1 fields leave the server's defaults.
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(interval) * 1000, &spec));
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
    if (pa_stream_connect_record(stream, from.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) < 0) {
      DropStream();
      return;
    }
    std::lock_guard lock(sourceMutex);
    // Published only once the record connect succeeded, so Source stays empty while no stream is
    // up.
    source = from;
  }

  static void OnStreamState(pa_stream* st, void* self) {
    auto* s = static_cast<Session*>(self);
    // The monitored output went away (its device unplugged): follow the new default.
    if (pa_stream_get_state(st) == PA_STREAM_FAILED && !s->stopping) {
      s->DropStream();
      if (s->context && pa_context_get_state(s->context) == PA_CONTEXT_READY) s->AskDefaultSink();
    }
  }

  static void OnRead(pa_stream* st, size_t, void* self) {
    auto* s = static_cast<Session*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(st) > 0) {
      if (pa_stream_peek(st, &data, &bytes) < 0) return;
      // With zero bytes nothing was peeked, so no drop is owed.
      if (bytes == 0) break;  // nothing buffered after all
      if (!data) {
        // A hole: silence of that length.
        s->silence.assign(bytes / 2, 0);
        s->Deliver(s->silence.data(), s->silence.size());
      } else {
        // count is in 16-bit samples with both channels interleaved, so one stereo frame counts
        // twice.
        s->Deliver(static_cast<const int16_t*>(data), bytes / 2);
      }
      // Each peek that returned data or a hole must be dropped before the next can be read.
      pa_stream_drop(st);
    }
  }

  void Deliver(const int16_t* samples, size_t count) {
    if (!stopping && onBlock) onBlock(samples, count);
  }

  const std::string appName, iconName;
  const int interval;
  const BlockHandler onBlock;
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  pa_time_event* retry = nullptr;
  bool stopping = false;
  std::vector<int16_t> silence;
  mutable std::mutex sourceMutex;  // guards source
  std::string source;
};

PlaybackMonitor::PlaybackMonitor(std::string appName, std::string iconName)
    : appName_(std::move(appName)), iconName_(std::move(iconName)) {}

PlaybackMonitor::~PlaybackMonitor() { Stop(); }

void PlaybackMonitor::Start(int intervalMs, BlockHandler handler) {
  // Any old session is destroyed first, so one monitor never has two loops running.
  Stop();
  auto session = std::make_unique<Session>(appName_, iconName_, intervalMs, std::move(handler));
  // A failed Begin leaves no session, so Started reports false.
  if (session->Begin()) session_ = std::move(session);
}

void PlaybackMonitor::Stop() { session_.reset(); }

bool PlaybackMonitor::Started() const { return session_ != nullptr; }

std::string PlaybackMonitor::Source() const {
  if (!session_) return {};
  std::lock_guard lock(session_->sourceMutex);
  return session_->source;
}

}  // namespace platform
