// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "async/subscription.h"

namespace voxtrel::async {

// The registry behind every channel and watch: `add` gives a Subscription that removes the listener, and
// a delivery works on a snapshot of entries whose `active` flag it checks before each call, so a listener
// cancelled by an earlier one in the same delivery is not called. Subscriptions may outlive the list.
// Loop thread only.
template <class T>
class ListenerList {
 public:
  struct Entry {
    T listener;
    bool active = true;
  };
  using EntryPtr = std::shared_ptr<Entry>;

  [[nodiscard]] Subscription add(T listener) {
    auto entry = std::make_shared<Entry>(Entry{std::move(listener)});
    _entries->push_back(entry);
    return Subscription([weakEntries = std::weak_ptr<Entries>(_entries), weakEntry = std::weak_ptr<Entry>(entry)] {
      auto attached = weakEntry.lock();
      if (!attached) return;
      attached->active = false;
      if (auto entries = weakEntries.lock()) std::erase(*entries, attached);
    });
  }

  // The entries registered now, for a delivery that may run later or see listeners leave meanwhile.
  [[nodiscard]] std::vector<EntryPtr> snapshot() const { return *_entries; }
  [[nodiscard]] bool empty() const { return _entries->empty(); }
  // Calls every listener registered now, in order, at once; one cancelled meanwhile is skipped.
  template <class... Args>
  void notify(const Args&... args) const {
    for (const auto& entry : snapshot()) {
      if (entry->active) entry->listener(args...);
    }
  }
  // No listener is called again; their subscriptions stay harmless.
  void deactivateAll() {
    for (const auto& entry : *_entries) entry->active = false;
    _entries->clear();
  }

 private:
  using Entries = std::vector<EntryPtr>;
  std::shared_ptr<Entries> _entries = std::make_shared<Entries>();
};

}  // namespace voxtrel::async
