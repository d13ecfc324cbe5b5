// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/random_uuid.h"

#include <uuid/uuid.h>

namespace voxtrel {

// Lets libuuid make the UUID; its 36 characters and terminating null fill `text`.
std::string randomUuid() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  char text[37];
  uuid_unparse_lower(uuid, text);
  return text;
}

}  // namespace voxtrel
