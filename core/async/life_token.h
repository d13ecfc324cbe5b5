// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace voxtrel::async {

// Whether the owner of some asynchronous work is still there. The owner keeps a `LifeToken` and ends it
// when it is disposed (or destroyed); work that resumes later holds a `Watch`, taken before its first
// co_await, and asks `ended()` after every co_await before it touches the owner again.
class LifeToken {
 public:
  class Watch {
   public:
    [[nodiscard]] bool ended() const { return *_ended; }

   private:
    friend class LifeToken;
    explicit Watch(std::shared_ptr<const bool> ended) : _ended(std::move(ended)) {}
    std::shared_ptr<const bool> _ended;
  };

  LifeToken() = default;
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;
  ~LifeToken() { end(); }

  void end() { *_ended = true; }
  [[nodiscard]] bool ended() const { return *_ended; }
  [[nodiscard]] Watch watch() const { return Watch(_ended); }

 private:
  std::shared_ptr<bool> _ended = std::make_shared<bool>(false);
};

}  // namespace voxtrel::async
