// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "async/subscription.h"

namespace voxtrel::async {

// The subscriptions of one owner (a screen, a running session), cancelled together when it goes.
class SubscriptionSet {
 public:
  SubscriptionSet() = default;
  SubscriptionSet(SubscriptionSet&&) noexcept = default;
  SubscriptionSet& operator=(SubscriptionSet&& other) noexcept {
    if (this != &other) {
      cancelAll();
      _subscriptions = std::move(other._subscriptions);
    }
    return *this;
  }
  SubscriptionSet(const SubscriptionSet&) = delete;
  SubscriptionSet& operator=(const SubscriptionSet&) = delete;
  ~SubscriptionSet() { cancelAll(); }

  SubscriptionSet& operator+=(Subscription subscription) {
    _subscriptions.push_back(std::move(subscription));
    return *this;
  }
  // Cancels in reverse order of adding, as members would be destroyed.
  void cancelAll() {
    while (!_subscriptions.empty()) {
      Subscription last = std::move(_subscriptions.back());
      _subscriptions.pop_back();
      last.cancel();
    }
  }
  [[nodiscard]] std::size_t size() const { return _subscriptions.size(); }

 private:
  std::vector<Subscription> _subscriptions;
};

}  // namespace voxtrel::async
