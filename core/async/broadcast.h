// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "error_handling.h"
#include "async/listener_list.h"
#include "async/main_loop.h"
#include "async/subscription.h"

namespace voxtrel::async {

// A channel that screens and services follow. Any number of listeners; a value reaches the listeners
// that were attached when it was added, one loop turn later, and is not kept for later listeners.
// Loop thread only.
template <class T>
class Broadcast {
 public:
  using Listener = std::function<void(const T&)>;

  [[nodiscard]] Subscription listen(Listener listener) { return _listeners.add(std::move(listener)); }

  void add(T value) {
    if (_listeners.empty()) return;
    mainLoop().post([targets = _listeners.snapshot(), value = std::move(value)] {
      for (const auto& entry : targets) {
        if (entry->active) runGuarded([&] { entry->listener(value); });
      }
    });
  }

  [[nodiscard]] bool hasListener() const { return !_listeners.empty(); }

 private:
  ListenerList<Listener> _listeners;
};

// A channel for exactly one listener at a time that keeps every value until a listener is attached,
// so nothing sent before the screen exists is lost; those reach it one loop turn after it attaches. Once
// attached, a value reaches it at once (after any still waiting, in order): what a key press asks of the
// screen is done before the next key is read. Loop thread only.
template <class T>
class SingleListenerBroadcast {
 public:
  using Listener = std::function<void(const T&)>;

  [[nodiscard]] Subscription listen(Listener listener) {
    if (_shared->listener) throw std::logic_error("SingleListenerBroadcast already has a listener");
    _shared->listener = std::make_shared<Listener>(std::move(listener));
    _scheduleDrain();
    return Subscription([weakShared = std::weak_ptr<Shared>(_shared), attached = _shared->listener] {
      auto shared = weakShared.lock();
      if (shared && shared->listener == attached) shared->listener.reset();
    });
  }

  void add(T value) {
    _shared->pending.push_back(std::move(value));
    if (_shared->listener) _drain(_shared);
  }

  [[nodiscard]] bool hasListener() const { return static_cast<bool>(_shared->listener); }
  [[nodiscard]] std::size_t pendingCount() const { return _shared->pending.size(); }

 private:
  struct Shared {
    std::deque<T> pending;
    std::shared_ptr<Listener> listener;
    bool drainScheduled = false;
    // A value added by the listener itself waits for the value it is handling.
    bool draining = false;
  };

  void _scheduleDrain() {
    if (!_shared->listener || _shared->pending.empty() || _shared->drainScheduled) return;
    _shared->drainScheduled = true;
    mainLoop().post([weakShared = std::weak_ptr<Shared>(_shared)] {
      auto shared = weakShared.lock();
      if (!shared) return;
      shared->drainScheduled = false;
      _drain(shared);
    });
  }

  // Holds the channel's state itself: a listener may end the channel it is called by.
  static void _drain(std::shared_ptr<Shared> shared) {
    if (shared->draining) return;
    shared->draining = true;
    while (shared->listener && !shared->pending.empty()) {
      T value = std::move(shared->pending.front());
      shared->pending.pop_front();
      auto listener = shared->listener;
      runGuarded([&] { (*listener)(value); });
    }
    shared->draining = false;
  }

  std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};

}  // namespace voxtrel::async
