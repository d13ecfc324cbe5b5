// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace voxtrel::contest_run {

// The installation's own signing key (Ed25519): every run file this program makes is signed with it, so that
// a file edited after it was made is known for it, and the files of one installation are known for theirs by
// the key's fingerprint. It proves nothing of who holds the key: anyone may make one of his own.
class RunKey {
 public:
  // Beside the user's other state in the data folder, readable by him alone.
  static constexpr const char* kFileName = "run-signing.key";

  // The key kept in `folder`, made there at first use. Raises `RunFileError` when it can be neither read
  // nor made.
  [[nodiscard]] static RunKey inFolder(const std::filesystem::path& folder);

  // The public half, in hexadecimal: what a run file carries.
  [[nodiscard]] std::string publicKey() const;
  // The signature of `text`, in hexadecimal.
  [[nodiscard]] std::string sign(std::string_view text) const;

 private:
  RunKey() = default;
  // libsodium's secret key: the seed, then the public key.
  std::array<unsigned char, 64> _secret{};
};

// Whether `signature` (hexadecimal) is `publicKey`'s (hexadecimal) signature of `text`.
[[nodiscard]] bool signatureHolds(std::string_view publicKey, std::string_view signature, std::string_view text);

// A hash of `text` (BLAKE2b, 128 bits), in hexadecimal.
[[nodiscard]] std::string blake2bOf(std::string_view text);

// A public key as a person compares it by eye: its first eight hexadecimal digits of a hash, "3f2a-91c0".
[[nodiscard]] std::string keyFingerprint(std::string_view publicKey);

}  // namespace voxtrel::contest_run
