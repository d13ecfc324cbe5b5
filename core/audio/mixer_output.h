#pragma once

namespace voxtrel::audio {

// Where the mixer's sound goes: it pulls the mixed samples at its own pace once open.
class MixerOutput {
 public:
  virtual ~MixerOutput() = default;
  // Raises when the output cannot be had.
  virtual void open() = 0;
  // After it returns, the mixer is not pulled again.
  virtual void close() noexcept = 0;
};

}  // namespace voxtrel::audio
