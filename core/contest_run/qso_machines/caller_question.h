// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace voxtrel::contest_run {

// What a lifelike caller asks the operator instead of sending his exchange: his whole report again, his
// serial number, or his call.
enum class CallerQuestion { again, number, yourCall };

}  // namespace voxtrel::contest_run
