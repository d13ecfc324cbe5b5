// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace voxtrel::contest_run {

// A QSO state, event or play type read as the concrete type `T`, or null when it is of another kind.
template <class T, class Base>
[[nodiscard]] const T* kindAs(const Base& value) {
  return value.kind() == T::kKind ? static_cast<const T*>(&value) : nullptr;
}

template <class T, class Base>
[[nodiscard]] std::shared_ptr<const T> kindAs(const std::shared_ptr<const Base>& value) {
  return value && value->kind() == T::kKind ? std::static_pointer_cast<const T>(value) : nullptr;
}

}  // namespace voxtrel::contest_run
