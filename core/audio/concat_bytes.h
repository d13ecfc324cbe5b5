// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "async/task.h"

namespace voxtrel::audio {

using ByteBuffer = std::vector<std::uint8_t>;

// The buffers' bytes in list order, in one new buffer.
[[nodiscard]] ByteBuffer concatUint8ListSync(const std::vector<ByteBuffer>& buffers);
// The same on the worker pool.
[[nodiscard]] async::Task<ByteBuffer> concatUint8List(std::vector<ByteBuffer> buffers);

}  // namespace voxtrel::audio
