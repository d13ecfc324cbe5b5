// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The logger with everything it is made of, for code that builds loggers or inspects their outputs;
// code that only writes records includes "logging/log.h".
#include "logging/app_log_printer.h"
#include "logging/log.h"
#include "logging/log_context_buffer.h"
#include "logging/log_record.h"
#include "logging/rotating_file_output.h"
