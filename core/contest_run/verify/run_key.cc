// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/run_key.h"

#include <sodium.h>

#include <optional>
#include <vector>

#include "common/read_file.h"
#include "contest_run/verify/run_file.h"
#include "platform/atomic_file.h"

namespace voxtrel::contest_run {
namespace {

// Keeps the installation's signing key on disk and does the signing, checking and hashing that run
// files need. Keys, signatures and digests leave as lower-case hexadecimal through `hexOf`; keys
// and signatures come back through `bytesOf`, which refuses a wrong length or an odd digit.
// libsodium must be started before use: `inFolder` and the free functions that call it do so, and
// `publicKey` and `sign` rely on a `RunKey` having come from `inFolder`. Starting it again is
// harmless, since `sodium_init` then returns 1.
void sodiumReady() {
  if (sodium_init() < 0) throw RunFileError("the signing library cannot start");
}

std::string hexOf(const unsigned char* bytes, std::size_t size) {
  // One character more than the digits, because `sodium_bin2hex` also writes a terminating zero;
  // it is dropped again below.
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

// Exactly `size` bytes from lower-case hexadecimal, none otherwise.
std::optional<std::vector<unsigned char>> bytesOf(std::string_view hex, std::size_t size) {
  if (hex.size() != size * 2) return std::nullopt;
  for (const char c : hex) {
    // `sodium_hex2bin` would take capitals too. Refusing them leaves one spelling for a key, which
    // matters because `keyFingerprint` hashes the spelling.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  std::vector<unsigned char> bytes(size);
  std::size_t read = 0;
  if (sodium_hex2bin(bytes.data(), size, hex.data(), hex.size(), nullptr, &read, nullptr) != 0 || read != size)
    return std::nullopt;
  return bytes;
}

}  // namespace

RunKey RunKey::inFolder(const std::filesystem::path& folder) {
  sodiumReady();
  const std::filesystem::path file = folder / kFileName;
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) {
    RunKey made;
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    crypto_sign_keypair(publicKey.data(), made._secret.data());
    try {
      // The whole secret key goes in as 128 digits and a newline.
      platform::writeFileAtomically(file, hexOf(made._secret.data(), made._secret.size()) + "\n",
                                    platform::FileAccess::ownerOnly);
    } catch (const std::exception& error) {
      throw RunFileError(std::string("no signing key could be made: ") + error.what());
    }
  }
  // Read back whether made now or before: what is kept is what signs.
  std::string text;
  try {
    text = readWholeFile(file, 1024);
  } catch (const UnreadableFile& unreadable) {
    throw RunFileError("the signing key cannot be read: " + unreadable.reason());
  }
  // Line ends are cut off first. For a text of nothing else, `npos + 1` wraps to 0, and the empty
  // view is then refused by `bytesOf`.
  const auto secret = bytesOf(std::string_view(text).substr(0, text.find_last_not_of("\r\n") + 1), 64);
  if (!secret) throw RunFileError("the signing key " + file.string() + " is not a key");
  RunKey key;
  std::copy(secret->begin(), secret->end(), key._secret.begin());
  return key;
}

std::string RunKey::publicKey() const {
  return hexOf(_secret.data() + crypto_sign_SEEDBYTES, crypto_sign_PUBLICKEYBYTES);
}

std::string RunKey::sign(std::string_view text) const {
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       _secret.data());
  return hexOf(signature.data(), signature.size());
}

bool signatureHolds(std::string_view publicKey, std::string_view signature, std::string_view text) {
  sodiumReady();
  const auto key = bytesOf(publicKey, crypto_sign_PUBLICKEYBYTES);
  const auto bytes = bytesOf(signature, crypto_sign_BYTES);
  // A malformed key or signature is a plain "no", not an error.
  if (!key || !bytes) return false;
  return crypto_sign_verify_detached(bytes->data(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                     key->data()) == 0;
}

std::string blake2bOf(std::string_view text) {
  sodiumReady();
  // 16 bytes make 32 hexadecimal digits.
  std::array<unsigned char, 16> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     nullptr, 0);
  return hexOf(digest.data(), digest.size());
}

std::string keyFingerprint(std::string_view publicKey) {
  // The hash is of the key's hexadecimal text, not of its bytes.
  const std::string hex = blake2bOf(publicKey);
  return hex.substr(0, 4) + "-" + hex.substr(4, 4);
}

}  // namespace voxtrel::contest_run
