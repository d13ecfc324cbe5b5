// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/audio_thread_priority.h"

#include <gio/gio.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>

namespace voxtrel::audio {
namespace {

// Above the desktop's own work, below the sound server's threads (PipeWire takes 83–88, PulseAudio 5–20
// through rtkit) and far below the kernel's.
constexpr int kRealtimePriority = 10;
// rtkit only grants threads of a process that bounds its real-time run; its own ceiling is 200 ms.
constexpr rlim_t kRealtimeLimitMicros = 200'000;

// Zero stands for no reply and for an unexpected type alike; throughRtkit then skips the request.
int rtkitMaxPriority(GDBusConnection* bus) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1", "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.freedesktop.RealtimeKit1", "MaxRealtimePriority"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
  if (reply == nullptr) return 0;
  GVariant* boxed = nullptr;
  g_variant_get(reply, "(v)", &boxed);
  const int most = g_variant_is_of_type(boxed, G_VARIANT_TYPE_INT32) ? g_variant_get_int32(boxed) : 0;
  g_variant_unref(boxed);
  g_variant_unref(reply);
  return most;
}

bool throughRtkit(pid_t thread) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  if (bus == nullptr) return false;
  bool granted = false;
  const int most = rtkitMaxPriority(bus);
  if (most > 0) {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) == 0 &&
        (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= kRealtimeLimitMicros)) {
      // Only the soft limit is written, and it may not exceed the hard one, hence the check above.
      // It holds for the whole process: a real-time thread that uses 200 ms of CPU without a
      // blocking call gets SIGXCPU.
      limit.rlim_cur = kRealtimeLimitMicros;
      setrlimit(RLIMIT_RTTIME, &limit);
    }
    // Asks for the smaller of rtkit's maximum and our own level: a maximum of 20 gives 10, one of
    // 5 gives 5. An error leaves the reply null, which counts as not granted.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1", "org.freedesktop.RealtimeKit1",
        "MakeThreadRealtime",
        g_variant_new("(tu)", static_cast<guint64>(thread), static_cast<guint32>(std::min(most, kRealtimePriority))),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
    granted = reply != nullptr;
    if (reply != nullptr) g_variant_unref(reply);
  }
  g_object_unref(bus);
  return granted;
}

bool directly(pid_t thread) {
  sched_param parameter{};
  parameter.sched_priority = std::min(kRealtimePriority, sched_get_priority_max(SCHED_FIFO));
  // With the reset flag, children of this thread do not inherit its real-time policy.
  return sched_setscheduler(thread, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) == 0;
}

// Walks from the strongest nice value towards 0 and stops at the first the kernel accepts: where
// -11 is the limit, -20 to -12 fail and -11 stays.
bool throughNice(pid_t thread) {
  for (int nice = -20; nice < 0; ++nice) {
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) == 0) return true;
  }
  return false;
}

ThreadPriority readBack(pid_t thread, std::string via) {
  ThreadPriority got{.via = std::move(via)};
  // The kernel reports the reset flag inside the policy; unmasked, a thread raised by directly
  // would read as SCHED_OTHER.
  const int policy = sched_getscheduler(thread) & ~SCHED_RESET_ON_FORK;
  got.policy = policy == SCHED_FIFO ? "SCHED_FIFO" : policy == SCHED_RR ? "SCHED_RR" : "SCHED_OTHER";
  sched_param parameter{};
  if (sched_getparam(thread, &parameter) == 0) got.priority = parameter.sched_priority;
  errno = 0;
  got.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
  return got;
}

}  // namespace

// Each way is tried only after the one before it failed.
ThreadPriority raiseAudioThread(pid_t thread) {
  if (throughRtkit(thread)) return readBack(thread, "rtkit");
  if (directly(thread)) return readBack(thread, "sched");
  if (throughNice(thread)) return readBack(thread, "nice");
  return readBack(thread, "none");
}

}  // namespace voxtrel::audio
