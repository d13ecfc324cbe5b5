// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/concat_bytes.h"

namespace voxtrel::audio {

// Joins byte buffers, sizing the result first so it allocates once; the asynchronous form runs the
// same join on a worker.
ByteBuffer concatUint8ListSync(const std::vector<ByteBuffer>& buffers) {
  std::size_t total = 0;
  for (const auto& buffer : buffers) total += buffer.size();
  ByteBuffer joined;
  joined.reserve(total);
  for (const auto& buffer : buffers) joined.insert(joined.end(), buffer.begin(), buffer.end());
  return joined;
}

async::Task<ByteBuffer> concatUint8List(std::vector<ByteBuffer> buffers) {
  // The closure owns the buffers, so the worker depends on nothing of the caller's.
  auto join = [buffers = std::move(buffers)] { return concatUint8ListSync(buffers); };
  co_return co_await async::onWorker(std::move(join));
}

}  // namespace voxtrel::audio
